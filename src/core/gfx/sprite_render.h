#pragma once

#include <array>
#include <string_view>
#include <cstdint>

#include "core/gfx/sprite_groups.h"
#include "core/gfx/tile_decoder.h"
#include "core/rom/rom_image.h"

namespace tobrel {

// The preview box of one sprite as the enemy editor's picture list shows it: a black
// 64 x 80 box with the picture centred in it, one pixel per sprite pixel.
struct SpritePreview {
  int width = kSpritePixelsWidth;
  int height = kSpritePixelsHeight;
  std::int64_t frameAt = -1;  // the cartridge offset of the frame shown; -1 when there is none
  // Where the picture lies in the box, in pixels (all 0 when there is none).
  int pictureLeft = 0;
  int pictureTop = 0;
  int pictureWidth = 0;
  int pictureHeight = 0;
  // 0xRRGGBB, row-major from the top left: pixel x, y is pixels[y * width + x].
  std::array<std::uint32_t, kSpritePixelsWidth * kSpritePixelsHeight> pixels{};

  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// The preview box crossed out, with `word` in small letters below the cross: what a
// sprite shows when it has no picture this program can read.
SpritePreview PlaceholderPreview(std::string_view word);
inline constexpr std::string_view kNoPictureWord = "no picture";

// The preview of overworld sprite number `outsidePicture` (0..463, an enemy's
// outsidePicture field): its group's previewed frame in the group's palette, colour 0
// transparent. A group or frame outside the image gives the "no picture" placeholder;
// any other number, or a stream that is not open, the empty black box.
SpritePreview RenderSpritePreview(RomImage& rom, int outsidePicture);

// The preview of one frame, coloured with `colours`.
SpritePreview RenderFramePreview(RomImage& rom, const SpriteFrame& frame,
                                 const std::array<std::uint32_t, 16>& colours);

}  // namespace tobrel
