#include "core/gfx/sprite_picture.h"

#include <cstdio>
#include <vector>

#include "core/base/hex_text.h"
#include "core/gfx/sprite_render.h"

namespace tobrel {
namespace {

std::string Hex(std::uint32_t rgb) {
  std::string text = "#";
  AppendHex(text, rgb & 0xFFFFFF, 6);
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
int ColourNumber(std::uint32_t rgb, const std::array<std::uint32_t, 16>& palette, int now) {
  if (rgb == 0) return 0;
  if (now > 0 && palette[static_cast<std::size_t>(now)] == rgb) return now;
  for (int c = 1; c < 16; ++c) {
    if (palette[static_cast<std::size_t>(c)] == rgb) return c;
  }
  return -1;
}

bool UsesFirstSixteenIndexes(const PictureFile& file) {
  for (std::uint8_t index : file.indexes) {
    if (index > 15) return false;
  }
  return true;
}

// Whether every pixel's colour is one the palette's colour numbers stand for: fully
// transparent, black, or one of colours 1..15 of `palette`.
bool ColoursAllInPalette(const PictureFile& file, const std::array<std::uint32_t, 16>& palette) {
  for (int y = 0; y < file.height; ++y) {
    for (int x = 0; x < file.width; ++x) {
      const std::uint32_t argb = file.ArgbAt(x, y);
      if ((argb >> 24) != 0 && ColourNumber(argb & 0xFFFFFF, palette, 0) < 0) return false;
    }
  }
  return true;
}

// The first pixel neither fully transparent nor opaque, as the refusal says it; empty
// when there is none.
std::string PartlyTransparentPixel(const PictureFile& file, std::string_view shownName) {
  for (int y = 0; y < file.height; ++y) {
    for (int x = 0; x < file.width; ++x) {
      const std::uint32_t alpha = file.ArgbAt(x, y) >> 24;
      if (alpha != 0 && alpha != 255) {
        return PixelText(shownName, x, y) + " is partly transparent (alpha " +
               std::to_string(alpha) + " of 255); each pixel must be fully transparent or opaque";
      }
    }
  }
  return {};
}

// The colours of a picture that are not in the sprite's palette, in the order they first
// appear, each with how many pixels have it.
class WrongColours {
 public:
  void Add(std::uint32_t rgb, int x, int y) {
    for (Colour& colour : m_colours) {
      if (colour.rgb == rgb) {
        ++colour.pixels;
        return;
      }
    }
    m_colours.push_back({rgb, 1, x, y});
  }
  bool Empty() const { return m_colours.empty(); }

  // "IN.png: 3 colours are not in palette 2: #A1B2C3 (12 pixels, first at (12, 30)),
  // ...", at most kShown of them, then "and N more".
  std::string Text(std::string_view shownName, int palette) const {
    constexpr std::size_t kShown = 10;
    const std::size_t count = m_colours.size();
    std::string text = std::string(shownName) + ": " + std::to_string(count) +
                       (count == 1 ? " colour is" : " colours are") + " not in palette " +
                       std::to_string(palette) + ": ";
    for (std::size_t i = 0; i < count && i < kShown; ++i) {
      const Colour& colour = m_colours[i];
      if (i > 0) text += ", ";
      text += Hex(colour.rgb) + " (" + std::to_string(colour.pixels) +
              (colour.pixels == 1 ? " pixel" : " pixels") + ", first at (" +
              std::to_string(colour.x) + ", " + std::to_string(colour.y) + "))";
    }
    if (count > kShown) text += ", and " + std::to_string(count - kShown) + " more";
    return text;
  }

 private:
  struct Colour {
    std::uint32_t rgb;
    long pixels;
    int x;
    int y;
  };
  std::vector<Colour> m_colours;
};

}  // namespace

SpritePictureReading ReadSpritePicture(const PictureFile& file, std::string_view shownName,
                                       const SpritePictureTarget& target, const SpritePixels& current) {
  SpritePictureReading reading;
  const int spriteNumber = target.spriteNumber;
  const int width = target.width;
  const int height = target.height;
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
  reading.error = PartlyTransparentPixel(file, shownName);
  if (!reading.error.empty()) return reading;

  // A palette picture is read by its colours when they are all the sprite's, whatever
  // order another program gave its palette; by its indexes only when they can't be (a
  // picture drawn with another palette).
  if (pictureSize && file.indexed && UsesFirstSixteenIndexes(file) &&
      !ColoursAllInPalette(file, target.colours)) {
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
  WrongColours wrong;
  for (int y = 0; y < file.height; ++y) {
    for (int x = 0; x < file.width; ++x) {
      const std::uint32_t argb = file.ArgbAt(x, y);
      const std::uint32_t rgb = argb & 0xFFFFFF;
      if ((argb >> 24) == 0) continue;  // transparent: colour 0, inside or around the picture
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
      const int colour = ColourNumber(rgb, target.colours, now);
      if (colour < 0) {
        wrong.Add(rgb, x, y);
        continue;
      }
      StoredColourAt(reading.colours, px, py) = static_cast<std::uint8_t>(colour);
    }
  }
  if (!wrong.Empty()) {
    reading.colours = {};
    reading.error = wrong.Text(shownName, target.palette);
    return reading;
  }
  reading.ok = true;
  return reading;
}

namespace {

// A palette picture of `width` x `height` pixels in the group's colours, colour 0
// transparent, every index 0.
PictureFile SpriteIndexedPicture(const std::array<std::uint32_t, 16>& colours, int width, int height) {
  PictureFile picture;
  picture.width = width;
  picture.height = height;
  picture.indexed = true;
  for (int c = 0; c < 16; ++c) {
    picture.paletteColours.push_back(colours[static_cast<std::size_t>(c)]);
    picture.paletteAlpha.push_back(c == 0 ? 0 : 255);
  }
  picture.indexes.assign(picture.PixelCount(), 0);
  return picture;
}

void CopySpriteFrameInto(PictureFile& picture, const SpritePixels& decoded, int left, int width, int height) {
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      picture.indexes[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) +
                      static_cast<std::size_t>(left + x)] = StoredColourAt(decoded, x, y) & 0x0F;
    }
  }
}

}  // namespace

