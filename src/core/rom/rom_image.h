#pragma once

#include <cstdint>

#include "core/rom/rom_kind.h"
#include "core/rom/rom_stream.h"

namespace tobrel {

// File offset of the cartridge title (the 512-byte copier header included).
inline constexpr std::uint32_t kTitleOffset = 65984;

// The one open ROM image, edited in place.
struct RomImage {
  RomStream stream;
  bool loaded = false;
  RomKind kind = RomKind::NoRom;
  std::uint32_t size = 0;
};

// Identifies an image by the first 15 bytes of its cartridge title.
RomKind IdentifyRom(RomStream& stream);
// The stream's length in bytes; leaves the stream at its end.
std::uint32_t RomSize(RomStream& stream);

}  // namespace tobrel
