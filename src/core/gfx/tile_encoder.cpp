/*
 * Packs an 8 x 8 block of one-byte pixels into four bit planes, two interleaved by row in bytes 0
 * to 15 and two in bytes 16 to 31.
 */
#include "core/gfx/tile_encoder.h"


namespace tobrel {

namespace {

std::uint8_t ColourAt(const SpritePixels& pixels, int column, int row) {
  if (column < 0 || column >= kSpritePixelsWidth || row < 0 || row >= kSpritePixelsHeight) {
    return 0;
  }
  return pixels[static_cast<std::size_t>(row * kSpritePixelsWidth + column)] & 0x0F;
}

}  // namespace

TileBytes EncodeTile(const SpritePixels& pixels, int x, int y) {
  TileBytes bytes{};
  for (int r = 0; r < 8; ++r) {
    for (int cx = 0; cx < 8; ++cx) {
      const std::uint8_t colour = ColourAt(pixels, x + cx, y + r);
      const auto bit = static_cast<std::uint8_t>(0x80 >> cx);  // bit 7 is the leftmost pixel
      // Colour 5 at column 2 of row 3 sets bit 0x20 in bytes 6 and 22.
      if (colour & 1) bytes[2 * r] |= bit;
      if (colour & 2) bytes[2 * r + 1] |= bit;
      if (colour & 4) bytes[16 + 2 * r] |= bit;
      if (colour & 8) bytes[17 + 2 * r] |= bit;
    }
  }
  return bytes;
}


}  // namespace tobrel
