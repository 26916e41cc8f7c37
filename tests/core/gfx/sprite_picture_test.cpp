// The rules that turn a picture file into a sprite's colour numbers, the file written
// for editing, and the contact sheet.
#include "core/gfx/sprite_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>
#include <tuple>

#include "core/gfx/digit_font.h"
#include "core/gfx/sprite_render.h"
#include "core/gfx/sprite_sheet.h"
#include "support/rom_fixture.h"
#include "support/sprite_groups_fixture.h"

namespace tobrel {
namespace {

using namespace testing;

// Three palettes of 16 colours for the pictures read here; palette 1 has 0xE0D020 twice.
// clang-format off
constexpr std::array<std::uint32_t, 48> kTestPalettes = {{
    0x000000, 0xF0F0F0, 0xC8C8C8, 0x90A080, 0x00A080, 0x008070, 0x507060, 0xF0B090,
    0xC89878, 0xF09090, 0xF00060, 0x900018, 0xE0D020, 0xF09000, 0x7070F0, 0x302020,
    0x000000, 0xF0F8F8, 0xA8A8A8, 0x888888, 0x98782C, 0xF03040, 0xE0D020, 0xF09400,
    0xC89878, 0xF09090, 0xF00060, 0x507860, 0xE0D020, 0xC0D098, 0x909860, 0x302020,
    0x000000, 0xF0F0B0, 0xC0B080, 0xC0A068, 0x987858, 0x806040, 0x504028, 0xF0B090,
    0xC89878, 0x507058, 0xF0B090, 0xF09090, 0xA088F0, 0x7058E0, 0x7070F0, 0x302020,
}};
// clang-format on

std::uint32_t PaletteColour(int palette, int colour) {
  return kTestPalettes[static_cast<std::size_t>(palette * 16 + colour)];
}

SpritePictureTarget Target(int sprite, int width, int height, int palette) {
  SpritePictureTarget target;
  target.spriteNumber = sprite;
  target.width = width;
  target.height = height;
  target.palette = palette;
  for (int c = 0; c < 16; ++c) target.colours[static_cast<std::size_t>(c)] = PaletteColour(palette, c);
  return target;
}

// Sprite 7's frame is 32 x 48 in palette 0, sprite 41's 64 x 80 in palette 2.
const SpritePictureTarget kTall = Target(7, 32, 48, 0);
const SpritePictureTarget kLargest = Target(41, 64, 80, 2);

// A colour picture of `width` x `height` filled by `argb(x, y)`.
PictureFile ColourPicture(int width, int height,
                          const std::function<std::uint32_t(int, int)>& argb) {
  PictureFile file;
  file.width = width;
  file.height = height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) file.argb.push_back(argb(x, y));
  }
  return file;
}

// A palette picture of `width` x `height` with index (x + 2y) % `count` at each pixel
// and a palette of `count` colours that are no sprite colours.
PictureFile IndexedPicture(int width, int height, int count) {
  PictureFile file;
  file.width = width;
  file.height = height;
  file.indexed = true;
  for (int i = 0; i < count; ++i) {
    file.paletteColours.push_back(0x123400u + static_cast<std::uint32_t>(i));
    file.paletteAlpha.push_back(255);
  }
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      file.indexes.push_back(static_cast<std::uint8_t>((x + 2 * y) % count));
  }
  return file;
}

std::uint8_t At(const SpritePixels& pixels, int x, int y) {
  return pixels[static_cast<std::size_t>(y * kSpritePixelsWidth + x)];
}

// A colour number 0..15 for each pixel of a w x h picture.
int Pattern(int x, int y) { return (3 * x + y) % 16; }

