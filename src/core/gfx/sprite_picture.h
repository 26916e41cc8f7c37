#pragma once

#include <string>
#include <string_view>

#include "core/gfx/picture_file.h"
#include "core/gfx/tile_decoder.h"
#include "core/rom/rom_image.h"

namespace tobrel {

// A picture file read as the picture of one overworld sprite.
struct SpritePictureReading {
  bool ok = false;
  // Colour numbers 0..15 (0 transparent) in the picture's place in the top-left corner,
  // laid out as DecodeSprite lays out its pixels; 0 elsewhere.
  SpritePixels colours{};
  // Why the file was refused, naming the pixels at fault; empty when ok.
  std::string error;
};

// Reads `file`, called `shownName` in messages, as a new picture for overworld sprite
// `spriteNumber` (0..463). No pixel may be partly transparent. Accepted are
// - a palette picture of the sprite's picture size whose pixels all use indexes 0..15
//   and whose colours are not all the sprite's palette's (drawn with another palette):
//   each index is the colour number;
// - any other picture of that size, or of the 64 x 80 preview size with the picture in
//   the middle as the preview draws it, read by its colours (a palette picture too,
//   whatever the order of its palette): each pixel fully transparent or black (colour
//   0) or exactly one of colours 1..15 of the sprite's palette. Around the picture in a
//   preview only black or transparent pixels may lie. A picture with other colours is
//   refused naming each of them (at most 10), how many pixels have it and the first.
// `current` is the picture the ROM holds now, as DecodeSprite gives it: a colour the
// palette has twice keeps, pixel by pixel, the number it has now.
SpritePictureReading ReadSpritePicture(const PictureFile& file, std::string_view shownName,
                                       int spriteNumber, const SpritePixels& current);

// The picture overworld sprite `spriteNumber` shows, at its own size, as the file to
// edit: a palette picture of the sprite's 16 colours, colour 0 transparent, whose
// index at each pixel is the colour number there. An empty picture for a number
// outside 0..463.
PictureFile ExactSpritePicture(RomImage& rom, int spriteNumber);

// The 64 x 80 preview of overworld sprite `spriteNumber` as an opaque colour picture.
PictureFile SpritePreviewPicture(RomImage& rom, int spriteNumber);

}  // namespace tobrel
