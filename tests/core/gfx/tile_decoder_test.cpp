#include "core/gfx/tile_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/gfx/tile_encoder.h"
#include "support/rom_fixture.h"

namespace tobrel {
namespace {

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

}  // namespace
}  // namespace tobrel
