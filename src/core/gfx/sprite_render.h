#pragma once

#include <array>
#include <string_view>
#include <cstdint>

#include "core/gfx/tile_decoder.h"
#include "core/rom/rom_image.h"

namespace tobrel {

// The preview box of one sprite as the enemy editor's picture list shows it: a black
// 64 x 80 box with the picture centred in it, one pixel per sprite pixel.
struct SpritePreview {
  int width = kSpritePixelsWidth;
  int height = kSpritePixelsHeight;
  int spriteIndex = -1;  // the SpriteTable entry shown; -1 when there is none
  // Where the picture lies in the box, in pixels (all 0 when there is none).
  int pictureLeft = 0;
  int pictureTop = 0;
  int pictureWidth = 0;
  int pictureHeight = 0;
  // 0xRRGGBB, row-major from the top left: pixel x, y is pixels[y * width + x].
  std::array<std::uint32_t, kSpritePixelsWidth * kSpritePixelsHeight> pixels{};

  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// The preview box crossed out, with `word` ("moved") in small letters below the cross:
// what a sprite shows when its picture can't be read where this program looks.
SpritePreview PlaceholderPreview(std::string_view word);

// The preview of overworld sprite number `outsidePicture` (0..463, an enemy's
// outsidePicture field). Any other number, or a stream that is not open, gives the
// empty black box.
SpritePreview RenderSpritePreview(RomImage& rom, int outsidePicture);

// The preview of SpriteTable entry `spriteIndex` (0..1143); any other index, or a
// stream that is not open, gives the empty black box.
SpritePreview RenderSpriteEntryPreview(RomImage& rom, int spriteIndex);

}  // namespace tobrel
