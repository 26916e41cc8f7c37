/*
 * Works out which game an image holds and where its cartridge data and header lie, then fills a
 * RomImage with the result. The file size picks the likelier of two starts, 0 or 512, and the
 * title read there confirms it or sends the search to the other. Opening resets the RomImage,
 * opens its stream, identifies it and last resolves the table locations, which need the start,
 * size and ExHiROM flag found before.
 */
#include "core/rom/rom_image.h"

#include <string>

namespace tobrel {
namespace {

constexpr std::uint64_t kCartridgeUnit = 32 * 1024;

RomKind KindFromTitleAt(RomStream& stream, std::uint64_t offset) {
  stream.Seek(offset);
  std::string title;
  bool ended = false;
  // Fifteen is the exact length of the padded Mother 2 title compared below: 8 characters and 7
  // spaces. A zero byte ends the title early.
  for (int i = 0; i < 15; ++i) {
    std::uint8_t byte = stream.ReadByte();
    if (byte == 0) ended = true;
    if (!ended) title.push_back(static_cast<char>(byte));
  }
  // Bytes past the end of the file read as 255, so a title cut short matches nothing.
  if (title.starts_with("EARTH BOUND")) return RomKind::EarthBound;
  if (title == "MOTHER-2       ") return RomKind::Mother2;
  return RomKind::Unrecognized;
}

bool IsExHiRom(RomStream& stream, std::uint64_t fileSize, std::uint32_t cartridgeStart) {
  // The first test keeps the unsigned subtraction from wrapping. Exactly 4 MiB isn't enough:
  // 4,194,816 bytes with a start of 512 leave 4,194,304 and give false.
  if (fileSize < cartridgeStart || fileSize - cartridgeStart <= kExHiRomLeastCartridge) return false;
  stream.Seek(std::uint64_t{cartridgeStart} + kExHiRomHeaderAt + kMapModeInHeader);
  return stream.ReadByte() == kExHiRomMapMode;
}

// The image as if its cartridge data started at `cartridgeStart`: its header, and the
// kind its title names (the ExHiROM header's title first, then the usual place's).
RomIdentity IdentityAt(RomStream& stream, std::uint64_t fileSize, std::uint32_t cartridgeStart) {
  RomIdentity identity;
  identity.cartridgeStart = cartridgeStart;
  identity.exHiRom = IsExHiRom(stream, fileSize, cartridgeStart);
  identity.headerAt = identity.exHiRom ? kExHiRomHeaderAt : kHiRomHeaderAt;
  identity.titleAt = identity.headerAt;
  identity.kind = KindFromTitleAt(stream, std::uint64_t{cartridgeStart} + identity.headerAt);
  if (identity.kind == RomKind::Unrecognized && identity.exHiRom) {
    // Only the kind and `titleAt` change on a match here; `headerAt` stays at 0x40FFC0.
    RomKind fallback = KindFromTitleAt(stream, std::uint64_t{cartridgeStart} + kHiRomHeaderAt);
    if (fallback != RomKind::Unrecognized) {
      identity.kind = fallback;
      identity.titleAt = kHiRomHeaderAt;
    }
  }
  return identity;
}

}  // namespace

RomIdentity IdentifyRomImage(RomStream& stream) {
  const std::uint64_t size = stream.SeekEnd();
  // For example, 3,145,728 bytes are 96 units with no remainder, so the start is 0; 3,146,240
  // leave 512, so it is 512.
  const bool sizeSaysHeadered = size % kCartridgeUnit != 0;
  const std::uint32_t bySize = sizeSaysHeadered ? kCopierHeaderSize : 0;
  const std::uint32_t other = sizeSaysHeadered ? 0 : kCopierHeaderSize;
  RomIdentity identity = IdentityAt(stream, size, bySize);
  if (identity.kind != RomKind::Unrecognized) return identity;
  RomIdentity otherPlace = IdentityAt(stream, size, other);
  if (otherPlace.kind != RomKind::Unrecognized) return otherPlace;
  // Neither place has a known title, so the answer is the one the size suggested.
  return identity;
}

RomKind IdentifyRom(RomStream& stream) { return IdentifyRomImage(stream).kind; }

std::optional<RomIdentity> IdentifyRomFile(const std::string& path) {
  RomStream stream;
  if (!stream.OpenForReading(path)) return std::nullopt;
  return IdentifyRomImage(stream);
}

namespace {

void Identify(RomImage& rom) {
  RomIdentity identity = IdentifyRomImage(rom.stream);
  rom.kind = identity.kind;
  rom.cartridgeStart = identity.cartridgeStart;
  rom.headerAt = identity.headerAt;
  rom.titleAt = identity.titleAt;
  rom.exHiRom = identity.exHiRom;
  rom.size = RomSize(rom.stream);
  // A file shorter than its supposed copier header counts as having no cartridge data, instead of
  // wrapping to a huge size.
  const std::uint64_t cartridgeSize = rom.size > rom.cartridgeStart ? rom.size - rom.cartridgeStart : 0;
  rom.locations = ResolveTableLocations(rom.stream, rom.cartridgeStart, cartridgeSize, rom.exHiRom);
}

void Forget(RomImage& rom) {
  rom.loaded = false;
  rom.kind = RomKind::NoRom;
  rom.size = 0;
  rom.cartridgeStart = kCopierHeaderSize;
  rom.headerAt = kHiRomHeaderAt;
  rom.titleAt = kHiRomHeaderAt;
  rom.exHiRom = false;
  rom.locations = {};
}

}  // namespace

bool OpenRomImage(RomImage& rom, const std::string& path, RomAccess access) {
  // Resetting first means a failed open leaves `NoRom` and not the previous image's details.
  Forget(rom);
  const bool opened = access == RomAccess::ReadWrite ? rom.stream.Open(path) : rom.stream.OpenForReading(path);
  if (!opened) return false;
  Identify(rom);
  return true;
}

void OpenRomImage(RomImage& rom, std::span<const std::uint8_t> bytes, const std::string& name) {
  Forget(rom);
  rom.stream.OpenMemory(bytes, name);
  Identify(rom);
}

std::uint32_t RomSize(RomStream& stream) {
  std::uint64_t size = stream.SeekEnd();
  // Lengths that don't fit 32 bits are capped at 0xFFFFFFFF; a plain cast would make a 4 GiB file
  // look empty.
  return size > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<std::uint32_t>(size);
}

}  // namespace tobrel
