#include "core/rom/rom_image.h"

#include <string>

namespace tobrel {
namespace {

RomKind KindFromTitleAt(RomStream& stream, std::uint32_t offset) {
  stream.Seek(offset);
  std::string title;
  bool ended = false;
  for (int i = 0; i < 15; ++i) {
    std::uint8_t byte = stream.ReadByte();
    if (byte == 0) ended = true;
    if (!ended) title.push_back(static_cast<char>(byte));
  }
  if (title == "EARTH BOUND (J)") return RomKind::EarthBound;
  if (title == "MOTHER-2       ") return RomKind::Mother2;
  return RomKind::Unrecognized;
}

}  // namespace

RomIdentity IdentifyRomImage(RomStream& stream) {
  RomKind kind = KindFromTitleAt(stream, kTitleOffset);
  if (kind != RomKind::Unrecognized) return {kind, kCopierHeaderSize};
  kind = KindFromTitleAt(stream, kHeaderlessTitleOffset);
  if (kind != RomKind::Unrecognized) return {kind, 0};
  return {RomKind::Unrecognized, kCopierHeaderSize};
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
  rom.size = RomSize(rom.stream);
}

void Forget(RomImage& rom) {
  rom.loaded = false;
  rom.kind = RomKind::NoRom;
  rom.size = 0;
  rom.cartridgeStart = kCopierHeaderSize;
}

}  // namespace

bool OpenRomImage(RomImage& rom, const std::string& path, RomAccess access) {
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
  return size > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<std::uint32_t>(size);
}

}  // namespace tobrel