TEST(ReadSpritePicture, APaletteFileOfThePictureSizeGivesItsIndexesAsColourNumbers) {
  // Its palette's colours don't matter; transparency in it doesn't either.
  PictureFile file = IndexedPicture(32, 48, 16);
  file.paletteAlpha[3] = 0;
  const SpritePictureReading reading = ReadSpritePicture(file, "in.png", kTall, SpritePixels{});
  ASSERT_TRUE(reading.ok) << reading.error;
  for (int y = 0; y < kSpritePixelsHeight; ++y) {
    for (int x = 0; x < kSpritePixelsWidth; ++x) {
      const int expected = x < 32 && y < 48 ? (x + 2 * y) % 16 : 0;
      ASSERT_EQ(At(reading.colours, x, y), expected) << x << ", " << y;
    }
  }
}

TEST(ReadSpritePicture, ColourPicturesMapEachPixelToItsColourNumber) {
  struct Case {
    const char* what;
    PictureFile file;
    int left;  // where the picture lies in the file
    int top;
  };
  auto inPalette2 = [](int left, int top) {
    return [left, top](int x, int y) -> std::uint32_t {
      const int c = Pattern(x - left, y - top);
      // Colour 0 as opaque black here, as fully transparent white elsewhere.
      if (c == 0) return (x + y) % 2 ? 0xFF000000u : 0x00FFFFFFu;
      return 0xFF000000u | PaletteColour(2, c);
    };
  };
  auto inPalette0 = [](int left, int top) {
    return [left, top](int x, int y) -> std::uint32_t {
      const int px = x - left;
      const int py = y - top;
      if (px < 0 || py < 0 || px >= 32 || py >= 48) return (x + y) % 2 ? 0xFF000000u : 0u;
      const int c = Pattern(px, py);
      return c == 0 ? 0xFF000000u : 0xFF000000u | PaletteColour(0, c);
    };
  };
  // A palette picture with more than 16 entries is read by its colours.
  PictureFile many = IndexedPicture(32, 48, 1);
  many.paletteColours.assign(40, 0);
  many.paletteAlpha.assign(40, 255);
  for (int c = 1; c < 16; ++c)
    many.paletteColours[static_cast<std::size_t>(20 + c)] = PaletteColour(0, c);
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 32; ++x) {
      const int c = Pattern(x, y);
      many.indexes[static_cast<std::size_t>(y * 32 + x)] =
          static_cast<std::uint8_t>(c == 0 ? 3 : 20 + c);
    }
  }
  const SpritePictureTarget sprite[] = {kLargest, kTall, kTall, kTall};
  const Case cases[] = {
      {"RGBA of the picture size", ColourPicture(64, 80, inPalette2(0, 0)), 0, 0},
      {"RGB of the picture size", ColourPicture(32, 48, inPalette0(0, 0)), 0, 0},
      {"the preview, picture in the middle", ColourPicture(64, 80, inPalette0(16, 16)), 16, 16},
      {"a palette of 40 colours", many, 0, 0},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    const SpritePictureTarget& target = sprite[i];
    // The ROM holds the same picture (palette 2 has colours 7 and 10 alike).
    SpritePixels current{};
    for (int y = 0; y < target.height; ++y) {
      for (int x = 0; x < target.width; ++x) {
        current[static_cast<std::size_t>(y * 64 + x)] = static_cast<std::uint8_t>(Pattern(x, y));
      }
    }
    const SpritePictureReading reading = ReadSpritePicture(c.file, "in.png", sprite[i], current);
    ASSERT_TRUE(reading.ok) << reading.error;
    for (int y = 0; y < kSpritePixelsHeight; ++y) {
      for (int x = 0; x < kSpritePixelsWidth; ++x) {
        const bool inside = x < target.width && y < target.height;
        ASSERT_EQ(At(reading.colours, x, y), inside ? Pattern(x, y) : 0) << x << ", " << y;
      }
    }
  }
}

