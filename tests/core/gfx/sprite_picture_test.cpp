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
#include "core/gfx/sprite_colours.h"
#include "core/gfx/sprite_render.h"
#include "core/gfx/sprite_sheet.h"
#include "core/gfx/sprite_table.h"
#include "core/gfx/tile_encoder.h"
#include "support/rom_fixture.h"

namespace tobrel {
namespace {

using testing::RomFixture;
using testing::TempDir;

// Sprite 7 shows entry 0: 32 x 48, palette 0. Sprite 41 shows entry 18: 64 x 80,
// palette 2.
constexpr int kTall = 7;
constexpr int kLargest = 41;

std::uint32_t PaletteColour(int palette, int colour) {
  return sprite_data::kPaletteColours[static_cast<std::size_t>(palette * 16 + colour)];
}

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
  const int sprite[] = {kLargest, kTall, kTall, kTall};
  const Case cases[] = {
      {"RGBA of the picture size", ColourPicture(64, 80, inPalette2(0, 0)), 0, 0},
      {"RGB of the picture size", ColourPicture(32, 48, inPalette0(0, 0)), 0, 0},
      {"the preview, picture in the middle", ColourPicture(64, 80, inPalette0(16, 16)), 16, 16},
      {"a palette of 40 colours", many, 0, 0},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    const SpriteEntry& entry =
        SpriteTable[static_cast<std::size_t>(OverworldSpriteEntry(sprite[i]))];
    // The ROM holds the same picture (palette 2 has colours 7 and 10 alike).
    SpritePixels current{};
    for (int y = 0; y < 8 * entry.height; ++y) {
      for (int x = 0; x < 8 * entry.width; ++x) {
        current[static_cast<std::size_t>(y * 64 + x)] =
            static_cast<std::uint8_t>(entry.palette * 16 + Pattern(x, y));
      }
    }
    const SpritePictureReading reading = ReadSpritePicture(c.file, "in.png", sprite[i], current);
    ASSERT_TRUE(reading.ok) << reading.error;
    for (int y = 0; y < kSpritePixelsHeight; ++y) {
      for (int x = 0; x < kSpritePixelsWidth; ++x) {
        const bool inside = x < 8 * entry.width && y < 8 * entry.height;
        ASSERT_EQ(At(reading.colours, x, y), inside ? Pattern(x, y) : 0) << x << ", " << y;
      }
    }
  }
}

// A picture written for editing and saved again by another program, which may order
// its palette anew, still holds the same picture: its colours, all the palette's, say
// which numbers it has, not its indexes.
TEST(ReadSpritePicture, APalettePictureOfThePalettesColoursIsReadByColourWhateverItsOrder) {
  const SpriteEntry& entry = SpriteTable[static_cast<std::size_t>(OverworldSpriteEntry(kLargest))];
  ASSERT_EQ(entry.palette, 2);
  const std::size_t width = 8u * entry.width;
  for (bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "palette reversed" : "palette as written");
    // Colour number c at entry 15 - c when reversed; 0 is transparent.
    PictureFile file;
    file.width = 8 * entry.width;
    file.height = 8 * entry.height;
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
  // Palette 1 has 0xE0D020 as colours 6 and 12; sprite 205 shows entry 13 (palette 1).
  const int sprite = 205;
  const SpriteEntry& entry = SpriteTable[static_cast<std::size_t>(OverworldSpriteEntry(sprite))];
  ASSERT_EQ(entry.palette, 1);
  ASSERT_EQ(PaletteColour(1, 6), PaletteColour(1, 12));
  const PictureFile file =
      ColourPicture(8 * entry.width, 8 * entry.height, [](int, int) { return 0xFFE0D020u; });
  SpritePixels current{};
  current[0] = 16 + 12;  // as decoded: palette 1, colour 12
  current[1] = 16 + 6;
  current[2] = 16 + 3;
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
    int sprite;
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

TEST(ExactSpritePicture, IsThePictureAtItsSizeWithTheColourNumbersAsIndexes) {
  TempDir dir;
  RomFixture rom;
  const int entryIndex = OverworldSpriteEntry(kLargest);
  SpritePixels pixels{};
  for (int y = 0; y < kSpritePixelsHeight; ++y) {
    for (int x = 0; x < kSpritePixelsWidth; ++x)
      pixels[static_cast<std::size_t>(y * 64 + x)] = static_cast<std::uint8_t>(Pattern(x, y));
  }
  ASSERT_TRUE(PlaceSpritePicture(std::span<std::uint8_t>(rom.Bytes()), entryIndex, pixels));
  RomImage image;
  ASSERT_TRUE(image.stream.Open(rom.WriteTo(dir.File("rom.smc"))));

  const PictureFile picture = ExactSpritePicture(image, kLargest);
  ASSERT_TRUE(picture.indexed);
  EXPECT_EQ(picture.width, 64);
  EXPECT_EQ(picture.height, 80);
  ASSERT_EQ(picture.paletteColours.size(), 16u);
  for (int c = 0; c < 16; ++c) {
    EXPECT_EQ(picture.paletteColours[static_cast<std::size_t>(c)], PaletteColour(2, c));
    EXPECT_EQ(picture.paletteAlpha[static_cast<std::size_t>(c)], c == 0 ? 0 : 255);
  }
  ASSERT_TRUE(picture.HasPixels());
  for (int y = 0; y < 80; ++y) {
    for (int x = 0; x < 64; ++x)
      ASSERT_EQ(picture.indexes[static_cast<std::size_t>(y * 64 + x)], Pattern(x, y));
  }
  // Read back by the rules, it is the picture again.
  SpritePixels current;
  DecodeSprite(image, entryIndex, current);
  const SpritePictureReading reading = ReadSpritePicture(picture, "x.png", kLargest, current);
  ASSERT_TRUE(reading.ok);
  EXPECT_EQ(reading.colours, pixels);
}

// For every size and palette the table has: tile bytes decoded and encoded again are
// the same bytes, so a picture written back unchanged changes nothing.
TEST(TileEncoder, IsTheExactInverseOfTheDecoderForEverySizeAndPalette) {
  std::set<std::tuple<int, int, int>> seen;
  std::vector<int> entries;
  for (int i = 0; i < kSpriteTableSize; ++i) {
    const SpriteEntry& e = SpriteTable[static_cast<std::size_t>(i)];
    if (seen.insert({e.width, e.height, e.palette}).second) entries.push_back(i);
  }
  ASSERT_GT(entries.size(), 20u);
  TempDir dir;
  std::mt19937 random(26);
  RomFixture rom;
  for (std::uint8_t& byte : rom.Bytes()) byte = static_cast<std::uint8_t>(random());
  const std::string path = rom.WriteTo(dir.File("random.smc"));
  RomImage image;
  ASSERT_TRUE(image.stream.Open(path));
  std::vector<std::uint8_t> encoded(rom.Bytes().size(), 0);
  for (int index : entries) {
    SCOPED_TRACE("entry " + std::to_string(index));
    SpritePixels decoded;
    DecodeSprite(image, index, decoded);
    ASSERT_TRUE(PlaceSpritePicture(std::span<std::uint8_t>(encoded), index, decoded));
    const SpriteEntry& e = SpriteTable[static_cast<std::size_t>(index)];
    const auto begin = static_cast<std::ptrdiff_t>(e.fileOffset);
    const auto end = begin + 32 * e.width * e.height;
    EXPECT_TRUE(std::equal(rom.Bytes().begin() + begin, rom.Bytes().begin() + end,
                           encoded.begin() + begin));
  }
}

TEST(SpriteTable, TellsWhichSpritesShowAPictureAndEachPictureOnce) {
  EXPECT_EQ(SpritesShowingEntry(104),
            (std::vector<int>{0, 103, 104, 106, 381, 439, 440, 441, 456}));
  EXPECT_EQ(SpritesShowingEntry(0), std::vector<int>{7});
  EXPECT_TRUE(SpritesShowingEntry(1).empty());

  const std::vector<ShownPicture> pictures = ShownPictures();
  EXPECT_EQ(pictures.size(), 422u);
  std::set<int> entries;
  int previous = -1;
  for (const ShownPicture& p : pictures) {
    EXPECT_GT(p.firstSprite, previous);
    previous = p.firstSprite;
    EXPECT_EQ(SpritesShowingEntry(p.spriteIndex).front(), p.firstSprite);
    entries.insert(p.spriteIndex);
  }
  EXPECT_EQ(entries.size(), pictures.size());
}

TEST(SpriteContactSheet, ShowsEachPreviewWithItsLowestSpriteNumberUnderIt) {
  TempDir dir;
  RomFixture rom;
  SpritePixels pixels{};
  pixels.fill(15);
  // Sprite 0's picture (entry 104, 16 x 24) all colour 15; the rest transparent.
  ASSERT_TRUE(PlaceSpritePicture(std::span<std::uint8_t>(rom.Bytes()), 104, pixels));
  RomImage image;
  ASSERT_TRUE(image.stream.Open(rom.WriteTo(dir.File("rom.smc"))));
  const PictureFile sheet = SpriteContactSheet(image);
  ASSERT_TRUE(sheet.HasPixels());
  EXPECT_EQ(sheet.width, 2 * kSheetMargin + 15 * kSheetCellWidth + 64);
  EXPECT_EQ(sheet.height, 2 * kSheetMargin + 27 * kSheetCellHeight);

  auto at = [&](int x, int y) { return sheet.ArgbAt(x, y); };
  const int left = kSheetMargin;
  const int top = kSheetMargin;
  // Cell 0: the black box with the picture in its middle.
  EXPECT_EQ(at(left, top), 0xFF000000u);
  EXPECT_EQ(at(left + 24, top + 28), 0xFF000000u | PaletteColour(0, 15));
  EXPECT_EQ(at(left + 39, top + 51), 0xFF000000u | PaletteColour(0, 15));
  EXPECT_EQ(at(left + 40, top + 28), 0xFF000000u);
  // "0" below it: the top row of the digit is ink, its middle is paper.
  const int digitTop = top + 80 + 4;
  EXPECT_EQ(at(left, digitTop), kSheetInk);
  EXPECT_EQ(at(left + 2 * kSheetDigitScale, digitTop), kSheetInk);
  EXPECT_EQ(at(left + kSheetDigitScale, digitTop + 2 * kSheetDigitScale), kSheetPaper);
  // Between cells lies paper.
  EXPECT_EQ(at(left + 66, top + 10), kSheetPaper);
  // The second cell is sprite 1's picture, numbered 1: "1" has no ink at its left top.
  EXPECT_EQ(at(left + kSheetCellWidth, digitTop), kSheetPaper);
  EXPECT_EQ(at(left + kSheetCellWidth + kSheetDigitScale, digitTop), kSheetInk);
}

}  // namespace
}  // namespace tobrel
