#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "core/rom/rom_kind.h"
#include "core/rom/rom_stream.h"

namespace tobrel {

// The copier header some images carry ahead of the cartridge data.
inline constexpr std::uint32_t kCopierHeaderSize = 512;
// File offset of the cartridge title in an image with a copier header, and in one
// without.
inline constexpr std::uint32_t kTitleOffset = 65984;
inline constexpr std::uint32_t kHeaderlessTitleOffset = 0xFFC0;

// The one open ROM image, edited in place.
struct RomImage {
  RomStream stream;
  bool loaded = false;
  RomKind kind = RomKind::NoRom;
  std::uint32_t size = 0;
  // Where the cartridge data starts in the file: after the copier header, or at 0 in
  // a recognised image without one.
  std::uint32_t cartridgeStart = kCopierHeaderSize;
};

// What identification finds: the kind, and where the cartridge data starts.
struct RomIdentity {
  RomKind kind = RomKind::Unrecognized;
  std::uint32_t cartridgeStart = kCopierHeaderSize;
};

enum class RomAccess { Read, ReadWrite };

// Opens the image at `path` (for reading only, or for reading and updating), identifies
// it and notes its kind, where its cartridge data starts and its size; `loaded` is left
// to the caller. False when it can't be opened; rom.stream.ErrorText() says why.
bool OpenRomImage(RomImage& rom, const std::string& path, RomAccess access);
// The same for an image held in memory (read only), called `name` in messages.
void OpenRomImage(RomImage& rom, std::span<const std::uint8_t> bytes, const std::string& name);

// Identifies an image by the first 15 bytes of its cartridge title: first where a
// copier header puts it, then, only when that finds nothing, where it lies without
// one. An unrecognised image is taken as headered, as it always was.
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
