#include "core/gfx/tile_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/gfx/tile_encoder.h"
#include "support/rom_fixture.h"
#include "support/table_offsets.h"

namespace tobrel {
namespace {

using testing::kSpriteRomSize;
using testing::RomFixture;
using testing::TempDir;

// A tile whose 64 pixels all have `colour` (0..15).
std::vector<std::uint8_t> SolidTile(int colour) {
  std::vector<std::uint8_t> tile(32, 0);
  for (int r = 0; r < 8; ++r) {
    tile[2 * r] = (colour & 1) ? 0xFF : 0;
    tile[2 * r + 1] = (colour & 2) ? 0xFF : 0;
    tile[16 + 2 * r] = (colour & 4) ? 0xFF : 0;
    tile[17 + 2 * r] = (colour & 8) ? 0xFF : 0;
  }
  return tile;
}

std::uint8_t PixelAt(const SpritePixels& pixels, int x, int y) { return pixels[y * 64 + x]; }

// Planes worked out by hand. Row 0: one plane per column, so columns 0..3 are colours
// 1, 2, 4, 8. Row 1: column 4 is in all four planes (15), column 5 only in plane 1 (2),
// column 6 only in plane 0 (1), column 7 only in plane 2 (4). Row 7: column 7 is in
// planes 0 and 3 (9). Everything else is 0.
std::vector<std::uint8_t> HandTile() {
  std::vector<std::uint8_t> tile(32, 0);
  tile[0] = 0x80, tile[1] = 0x40, tile[16] = 0x20, tile[17] = 0x10;  // row 0
  tile[2] = 0x0A, tile[3] = 0x0C, tile[18] = 0x09, tile[19] = 0x08;  // row 1
  tile[14] = 0x01, tile[31] = 0x01;                                  // row 7
  return tile;
}

int HandTileColour(int column, int row) {
  if (row == 0 && column < 4) return 1 << column;
  if (row == 1 && column >= 4) return std::vector<int>{15, 2, 1, 4}[column - 4];
  if (row == 7 && column == 7) return 9;
  return 0;
}

TEST(DecodeTile, ReadsTheFourBitPlanesIntoItsBlockWithThePaletteOffset) {
  TempDir dir;
  RomStream stream;
  ASSERT_TRUE(stream.Open(RomFixture(64).PutBytes(32, HandTile()).WriteTo(dir.File("tile.smc"))));
  for (int palette = 0; palette <= 4; ++palette) {
    SCOPED_TRACE("palette " + std::to_string(palette));
    SpritePixels pixels;
    pixels.fill(0xEE);
    DecodeTile(stream, 32, 8, 16, palette, pixels);
    for (int y = 0; y < 80; ++y) {
      for (int x = 0; x < 64; ++x) {
        const bool inBlock = x >= 8 && x < 16 && y >= 16 && y < 24;
        int expected = 0xEE;
        if (inBlock) {
          const int colour = HandTileColour(x - 8, y - 16);
          expected = colour == 0 ? 0 : palette * 16 + colour;
        }
        ASSERT_EQ(PixelAt(pixels, x, y), expected) << "at " << x << ", " << y;
      }
    }
  }
}

TEST(DecodeTile, EncodeTileGivesBackTheBytesItDecoded) {
  TempDir dir;
  RomStream stream;
  ASSERT_TRUE(stream.Open(RomFixture(32).PutBytes(0, HandTile()).WriteTo(dir.File("tile.smc"))));
  SpritePixels pixels{};
  DecodeTile(stream, 0, 24, 40, 3, pixels);
  const TileBytes encoded = EncodeTile(pixels, 24, 40);
  EXPECT_EQ(std::vector<std::uint8_t>(encoded.begin(), encoded.end()), HandTile());
}

TEST(DecodeTile, AllBitsSetGiveColourFifteenAndATilePastTheEndReadsSo) {
  TempDir dir;
  RomStream stream;
  ASSERT_TRUE(stream.Open(RomFixture(32).PutBytes(0, SolidTile(15)).WriteTo(dir.File("t.smc"))));
  struct Case {
    std::uint32_t offset;
    int palette;
    int expected;
  };
  // Offset 0 holds 0xFF bytes; offset 1000 lies wholly past the end of the 32-byte file.
  for (const Case& c : {Case{0, 0, 15}, Case{0, 4, 79}, Case{1000, 2, 47}, Case{1000, 4, 79}}) {
    SpritePixels pixels{};
    DecodeTile(stream, c.offset, 0, 0, c.palette, pixels);
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) ASSERT_EQ(PixelAt(pixels, x, y), c.expected);
    }
  }
}

TEST(DecodeTile, DropsPixelsThatFallOutsideTheBuffer) {
  TempDir dir;
  RomStream stream;
  ASSERT_TRUE(stream.Open(RomFixture(32).PutBytes(0, SolidTile(1)).WriteTo(dir.File("t.smc"))));
  SpritePixels pixels{};
  DecodeTile(stream, 0, 60, 76, 0, pixels);    // only its top-left 4 x 4 lies inside
  DecodeTile(stream, 0, -4, -4, 0, pixels);    // only its bottom-right 4 x 4 lies inside
  DecodeTile(stream, 0, 500, 900, 0, pixels);  // nothing lies inside
  int coloured = 0;
  for (std::uint8_t p : pixels) coloured += p != 0;
  EXPECT_EQ(coloured, 32);
  EXPECT_EQ(PixelAt(pixels, 63, 79), 1);
  EXPECT_EQ(PixelAt(pixels, 60, 76), 1);
  EXPECT_EQ(PixelAt(pixels, 0, 0), 1);
  EXPECT_EQ(PixelAt(pixels, 3, 3), 1);
}

