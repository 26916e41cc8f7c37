#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/gfx/picture_file.h"
#include "core/gfx/sprite_groups.h"
#include "core/gfx/tile_decoder.h"
#include "core/rom/rom_image.h"

namespace tobrel {

// A picture file read as the picture of one overworld sprite.
struct SpritePictureReading {
  bool ok = false;
  // Colour numbers 0..15 (0 transparent) in the picture's place in the top-left corner,
  // laid out as DecodeSpriteFrame lays out its pixels; 0 elsewhere.
  SpritePixels colours{};
  // Why the file was refused, naming the pixels at fault; empty when ok.
  std::string error;
};

// The frame a picture is read for: its size in pixels and the colours of its group's
// palette.
struct SpritePictureTarget {
  int spriteNumber = 0;
  int frameNumber = 0;  // the group's pointer
  SpriteFrame frame;
  int width = 0;  // in pixels
  int height = 0;
  int palette = 0;
  std::array<std::uint32_t, 16> colours{};
};

// Frame `frame` of sprite `spriteNumber`'s group (-1: the previewed one), or nothing
// when the sprite has no such frame inside the image.
std::optional<SpritePictureTarget> SpriteFrameTarget(RomImage& rom, int spriteNumber, int frame);

// Reads `file`, called `shownName` in messages, as a new picture for the frame
// `target`. No pixel may be partly transparent. Accepted are
// - a palette picture of the frame's size whose pixels all use indexes 0..15 and whose
//   colours are not all the group's palette's (drawn with another palette): each index
//   is the colour number;
// - any other picture of that size, or of the 64 x 80 preview size with the picture in
//   the middle as the preview draws it, read by its colours (a palette picture too,
//   whatever the order of its palette): each pixel fully transparent or black (colour
//   0) or exactly one of colours 1..15 of the group's palette. Around the picture in a
//   preview only black or transparent pixels may lie. A picture with other colours is
//   refused naming each of them (at most 10), how many pixels have it and the first.
// `current` is the frame as drawn now (DecodeSpriteFrame): a colour the palette has
// twice keeps, pixel by pixel, the number it has now.
SpritePictureReading ReadSpritePicture(const PictureFile& file, std::string_view shownName,
                                       const SpritePictureTarget& target, const SpritePixels& current);

// Frame `frame` (-1: the previewed one) of sprite `spriteNumber`'s group as drawn, at
// its own size, as the file to edit: a palette picture of the group's 16 colours,
// colour 0 transparent, whose index at each pixel is the colour number there. An
// empty picture when the sprite has no such frame.
PictureFile ExactSpritePicture(RomImage& rom, int spriteNumber, int frame = -1);

// All frames of sprite `spriteNumber`'s group side by side in pointer order, each as
// drawn, as a palette picture like ExactSpritePicture's; empty for a group with no
// picture.
PictureFile SpriteGroupPicture(RomImage& rom, int spriteNumber);

// The 64 x 80 preview of overworld sprite `spriteNumber` as an opaque colour picture.
PictureFile SpritePreviewPicture(RomImage& rom, int spriteNumber);
// A preview box as an opaque colour picture.
struct SpritePreview;
PictureFile PreviewPicture(const SpritePreview& preview);

}  // namespace tobrel
