#include "core/gfx/tile_encoder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/gfx/tile_decoder.h"

namespace tobrel {
namespace {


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
