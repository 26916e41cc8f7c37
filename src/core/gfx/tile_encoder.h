#pragma once

#include <array>
#include <cstdint>

#include "core/gfx/tile_decoder.h"
#include "core/rom/rom_image.h"
#include "core/rom/rom_stream.h"

namespace tobrel {

// The 32 bytes of one planar 8 x 8 tile, as the ROM stores it.
using TileBytes = std::array<std::uint8_t, 32>;

// The inverse of DecodeTile: the tile bytes for the 8 x 8 block of `pixels` whose
// top-left pixel is (x, y). Each pixel's colour is the low four bits of its byte, so
// both decoded bytes (palette * 16 + colour) and plain colours 0..15 may be given.
// Pixels outside the buffer count as transparent.
TileBytes EncodeTile(const SpritePixels& pixels, int x, int y);

}  // namespace tobrel
