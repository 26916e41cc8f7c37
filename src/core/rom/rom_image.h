#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "core/rom/rom_kind.h"
#include "core/rom/rom_stream.h"
#include "core/rom/table_locations.h"

namespace tobrel {

// The copier header some images carry ahead of the cartridge data.
inline constexpr std::uint32_t kCopierHeaderSize = 512;
// File offset of the cartridge title in an image with a copier header, and in one
// without.
inline constexpr std::uint32_t kTitleOffset = 65984;
inline constexpr std::uint32_t kHeaderlessTitleOffset = 0xFFC0;
inline constexpr std::uint32_t kTitleSize = 21;
// The SNES header of an ExHiROM image (more than 4 MiB of cartridge data) that the
// console reads, as a cartridge offset, and the map mode byte that marks one.
inline constexpr std::uint32_t kExHiRomHeaderAt = 0x40FFC0;
inline constexpr std::uint32_t kHiRomHeaderAt = 0xFFC0;
inline constexpr std::uint32_t kMapModeInHeader = 0x15;
inline constexpr std::uint8_t kExHiRomMapMode = 0x25;
inline constexpr std::uint64_t kExHiRomLeastCartridge = 4u * 1024 * 1024;

// The one open ROM image, edited in place.
struct RomImage {
  RomStream stream;
  bool loaded = false;
  RomKind kind = RomKind::NoRom;
  std::uint32_t size = 0;
  // Where the cartridge data starts in the file: after the copier header, or at 0 in
  // an image without one.
  std::uint32_t cartridgeStart = kCopierHeaderSize;
  // The cartridge offset of the SNES header the console reads (title, map mode,
  // checksum): 0xFFC0, or 0x40FFC0 in an ExHiROM image.
  std::uint32_t headerAt = kHiRomHeaderAt;
  // The cartridge offset of the title that identified the image (the header's own in
  // an unrecognised one).
  std::uint32_t titleAt = kHiRomHeaderAt;
  bool exHiRom = false;
  // Where the game's code says the tables another tool may move are, read at open.
  TableLocations locations;
};

// What identification finds: the kind, where the cartridge data starts and where its
// SNES header lies.
struct RomIdentity {
  RomKind kind = RomKind::Unrecognized;
  std::uint32_t cartridgeStart = kCopierHeaderSize;
  std::uint32_t headerAt = kHiRomHeaderAt;
  std::uint32_t titleAt = kHiRomHeaderAt;
  bool exHiRom = false;
};

enum class RomAccess { Read, ReadWrite };

// Opens the image at `path` (for reading only, or for reading and updating), identifies
// it and notes its kind, where its cartridge data starts and its size; `loaded` is left
// to the caller. False when it can't be opened; rom.stream.ErrorText() says why.
bool OpenRomImage(RomImage& rom, const std::string& path, RomAccess access);
// The same for an image held in memory (read only), called `name` in messages.
void OpenRomImage(RomImage& rom, std::span<const std::uint8_t> bytes, const std::string& name);

// Identifies an image by its cartridge title: EarthBound when the title starts with
// "EARTH BOUND", Mother 2 for "MOTHER-2". Its size says first where the title lies: a
// multiple of 32 KiB has no copier header, a multiple plus 512 has one. A known title
// found there, or else at the other place, decides; without one the size decides, and
// a size that is neither counts as headered. An image of more than 4 MiB of cartridge
// data whose map mode at 0x40FFD5 reads 0x25 is ExHiROM: its header lies at 0x40FFC0
// (the title falls back to 0xFFC0).
RomIdentity IdentifyRomImage(RomStream& stream);
RomKind IdentifyRom(RomStream& stream);
// The same for the file at `path`, opened for reading only; nothing when it can't be
// opened.
std::optional<RomIdentity> IdentifyRomFile(const std::string& path);
// The stream's length in bytes; leaves the stream at its end.
std::uint32_t RomSize(RomStream& stream);

// Every offset this program names for the game's data is counted as in an image with
// a copier header (which it includes). This is the one place that turns such an
// offset into one of a file whose cartridge data starts at `cartridgeStart`.
constexpr std::uint32_t FileOffset(std::uint32_t headeredOffset, std::uint32_t cartridgeStart) {
  return headeredOffset - kCopierHeaderSize + cartridgeStart;
}
inline std::uint32_t FileOffset(const RomImage& rom, std::uint32_t headeredOffset) {
  return FileOffset(headeredOffset, rom.cartridgeStart);
}

}  // namespace tobrel
