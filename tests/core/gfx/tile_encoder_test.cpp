#include "core/gfx/tile_encoder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/gfx/sprite_table.h"
#include "core/gfx/tile_decoder.h"
#include "support/rom_fixture.h"
#include "support/test_step.h"
#include "support/table_offsets.h"

namespace tobrel {
namespace {

using testing::kSpriteRomSize;
using testing::ReadFileBytes;
using testing::RomFixture;
using testing::TempDir;

// A random picture over the entry's area in the entry's palette, as DecodeSprite gives
// it: 0 for transparent, palette * 16 + colour otherwise, 0 outside the picture.
SpritePixels RandomPicture(int spriteIndex, unsigned seed) {
  const SpriteEntry& entry = SpriteTable[spriteIndex];
  std::mt19937 random(seed);
  SpritePixels pixels{};
  for (int y = 0; y < 8 * entry.height; ++y) {
    for (int x = 0; x < 8 * entry.width; ++x) {
      const int colour = static_cast<int>(random() % 16);
      pixels[y * 64 + x] = colour == 0 ? 0 : static_cast<std::uint8_t>(entry.palette * 16 + colour);
    }
  }
  return pixels;
}

TEST(PlaceSpritePicture, DecodingAPlacedPictureGivesItBack) {
  TempDir dir;
  for (int index : {18, 40, 106, 107, 354, 1100, 1143}) {
    SCOPED_TRACE("entry " + std::to_string(index));
    const SpritePixels picture = RandomPicture(index, static_cast<unsigned>(index));
    std::vector<std::uint8_t> image(kSpriteRomSize, 0xAA);
    ASSERT_TRUE(PlaceSpritePicture(image, index, picture));

    // Only the entry's own bytes change.
    const SpriteEntry& entry = SpriteTable[index];
    const std::size_t begin = entry.fileOffset;
    const std::size_t end = begin + 32u * entry.width * entry.height;
    for (std::size_t i = 0; i < image.size(); ++i) {
      if (i < begin || i >= end) {
        ASSERT_EQ(image[i], 0xAA) << "byte " << i;
      }
    }

    testing::WriteFileBytes(dir.File("placed.smc"), image);
    RomImage placed;
    ASSERT_TRUE(placed.stream.Open(dir.File("placed.smc")));
    SpritePixels decoded;
    DecodeSprite(placed, index, decoded);
    EXPECT_EQ(decoded, picture);
  }
}

TEST(PlaceSpritePicture, WritesThroughTheStreamTheSameBytesAsInMemory) {
  TempDir dir;
  const SpritePixels picture = RandomPicture(0, 7);
  std::vector<std::uint8_t> expected(kSpriteRomSize, 0x11);
  ASSERT_TRUE(PlaceSpritePicture(expected, 0, picture));

  const std::string path = RomFixture(kSpriteRomSize, 0x11).WriteTo(dir.File("rom.smc"));
  {
    RomStream stream;
    ASSERT_TRUE(stream.Open(path));
    testing::TestStep step(stream);
    stream.Seek(5);
    stream.ReadByte();  // the stream may be anywhere, just after a read
    EXPECT_TRUE(PlaceSpritePicture(stream, 0, picture));
  }
  EXPECT_EQ(ReadFileBytes(path), expected);
}

TEST(PlaceSpritePicture, RefusesBadIndexesAndImagesTooShortWithoutChangingThem) {
  TempDir dir;
  const SpritePixels picture = RandomPicture(1143, 3);
  // Entry 1143 ends at 0x1547C0: one byte short is too short.
  const std::size_t shortSize = 0x1547C0 - 1;

  std::vector<std::uint8_t> image(shortSize, 0x5A);
  EXPECT_FALSE(PlaceSpritePicture(image, 1143, picture));
  EXPECT_FALSE(PlaceSpritePicture(image, -1, picture));
  EXPECT_FALSE(PlaceSpritePicture(image, 1144, picture));
  EXPECT_EQ(image, std::vector<std::uint8_t>(shortSize, 0x5A));
  std::vector<std::uint8_t> empty;
  EXPECT_FALSE(PlaceSpritePicture(empty, 0, picture));

  const std::string path = RomFixture(shortSize, 0x5A).WriteTo(dir.File("short.smc"));
  {
    RomStream stream;
    ASSERT_TRUE(stream.Open(path));
    testing::TestStep step(stream);
    EXPECT_FALSE(PlaceSpritePicture(stream, 1143, picture));
    EXPECT_FALSE(PlaceSpritePicture(stream, 1144, picture));
    EXPECT_EQ(stream.WriteFailureCount(), 0);
  }
  EXPECT_EQ(ReadFileBytes(path), std::vector<std::uint8_t>(shortSize, 0x5A));
}

TEST(PlaceSpritePicture, ReportsAFailedWrite) {
  TempDir dir;
  const std::string path = RomFixture(kSpriteRomSize).WriteTo(dir.File("rom.smc"));
  RomStream stream;
  ASSERT_TRUE(stream.Open(path));
  testing::WritesFail writesFail;
  testing::TestStep step(stream);
  EXPECT_FALSE(PlaceSpritePicture(stream, 0, RandomPicture(0, 1)));
  EXPECT_TRUE(stream.HasWriteError());
}

TEST(EncodeTile, TakesEachColourFromTheLowFourBits) {
  SpritePixels plain{}, decoded{};
  plain[0] = 5, plain[7] = 15, plain[64 + 1] = 1;
  decoded[0] = 3 * 16 + 5, decoded[7] = 4 * 16 + 15, decoded[64 + 1] = 16 + 1;
  EXPECT_EQ(EncodeTile(plain, 0, 0), EncodeTile(decoded, 0, 0));
  const TileBytes bytes = EncodeTile(plain, 0, 0);
  EXPECT_EQ(bytes[0], 0x81);   // row 0, plane 0: columns 0 and 7
  EXPECT_EQ(bytes[1], 0x01);   // row 0, plane 1: column 7
  EXPECT_EQ(bytes[16], 0x81);  // row 0, plane 2: columns 0 and 7
  EXPECT_EQ(bytes[17], 0x01);  // row 0, plane 3: column 7
  EXPECT_EQ(bytes[2], 0x40);   // row 1, plane 0: column 1
}

}  // namespace
}  // namespace tobrel
