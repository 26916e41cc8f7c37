#include "core/gfx/sprite_render.h"

#include "core/gfx/sprite_colours.h"
#include "core/gfx/sprite_table.h"

namespace tobrel {

SpritePreview RenderSpritePreview(RomImage& rom, int outsidePicture) {
  return RenderSpriteEntryPreview(rom, OverworldSpriteEntry(outsidePicture));
}

SpritePreview RenderSpriteEntryPreview(RomImage& rom, int spriteIndex) {
  SpritePreview preview;  // starts as the black box
  if (!rom.stream.IsOpen() || spriteIndex < 0 || spriteIndex >= kSpriteTableSize) return preview;

  SpritePixels decoded;
  const SpriteSize size = DecodeSprite(rom, spriteIndex, decoded);
  preview.spriteIndex = spriteIndex;
  preview.pictureWidth = 8 * size.width;
  preview.pictureHeight = 8 * size.height;
  // Sizes are whole tiles, so the halves are exact and the picture sits in the middle.
  preview.pictureLeft = (preview.width - preview.pictureWidth) / 2;
  preview.pictureTop = (preview.height - preview.pictureHeight) / 2;

  for (int y = 0; y < preview.pictureHeight; ++y) {
    for (int x = 0; x < preview.pictureWidth; ++x) {
      const std::uint8_t index = decoded[static_cast<std::size_t>(y * kSpritePixelsWidth + x)];
      preview.pixels[static_cast<std::size_t>((preview.pictureTop + y) * preview.width +
                                              preview.pictureLeft + x)] = SpriteColourTable[index];
    }
  }
  return preview;
}

}  // namespace tobrel
