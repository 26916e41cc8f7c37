/*
 * Draws the browsing sheet as one opaque picture. ShownSprites decides which sprites appear and in
 * what order, RenderSpritePreview paints each box, and its pixels are copied into the sprite's
 * cell before the number is drawn below.
 */
#include "core/gfx/sprite_sheet.h"

#include <string>

#include "core/gfx/digit_font.h"
#include "core/gfx/sprite_groups.h"
#include "core/gfx/sprite_render.h"

namespace tobrel {

PictureFile SpriteContactSheet(RomImage& rom) {
  const std::vector<ShownSprite> pictures = ShownSprites(rom);
  const int count = static_cast<int>(pictures.size());
  // Rounds up, so 17 pictures take 2 rows; with no pictures there are 0 rows and the sheet is only
  // its margins.
  const int rows = (count + kSheetColumns - 1) / kSheetColumns;
  PictureFile sheet;
  // The last column needs no gap after its box, so that 8 is taken off: 16 + 1152 - 8 = 1160
  // pixels.
  sheet.width =
      2 * kSheetMargin + kSheetColumns * kSheetCellWidth - (kSheetCellWidth - kSpritePixelsWidth);
  sheet.height = 2 * kSheetMargin + rows * kSheetCellHeight;
  sheet.argb.assign(sheet.PixelCount(), kSheetPaper);

  for (int i = 0; i < count; ++i) {
    const ShownSprite& shown = pictures[static_cast<std::size_t>(i)];
    const int left = kSheetMargin + (i % kSheetColumns) * kSheetCellWidth;
    const int top = kSheetMargin + (i / kSheetColumns) * kSheetCellHeight;
    const SpritePreview preview = RenderSpritePreview(rom, shown.sprite);
    for (int y = 0; y < preview.height; ++y) {
      for (int x = 0; x < preview.width; ++x) {
        sheet.argb[static_cast<std::size_t>(top + y) * static_cast<std::size_t>(sheet.width) +
                   static_cast<std::size_t>(left + x)] = 0xFF000000u | preview.At(x, y);
      }
    }
    DrawDigits(sheet, left, top + preview.height + 4, std::to_string(shown.sprite),
               kSheetDigitScale, kSheetInk);
  }
  return sheet;
}

}  // namespace tobrel
