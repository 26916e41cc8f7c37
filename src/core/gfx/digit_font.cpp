/*
 * Fills one square per set font bit, clipping each picture pixel by itself, so a digit half
 * outside is drawn in part.
 */
#include "core/gfx/digit_font.h"

namespace tobrel {

void DrawDigits(PictureFile& picture, int left, int top, std::string_view digits, int scale,
                std::uint32_t argb) {
  int x0 = left;
  for (char c : digits) {
    if (c >= '0' && c <= '9') {
      const auto& rows = kDigitRows[static_cast<std::size_t>(c - '0')];
      for (int row = 0; row < kDigitHeight; ++row) {
        for (int column = 0; column < kDigitWidth; ++column) {
          // Column 0 is the highest of the three bits: a row of 6 (binary 110) sets columns 0 and
          // 1.
          if (((rows[static_cast<std::size_t>(row)] >> (kDigitWidth - 1 - column)) & 1) == 0)
            continue;
          for (int dy = 0; dy < scale; ++dy) {
            for (int dx = 0; dx < scale; ++dx) {
              const int x = x0 + column * scale + dx;
              const int y = top + row * scale + dy;
              if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) continue;
              picture.argb[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) +
                           static_cast<std::size_t>(x)] = argb;
            }
          }
        }
      }
    }
    // Runs for skipped characters too, which is what leaves their gap; at scale 2 each character
    // takes 8 pixels.
    x0 += (kDigitWidth + 1) * scale;
  }
}

}  // namespace tobrel
