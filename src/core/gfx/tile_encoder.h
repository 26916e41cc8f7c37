#pragma once

#include <array>
#include <cstdint>
#include <span>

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

// Writes the picture in the top-left corner of `pixels` (the entry's width x height
// tiles) as the tiles of SpriteTable entry `spriteIndex` into the open ROM stream, and
// flushes. Returns false, having written nothing, for an index outside 0..1143 or a
// file too short to hold the picture (it is never lengthened), and false when a write
// failed (the stream remembers the failure for the caller to report).
bool PlaceSpritePicture(RomStream& stream, int spriteIndex, const SpritePixels& pixels);
// The same into the loaded image, whose cartridge data may start without a copier
// header (each offset then 512 lower), as DecodeSprite reads it.
bool PlaceSpritePicture(RomImage& rom, int spriteIndex, const SpritePixels& pixels);

// The same into an image held in memory. Returns false, having changed nothing, for
// an index outside 0..1143 or when the image is too short to hold the picture.
bool PlaceSpritePicture(std::span<std::uint8_t> image, int spriteIndex, const SpritePixels& pixels);

}  // namespace tobrel
