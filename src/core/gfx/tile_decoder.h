#pragma once

#include <array>
#include <cstdint>

#include "core/rom/rom_image.h"
#include "core/rom/rom_stream.h"

namespace tobrel {

inline constexpr int kSpritePixelsWidth = 64;
inline constexpr int kSpritePixelsHeight = 80;

// A decoded picture: 80 rows of 64 colour indexes, row-major from the top left
// (pixel x, y is byte y * 64 + x). 0 is transparent, palette * 16 + colour otherwise
// (a sprite frame is decoded with palette 0: its colour numbers).
using SpritePixels = std::array<std::uint8_t, kSpritePixelsWidth * kSpritePixelsHeight>;

// Decodes the 32-byte planar tile at fileOffset into `pixels` with its top-left pixel
// at (x, y), coloured with `palette`. Reads exactly 32 bytes (255 past the end of the
// file); pixels that would fall outside the buffer are dropped.
void DecodeTile(RomStream& stream, std::uint32_t fileOffset, int x, int y, int palette,
                SpritePixels& pixels);

}  // namespace tobrel