// A picture written for editing and saved again by another program, which may order
// its palette anew, still holds the same picture: its colours, all the palette's, say
// which numbers it has, not its indexes.
TEST(ReadSpritePicture, APalettePictureOfThePalettesColoursIsReadByColourWhateverItsOrder) {
  ASSERT_EQ(kLargest.palette, 2);
  const std::size_t width = static_cast<std::size_t>(kLargest.width);
  for (bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "palette reversed" : "palette as written");
    // Colour number c at entry 15 - c when reversed; 0 is transparent.
    PictureFile file;
    file.width = kLargest.width;
    file.height = kLargest.height;
    file.indexed = true;
    file.paletteColours.assign(16, 0);
    file.paletteAlpha.assign(16, 255);
    auto slot = [&](int c) { return static_cast<std::size_t>(reversed ? 15 - c : c); };
    for (int c = 0; c < 16; ++c) file.paletteColours[slot(c)] = PaletteColour(2, c);
    file.paletteAlpha[slot(0)] = 0;
    for (int y = 0; y < file.height; ++y) {
      for (int x = 0; x < file.width; ++x)
        file.indexes.push_back(static_cast<std::uint8_t>(slot(Pattern(x, y))));
    }
    SpritePixels current{};
    for (std::size_t i = 0; i < current.size(); ++i) {
      const int x = static_cast<int>(i % 64);
      const int y = static_cast<int>(i / 64);
      if (static_cast<std::size_t>(x) < width)
        current[i] = static_cast<std::uint8_t>(32 + Pattern(x, y));
    }
    const SpritePictureReading reading = ReadSpritePicture(file, "in.png", kLargest, current);
    ASSERT_TRUE(reading.ok) << reading.error;
    for (int y = 0; y < file.height; ++y) {
      for (int x = 0; x < file.width; ++x)
        ASSERT_EQ(At(reading.colours, x, y), Pattern(x, y)) << x << ", " << y;
    }
  }
}

TEST(ReadSpritePicture, AColourThePaletteHasTwiceKeepsTheNumberThePixelHasNow) {
  // Palette 1 has 0xE0D020 as colours 6 and 12.
  const SpritePictureTarget sprite = Target(205, 64, 48, 1);
  ASSERT_EQ(PaletteColour(1, 6), PaletteColour(1, 12));
  const PictureFile file = ColourPicture(64, 48, [](int, int) { return 0xFFE0D020u; });
  SpritePixels current{};
  current[0] = 12;
  current[1] = 6;
  current[2] = 3;
  const SpritePictureReading reading = ReadSpritePicture(file, "in.png", sprite, current);
  ASSERT_TRUE(reading.ok) << reading.error;
  EXPECT_EQ(At(reading.colours, 0, 0), 12);
  EXPECT_EQ(At(reading.colours, 1, 0), 6);
  EXPECT_EQ(At(reading.colours, 2, 0), 6);  // was another colour: the first of the two
  EXPECT_EQ(At(reading.colours, 3, 0), 6);
}

