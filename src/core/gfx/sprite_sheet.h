#pragma once

#include "core/gfx/picture_file.h"
#include "core/rom/rom_image.h"

namespace tobrel {

// How the contact sheet of the sprite pictures is laid out: a white sheet with a
// margin, cells in rows of kSheetColumns, each cell the 64 x 80 preview box with the
// sprite number under it.
inline constexpr int kSheetColumns = 16;
inline constexpr int kSheetMargin = 8;
inline constexpr int kSheetCellWidth = 72;
inline constexpr int kSheetCellHeight = 98;
inline constexpr int kSheetDigitScale = 2;
inline constexpr std::uint32_t kSheetPaper = 0xFFFFFFFF;
inline constexpr std::uint32_t kSheetInk = 0xFF000000;

// The contact sheet for browsing: every picture some overworld sprite shows (ShownSprites
// order, by the lowest sprite number showing it), each as its preview with that number
// below it. An opaque colour picture.
PictureFile SpriteContactSheet(RomImage& rom);

}  // namespace tobrel
