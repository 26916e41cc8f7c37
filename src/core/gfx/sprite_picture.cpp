#include "core/gfx/sprite_picture.h"

#include <cstdio>

#include "core/gfx/sprite_colours.h"
#include "core/gfx/sprite_render.h"
#include "core/gfx/sprite_table.h"

namespace tobrel {
namespace {

std::string Hex(std::uint32_t rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(rgb & 0xFFFFFF));
  return text;
}

std::string Size(int width, int height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

std::string PixelText(std::string_view shownName, int x, int y) {
  return std::string(shownName) + ": pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

std::uint8_t& StoredColourAt(SpritePixels& pixels, int x, int y) {
  return pixels[static_cast<std::size_t>(y * kSpritePixelsWidth + x)];
}
std::uint8_t StoredColourAt(const SpritePixels& pixels, int x, int y) {
  return pixels[static_cast<std::size_t>(y * kSpritePixelsWidth + x)];
}

// The colour number for an opaque colour of `palette`: 0 for black, else the number
// 1..15 it has there (the `now` number first, where the colour is there twice), or -1.
int ColourNumber(std::uint32_t rgb, int palette, int now) {
  if (rgb == 0) return 0;
  const std::size_t base = static_cast<std::size_t>(palette) * 16;
  if (now > 0 && sprite_data::kPaletteColours[base + static_cast<std::size_t>(now)] == rgb) {
    return now;
  }
  for (int c = 1; c < 16; ++c) {
    if (sprite_data::kPaletteColours[base + static_cast<std::size_t>(c)] == rgb) return c;
  }
  return -1;
}

bool UsesFirstSixteenIndexes(const PictureFile& file) {
  for (std::uint8_t index : file.indexes) {
    if (index > 15) return false;
  }
  return true;
}

}  // namespace

SpritePictureReading ReadSpritePicture(const PictureFile& file, std::string_view shownName,
                                       int spriteNumber, const SpritePixels& current) {
  SpritePictureReading reading;
  const int spriteIndex = OverworldSpriteEntry(spriteNumber);
  if (spriteIndex < 0) {
    reading.error = "there is no overworld sprite " + std::to_string(spriteNumber);
    return reading;
  }
  const SpriteEntry& entry = SpriteTable[static_cast<std::size_t>(spriteIndex)];
  const int width = 8 * entry.width;
  const int height = 8 * entry.height;
  const bool pictureSize = file.width == width && file.height == height;
  const bool previewSize = file.width == kSpritePixelsWidth && file.height == kSpritePixelsHeight;
  if (!pictureSize && !previewSize) {
    reading.error = std::string(shownName) + " is " + Size(file.width, file.height) +
                    " pixels; sprite " + std::to_string(spriteNumber) + " is " +
                    Size(width, height);
    if (width != kSpritePixelsWidth || height != kSpritePixelsHeight) {
      reading.error += " (or the " + Size(kSpritePixelsWidth, kSpritePixelsHeight) + " preview)";
    }
    return reading;
  }
  if (!file.HasPixels()) {
    reading.error = std::string(shownName) + " holds no pixels";
    return reading;
  }

  if (pictureSize && file.indexed && UsesFirstSixteenIndexes(file)) {
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        StoredColourAt(reading.colours, x, y) =
            file.indexes[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                         static_cast<std::size_t>(x)];
      }
    }
    reading.ok = true;
    return reading;
  }

  // Where the picture lies in the file: all of it, or the middle of the preview.
  const int left = (file.width - width) / 2;
  const int top = (file.height - height) / 2;
  for (int y = 0; y < file.height; ++y) {
    for (int x = 0; x < file.width; ++x) {
      const std::uint32_t argb = file.ArgbAt(x, y);
      const std::uint32_t alpha = argb >> 24;
      const std::uint32_t rgb = argb & 0xFFFFFF;
      if (alpha == 0) continue;  // transparent: colour 0, inside or around the picture
      if (alpha != 255) {
        reading.error = PixelText(shownName, x, y) + " is partly transparent (alpha " +
                        std::to_string(alpha) +
                        " of 255); each pixel must be fully transparent or opaque";
        return reading;
      }
      const int px = x - left;
      const int py = y - top;
      if (px < 0 || px >= width || py < 0 || py >= height) {
        if (rgb == 0) continue;
        reading.error = PixelText(shownName, x, y) + " is " + Hex(rgb) + ", outside the " +
                        Size(width, height) + " picture in the middle of the preview; only " +
                        "black or transparent pixels may lie there";
        return reading;
      }
      const int now = StoredColourAt(current, px, py) & 0x0F;
      const int colour = ColourNumber(rgb, entry.palette, now);
      if (colour < 0) {
        reading.error = PixelText(shownName, x, y) + " is " + Hex(rgb) +
                        ", which is not a colour of palette " + std::to_string(entry.palette);
        return reading;
      }
      StoredColourAt(reading.colours, px, py) = static_cast<std::uint8_t>(colour);
    }
  }
  reading.ok = true;
  return reading;
}

PictureFile ExactSpritePicture(RomImage& rom, int spriteNumber) {
  PictureFile picture;
  const int spriteIndex = OverworldSpriteEntry(spriteNumber);
  if (spriteIndex < 0) return picture;
  const SpriteEntry& entry = SpriteTable[static_cast<std::size_t>(spriteIndex)];
  SpritePixels decoded;
  DecodeSprite(rom, spriteIndex, decoded);

  picture.width = 8 * entry.width;
  picture.height = 8 * entry.height;
  picture.indexed = true;
  for (int c = 0; c < 16; ++c) {
    picture.paletteColours.push_back(
        sprite_data::kPaletteColours[static_cast<std::size_t>(entry.palette * 16 + c)]);
    picture.paletteAlpha.push_back(c == 0 ? 0 : 255);
  }
  picture.indexes.reserve(picture.PixelCount());
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      // A decoded byte is palette * 16 + colour: its low four bits are the colour.
      picture.indexes.push_back(StoredColourAt(decoded, x, y) & 0x0F);
    }
  }
  return picture;
}

PictureFile SpritePreviewPicture(RomImage& rom, int spriteNumber) {
  const SpritePreview preview = RenderSpritePreview(rom, spriteNumber);
  PictureFile picture;
  picture.width = preview.width;
  picture.height = preview.height;
  picture.argb.reserve(picture.PixelCount());
  for (std::uint32_t rgb : preview.pixels) picture.argb.push_back(0xFF000000u | rgb);
  return picture;
}

}  // namespace tobrel