TEST(ReadSpritePicture, RefusesNamingThePixelsAtFault) {
  const std::uint32_t white0 = 0xFF000000u | PaletteColour(0, 1);
  auto with = [](PictureFile file, int x, int y, std::uint32_t argb) {
    file.argb[static_cast<std::size_t>(y * file.width + x)] = argb;
    return file;
  };
  const PictureFile tall = ColourPicture(32, 48, [&](int, int) { return white0; });
  const PictureFile largest = ColourPicture(64, 80, [](int, int) { return 0xFF000000u; });
  const PictureFile preview = ColourPicture(64, 80, [](int, int) { return 0u; });
  // A grey picture reads as colours: (200, 200, 200) is colour 2 of palette 0, but a
  // stray level is none.
  const PictureFile grey = ColourPicture(
      32, 48, [](int x, int y) { return x == 5 && y == 9 ? 0xFFC9C9C9u : 0xFFC8C8C8u; });
  // A palette picture whose index 16 is in use is read by its colours.
  PictureFile indexed = IndexedPicture(32, 48, 17);
  for (int c = 0; c < 16; ++c)
    indexed.paletteColours[static_cast<std::size_t>(c)] = PaletteColour(0, c);
  indexed.paletteColours[16] = 0xA1B2C3;
  // A palette picture drawn with another palette, one entry of it partly transparent.
  PictureFile semiIndexed = IndexedPicture(32, 48, 16);
  semiIndexed.paletteAlpha[5] = 200;
  // Twelve colours of no palette, the first on three pixels.
  PictureFile manyWrong = tall;
  for (int x = 0; x < 12; ++x)
    manyWrong = with(manyWrong, x, 0, 0xFF000000u | static_cast<std::uint32_t>(x + 1));
  manyWrong = with(with(manyWrong, 0, 5, 0xFF000001u), 0, 6, 0xFF000001u);
  const struct {
    const char* what;
    PictureFile file;
    SpritePictureTarget sprite;
    const char* message;
  } cases[] = {
      {"size", ColourPicture(32, 32, [](int, int) { return 0u; }), kTall,
       "IN.png is 32 x 32 pixels; sprite 7 is 32 x 48 (or the 64 x 80 preview)"},
      {"size of the largest", ColourPicture(65, 80, [](int, int) { return 0u; }), kLargest,
       "IN.png is 65 x 80 pixels; sprite 41 is 64 x 80"},
      {"colour", with(largest, 12, 30, 0xFFA1B2C3u), kLargest,
       "IN.png: 1 colour is not in palette 2: #A1B2C3 (1 pixel, first at (12, 30))"},
      {"first of two", with(with(tall, 3, 1, 0xFF010203u), 2, 1, 0xFF040506u), kTall,
       "IN.png: 2 colours are not in palette 0: #040506 (1 pixel, first at (2, 1)), #010203 (1 "
       "pixel, first "
       "at (3, 1))"},
      {"grey with a stray level", grey, kTall,
       "IN.png: 1 colour is not in palette 0: #C9C9C9 (1 pixel, first at (5, 9))"},
      {"colour of palette 1", with(tall, 0, 0, 0xFF000000u | PaletteColour(1, 5)), kTall,
       "IN.png: 1 colour is not in palette 0: #F03040 (1 pixel, first at (0, 0))"},
      {"partly transparent", with(tall, 4, 0, 0x80F0F0F0u), kTall,
       "IN.png: pixel (4, 0) is partly transparent (alpha 128 of 255); each pixel must be fully "
       "transparent or opaque"},
      {"outside the picture of a preview", with(preview, 15, 40, white0), kTall,
       "IN.png: pixel (15, 40) is #F0F0F0, outside the 32 x 48 picture in the middle of the "
       "preview; only black or transparent pixels may lie there"},
      {"palette index past 15", indexed, kTall,
       "IN.png: 1 colour is not in palette 0: #A1B2C3 (90 pixels, first at (16, 0))"},
      {"partly transparent palette entry", semiIndexed, kTall,
       "IN.png: pixel (5, 0) is partly transparent (alpha 200 of 255); each pixel must be fully "
       "transparent or opaque"},
      {"many colours", manyWrong, kTall,
       "IN.png: 12 colours are not in palette 0: #000001 (3 pixels, first at (0, 0)), #000002 (1 "
       "pixel, first at "
       "(1, 0)), #000003 (1 pixel, first at (2, 0)), #000004 (1 pixel, first at (3, 0)), #000005 "
       "(1 pixel, first "
       "at (4, 0)), #000006 (1 pixel, first at (5, 0)), #000007 (1 pixel, first at (6, 0)), "
       "#000008 (1 pixel, "
       "first at (7, 0)), #000009 (1 pixel, first at (8, 0)), #00000A (1 pixel, first at (9, 0)), "
       "and 2 more"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const SpritePictureReading reading =
        ReadSpritePicture(c.file, "IN.png", c.sprite, SpritePixels{});
    EXPECT_FALSE(reading.ok);
    EXPECT_EQ(reading.error, c.message);
  }
}

TEST(ExactSpritePicture, ReadsBackByTheRulesAsTheFrameItIs) {
  TempDir dir;
  RomImage image;
  ASSERT_TRUE(OpenRomImage(image, SpriteGroupsRom().WriteTo(dir.File("rom.smc")), RomAccess::Read));
  for (int frame : {0, 2, 6}) {  // 4 x 4; 2 x 3; 2 x 3 mirrored
    for (int sprite : {0, 1}) {
      if (sprite == 1 && frame > 3) continue;
      SCOPED_TRACE("sprite " + std::to_string(sprite) + " frame " + std::to_string(frame));
      const std::optional<SpritePictureTarget> target = SpriteFrameTarget(image, sprite, frame);
      ASSERT_TRUE(target);
      const PictureFile picture = ExactSpritePicture(image, sprite, frame);
      ASSERT_TRUE(picture.indexed && picture.HasPixels());
      EXPECT_EQ(picture.width, target->width);
      const SpritePixels current = DecodeSpriteFrame(image, target->frame);
      const SpritePictureReading reading = ReadSpritePicture(picture, "x.png", *target, current);
      ASSERT_TRUE(reading.ok) << reading.error;
      EXPECT_EQ(reading.colours, current);
    }
  }
}

// Tile bytes decoded and encoded again are the same bytes, mirrored or not, so a
// picture written back unchanged changes nothing.
TEST(EncodeSpriteFrame, IsTheExactInverseOfTheDecoderForEverySize) {
  const RomFixture rom = SpriteGroupsRom();
  TempDir dir;
  RomImage image;
  ASSERT_TRUE(OpenRomImage(image, rom.WriteTo(dir.File("rom.smc")), RomAccess::Read));
  for (const FixtureFrame& f : {kFrameA, kFrameC, kFrameE, kFrameF}) {
    for (bool mirrored : {false, true}) {
      SCOPED_TRACE(std::to_string(f.at) + (mirrored ? " mirrored" : ""));
      const SpriteFrame frame{f.at, f.width, f.height, mirrored};
      const std::vector<std::uint8_t> bytes = EncodeSpriteFrame(frame, DecodeSpriteFrame(image, frame));
      EXPECT_EQ(bytes, FixtureFrameBytes(f));
    }
  }
}

TEST(SpriteContactSheet, ShowsEachPreviewWithItsLowestSpriteNumberUnderIt) {
  TempDir dir;
  RomImage image;
  ASSERT_TRUE(OpenRomImage(image, SpriteGroupsRom().WriteTo(dir.File("rom.smc")), RomAccess::Read));
  const PictureFile sheet = SpriteContactSheet(image);
  ASSERT_TRUE(sheet.HasPixels());
  // Sprites 0, 1, 3 and 7: sprite 2 previews sprite 0's frame.
  EXPECT_EQ(sheet.width, 2 * kSheetMargin + 15 * kSheetCellWidth + 64);
  EXPECT_EQ(sheet.height, 2 * kSheetMargin + kSheetCellHeight);

  auto at = [&](int x, int y) { return sheet.ArgbAt(x, y); };
  const int left = kSheetMargin;
  const int top = kSheetMargin;
  // Each cell is the sprite's preview.
  for (int cell = 0; cell < 4; ++cell) {
    const SpritePreview preview = RenderSpritePreview(image, std::array{0, 1, 3, 7}[static_cast<std::size_t>(cell)]);
    for (int y = 0; y < 80; y += 3) {
      for (int x = 0; x < 64; x += 3) {
        ASSERT_EQ(at(left + cell * kSheetCellWidth + x, top + y), 0xFF000000u | preview.At(x, y));
      }
    }
  }
  // "0" below the first: the top row of the digit is ink, its middle is paper.
  const int digitTop = top + 80 + 4;
  EXPECT_EQ(at(left, digitTop), kSheetInk);
  EXPECT_EQ(at(left + 2 * kSheetDigitScale, digitTop), kSheetInk);
  EXPECT_EQ(at(left + kSheetDigitScale, digitTop + 2 * kSheetDigitScale), kSheetPaper);
  // Between cells lies paper.
  EXPECT_EQ(at(left + 66, top + 10), kSheetPaper);
  // The second cell is numbered 1: "1" has no ink at its left top.
  EXPECT_EQ(at(left + kSheetCellWidth, digitTop), kSheetPaper);
  EXPECT_EQ(at(left + kSheetCellWidth + kSheetDigitScale, digitTop), kSheetInk);
}

}  // namespace
}  // namespace tobrel