// Where a picture lies and how it looks, as the game's sprite data sets it out.
struct PictureCase {
  int index;
  std::uint32_t fileOffset;
  int width;
  int height;
  int palette;
};

// Writes tiles of solid colours 1, 2, ... 15, 1, ... in ROM order at the picture's
// offset, with 0xFF bytes just before and after it, so reading the wrong bytes shows.
RomFixture PictureFixture(const PictureCase& c) {
  RomFixture rom(kSpriteRomSize);
  rom.PutBytes(c.fileOffset - 576, std::vector<std::uint8_t>(576, 0xFF));
  const int tiles = c.width * c.height;
  for (int t = 0; t < tiles; ++t) rom.PutBytes(c.fileOffset + 32 * t, SolidTile(t % 15 + 1));
  rom.PutBytes(c.fileOffset + 32 * tiles, std::vector<std::uint8_t>(64, 0xFF));
  return rom;
}

TEST(DecodeSprite, DecodesWholePicturesTileByTileRowByRow) {
  const PictureCase cases[] = {
      {0, 0x110200, 4, 6, 0},     // first entry
      {18, 0x114A00, 8, 10, 2},   // the largest, filling the whole buffer
      {40, 0x118400, 4, 4, 4},    // palette 4
      {104, 0x11D700, 2, 3, 0},   // the most shown picture
      {106, 0x11DA00, 6, 1, 0},   // one row of tiles
      {107, 0x11DD00, 6, 4, 0},   // starts 576 bytes after the end of 106
      {354, 0x130180, 2, 2, 0},   // a smallest one
      {511, 0x137700, 2, 3, 4},   // first of a run
      {1100, 0x153100, 2, 3, 0},  // starts 576 bytes after the end of 1099
      {1101, 0x1531C0, 2, 3, 2}, {1143, 0x154740, 2, 2, 0},  // last entry
  };
  TempDir dir;
  for (const PictureCase& c : cases) {
    SCOPED_TRACE("entry " + std::to_string(c.index));
    RomImage image;
    RomStream& stream = image.stream;
    ASSERT_TRUE(stream.Open(PictureFixture(c).WriteTo(dir.File("pic.smc"))));
    SpritePixels pixels;
    pixels.fill(0xEE);
    const SpriteSize size = DecodeSprite(image, c.index, pixels);
    EXPECT_EQ(size.width, c.width);
    EXPECT_EQ(size.height, c.height);
    for (int y = 0; y < 80; ++y) {
      for (int x = 0; x < 64; ++x) {
        int expected = 0;
        if (x < 8 * c.width && y < 8 * c.height) {
          const int tile = (y / 8) * c.width + x / 8;
          expected = c.palette * 16 + tile % 15 + 1;
        }
        ASSERT_EQ(PixelAt(pixels, x, y), expected) << "at " << x << ", " << y;
      }
    }
  }
}

TEST(DecodeSprite, ASmallerPictureLeavesNoTraceOfTheLargerOneBefore) {
  TempDir dir;
  RomImage image;
  RomStream& stream = image.stream;
  ASSERT_TRUE(stream.Open(RomFixture(kSpriteRomSize, 0xFF).WriteTo(dir.File("ff.smc"))));
  SpritePixels reused;
  DecodeSprite(image, 18, reused);
  DecodeSprite(image, 354, reused);
  SpritePixels fresh;
  DecodeSprite(image, 354, fresh);
  EXPECT_EQ(reused, fresh);
  EXPECT_EQ(PixelAt(reused, 15, 15), 15);
  EXPECT_EQ(PixelAt(reused, 16, 0), 0);
  EXPECT_EQ(PixelAt(reused, 0, 16), 0);
}

TEST(DecodeSprite, BytesPastTheEndOfAShortFileReadAs255) {
  // The file ends 40 bytes into entry 106 (6 x 1 tiles at 0x11DA00): tile 0 is whole
  // (zeros), tile 1 has only its first 8 bytes (planes 0 and 1 of rows 0..3), the rest
  // of it and tiles 2..5 lie past the end.
  TempDir dir;
  RomImage image;
  RomStream& stream = image.stream;
  ASSERT_TRUE(stream.Open(RomFixture(0x11DA00 + 40).WriteTo(dir.File("short.smc"))));
  SpritePixels pixels;
  const SpriteSize size = DecodeSprite(image, 106, pixels);
  EXPECT_EQ(size.width, 6);
  EXPECT_EQ(size.height, 1);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 64; ++x) {
      int expected = 15;                             // tiles 2..5, and rows 4..7 of tile 1
      if (x < 8 || x >= 48) expected = 0;            // tile 0, and beyond the picture
      if (x >= 8 && x < 16 && y < 4) expected = 12;  // tile 1 rows 0..3: planes 2 and 3
      ASSERT_EQ(PixelAt(pixels, x, y), expected) << "at " << x << ", " << y;
    }
  }
}

TEST(DecodeSprite, AnIndexOutsideTheTableGivesAClearBufferAndNoSize) {
  TempDir dir;
  RomImage image;
  RomStream& stream = image.stream;
  ASSERT_TRUE(stream.Open(RomFixture(64, 0xFF).WriteTo(dir.File("ff.smc"))));
  for (int index : {-1, 1144, 100000}) {
    SpritePixels pixels;
    pixels.fill(0xEE);
    const SpriteSize size = DecodeSprite(image, index, pixels);
    EXPECT_EQ(size.width, 0);
    EXPECT_EQ(size.height, 0);
    EXPECT_EQ(pixels, SpritePixels{});
  }
}

}  // namespace
}  // namespace tobrel