std::optional<SpritePictureTarget> SpriteFrameTarget(RomImage& rom, int spriteNumber, int frame) {
  if (spriteNumber < 0 || spriteNumber >= kSpriteGroupCount) return std::nullopt;
  const SpriteGroup group = ReadSpriteGroup(rom, spriteNumber);
  const std::optional<SpriteFrame> found = FrameOfGroup(rom, group, frame < 0 ? group.PreviewFrame() : frame);
  if (!found) return std::nullopt;
  SpritePictureTarget target;
  target.spriteNumber = spriteNumber;
  target.frameNumber = frame < 0 ? group.PreviewFrame() : frame;
  target.frame = *found;
  target.width = 8 * found->width;
  target.height = 8 * found->height;
  target.palette = group.palette;
  target.colours = ReadSpritePalette(rom, group.palette);
  return target;
}

PictureFile ExactSpritePicture(RomImage& rom, int spriteNumber, int frame) {
  const std::optional<SpritePictureTarget> target = SpriteFrameTarget(rom, spriteNumber, frame);
  if (!target) return {};
  PictureFile picture = SpriteIndexedPicture(target->colours, target->width, target->height);
  CopySpriteFrameInto(picture, DecodeSpriteFrame(rom, target->frame), 0, target->width, target->height);
  return picture;
}

PictureFile SpriteGroupPicture(RomImage& rom, int spriteNumber) {
  if (spriteNumber < 0 || spriteNumber >= kSpriteGroupCount) return {};
  const SpriteGroup group = ReadSpriteGroup(rom, spriteNumber);
  if (!group.ok) return {};
  const int width = 8 * group.width;
  const int height = 8 * group.height;
  PictureFile picture = SpriteIndexedPicture(ReadSpritePalette(rom, group.palette), width * group.FrameCount(), height);
  for (int f = 0; f < group.FrameCount(); ++f) {
    // A frame outside the image stays transparent in its place.
    const std::optional<SpriteFrame> frame = FrameOfGroup(rom, group, f);
    if (frame) CopySpriteFrameInto(picture, DecodeSpriteFrame(rom, *frame), f * width, width, height);
  }
  return picture;
}

PictureFile SpritePreviewPicture(RomImage& rom, int spriteNumber) {
  return PreviewPicture(RenderSpritePreview(rom, spriteNumber));
}

PictureFile PreviewPicture(const SpritePreview& preview) {
  PictureFile picture;
  picture.width = preview.width;
  picture.height = preview.height;
  picture.argb.reserve(picture.PixelCount());
  for (std::uint32_t rgb : preview.pixels) picture.argb.push_back(0xFF000000u | rgb);
  return picture;
}

}  // namespace tobrel
