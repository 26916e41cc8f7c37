#include "core/gfx/sprite_render.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/rom_fixture.h"

namespace tobrel {
namespace {

using testing::RomFixture;
using testing::TempDir;

void ExpectBox(const SpritePreview& preview, int left, int top, int width, int height,
               std::uint32_t pictureColour) {
  ASSERT_EQ(preview.width, 64);
  ASSERT_EQ(preview.height, 80);
  EXPECT_EQ(preview.pictureLeft, left);
  EXPECT_EQ(preview.pictureTop, top);
  EXPECT_EQ(preview.pictureWidth, width);
  EXPECT_EQ(preview.pictureHeight, height);
  for (int y = 0; y < 80; ++y) {
    for (int x = 0; x < 64; ++x) {
      const bool inPicture = x >= left && x < left + width && y >= top && y < top + height;
      ASSERT_EQ(preview.At(x, y), inPicture ? pictureColour : 0u) << "at " << x << ", " << y;
    }
  }
}

TEST(RenderSpritePreview, CentresThePictureUnscaledInABlackBox) {
  // Every sprite lies past the end of this tiny file, so each picture reads as all
  // bits set: colour 15 of its palette over its whole area.
  TempDir dir;
  RomImage image;
  RomStream& stream = image.stream;
  ASSERT_TRUE(stream.Open(RomFixture(16).WriteTo(dir.File("tiny.smc"))));
  struct Case {
    int number;
    int entry;
    int left, top, width, height;
    std::uint32_t colour;
  };
  const Case cases[] = {
      {41, 18, 0, 0, 64, 80, 0x302020},      // 8 x 10 tiles fill the box
      {7, 0, 16, 16, 32, 48, 0x302020},      // 4 x 6
      {0, 104, 24, 28, 16, 24, 0x302020},    // 2 x 3
      {431, 354, 24, 32, 16, 16, 0x302020},  // 2 x 2
      {312, 40, 16, 24, 32, 32, 0x500078},   // palette 4
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("number " + std::to_string(c.number));
    const SpritePreview preview = RenderSpritePreview(image, c.number);
    EXPECT_EQ(preview.spriteIndex, c.entry);
    ExpectBox(preview, c.left, c.top, c.width, c.height, c.colour);
  }
  // The one-row picture no overworld sprite number shows.
  ExpectBox(RenderSpriteEntryPreview(image, 106), 8, 36, 48, 8, 0x302020);
}

TEST(RenderSpritePreview, ShowsColoursFromThePaletteAndTransparentPixelsBlack) {
  // Number 7 shows entry 0 (4 x 6 tiles, palette 0) at (16, 16). Its first tile has
  // colour 1 at column 0 of row 0 and colour 14 at column 1; the rest is transparent.
  std::vector<std::uint8_t> tile(32, 0);
  tile[0] = 0x80;                                    // plane 0: column 0
  tile[1] = 0x40, tile[16] = 0x40, tile[17] = 0x40;  // planes 1, 2, 3: column 1
  TempDir dir;
  RomImage image;
  RomStream& stream = image.stream;
  ASSERT_TRUE(stream.Open(
      RomFixture(0x110200 + 768).PutBytes(0x110200, tile).WriteTo(dir.File("rom.smc"))));
  const SpritePreview preview = RenderSpritePreview(image, 7);
  for (int y = 0; y < 80; ++y) {
    for (int x = 0; x < 64; ++x) {
      std::uint32_t expected = 0;
      if (x == 16 && y == 16) expected = 0xF0F0F0;
      if (x == 17 && y == 16) expected = 0x7070F0;
      ASSERT_EQ(preview.At(x, y), expected) << "at " << x << ", " << y;
    }
  }
}

TEST(RenderSpritePreview, NumbersOutsideTheMapAndAClosedStreamGiveTheEmptyBox) {
  TempDir dir;
  RomImage image;
  RomStream& stream = image.stream;
  ASSERT_TRUE(stream.Open(RomFixture(16, 0xFF).WriteTo(dir.File("ff.smc"))));
  for (int number : {-1, 464, 65535}) {
    SCOPED_TRACE("number " + std::to_string(number));
    const SpritePreview preview = RenderSpritePreview(image, number);
    EXPECT_EQ(preview.spriteIndex, -1);
    ExpectBox(preview, 0, 0, 0, 0, 0);
  }
  EXPECT_EQ(RenderSpriteEntryPreview(image, 1144).spriteIndex, -1);
  RomImage closed;
  ExpectBox(RenderSpritePreview(closed, 7), 0, 0, 0, 0, 0);
}

}  // namespace
}  // namespace tobrel
