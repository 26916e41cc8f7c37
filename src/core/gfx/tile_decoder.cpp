/*
 * Turns one planar tile into colour indexes at a place in a larger picture buffer. The tile's
 * bytes are read first, then each visible pixel gathers one bit from each of its row's four
 * planes.
 */
#include "core/gfx/tile_decoder.h"

namespace tobrel {

void DecodeTile(RomStream& stream, std::uint32_t fileOffset, int x, int y, int palette,
                SpritePixels& pixels) {
  std::array<std::uint8_t, 32> bytes;
  stream.Seek(fileOffset);
  // The whole tile is read before any clipping, so the stream moves on 32 bytes even when no pixel
  // lands in the buffer.
  for (std::uint8_t& byte : bytes) byte = stream.ReadByte();

  const auto base = static_cast<std::uint8_t>(palette * 16);
  for (int r = 0; r < 8; ++r) {
    const int row = y + r;
    if (row < 0 || row >= kSpritePixelsHeight) continue;
    // Planes 0 and 1 of a row sit in bytes 2r and 2r + 1, planes 2 and 3 sixteen bytes on.
    const std::uint8_t plane0 = bytes[2 * r];
    const std::uint8_t plane1 = bytes[2 * r + 1];
    const std::uint8_t plane2 = bytes[16 + 2 * r];
    const std::uint8_t plane3 = bytes[17 + 2 * r];
    for (int cx = 0; cx < 8; ++cx) {
      const int column = x + cx;
      if (column < 0 || column >= kSpritePixelsWidth) continue;
      const int bit = 7 - cx;  // bit 7 is the leftmost pixel
      const int colour = ((plane0 >> bit) & 1) | (((plane1 >> bit) & 1) << 1) |
                         (((plane2 >> bit) & 1) << 2) | (((plane3 >> bit) & 1) << 3);
      // Plane bits 1, 0, 1, 0 make colour 5, stored as 37 with palette 2. Colour 0 is written too,
      // replacing what the pixel held.
      pixels[static_cast<std::size_t>(row * kSpritePixelsWidth + column)] =
          colour == 0 ? 0 : static_cast<std::uint8_t>(base + colour);
    }
  }
}

}  // namespace tobrel
