/*
 * Pins fixed sprite data to known values: where sampled pictures lie, their size and palette,
 * which picture an overworld number shows, and the colours behind the palettes. The tables chain
 * together: a sprite number gives an entry of SpriteTable, whose palette picks sixteen slots of
 * SpriteColourTable. The tests share no state and open no file.
 */
#include "core/gfx/sprite_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/gfx/sprite_colours.h"

namespace tobrel {
namespace {

TEST(SpriteTable, EntriesAtRunBoundariesHaveTheirOffsetSizeAndPalette) {
  struct Case {
    int index;
    std::uint32_t fileOffset;
    int width;
    int height;
    int palette;
  };
  // Sizes count tiles of 32 bytes. Entry 18 is 8 x 10, so it takes 2560 bytes (0xA00) and entry 19
  // starts at 0x114A00 + 0xA00 = 0x115400. Neighbours need not touch: entry 106 takes 0xC0 bytes,
  // yet entry 107 starts 0x300 after it, so offsets can't be derived from sizes alone.
  const Case cases[] = {
      {0, 0x110200, 4, 6, 0},    {7, 0x111700, 4, 6, 0},    {8, 0x111A00, 8, 6, 0},
      {13, 0x113800, 8, 6, 1},   {18, 0x114A00, 8, 10, 2},  {19, 0x115400, 8, 8, 2},
      {104, 0x11D700, 2, 3, 0},  {105, 0x11D7C0, 6, 3, 0},  {106, 0x11DA00, 6, 1, 0},
      {107, 0x11DD00, 6, 4, 0},  {108, 0x11E000, 6, 4, 0},  {183, 0x125700, 4, 4, 4},
      {354, 0x130180, 2, 2, 0},  {510, 0x137640, 2, 3, 0},  {511, 0x137700, 2, 3, 4},
      {803, 0x145E00, 4, 5, 2},  {865, 0x148E80, 3, 5, 0},  {866, 0x149060, 2, 6, 2},
      {1099, 0x152E00, 2, 3, 0}, {1100, 0x153100, 2, 3, 0}, {1101, 0x1531C0, 2, 3, 2},
      {1133, 0x154240, 2, 2, 0}, {1143, 0x154740, 2, 2, 0},
  };
  static_assert(SpriteTable.size() == 1144);
  for (const Case& c : cases) {
    SCOPED_TRACE("entry " + std::to_string(c.index));
    const SpriteEntry& entry = SpriteTable[c.index];
    EXPECT_EQ(entry.fileOffset, c.fileOffset);
    EXPECT_EQ(entry.width, c.width);
    EXPECT_EQ(entry.height, c.height);
    EXPECT_EQ(entry.palette, c.palette);
  }
}

TEST(SpriteTable, UsesOnlyTheKnownSizesAndPalettes) {
  std::set<int> widths, heights, palettes;
  for (const SpriteEntry& entry : SpriteTable) {
    widths.insert(entry.width);
    heights.insert(entry.height);
    palettes.insert(entry.palette);
  }
  // Set equality works both ways: a new size fails, and so does a listed one that no entry uses.
  EXPECT_EQ(widths, (std::set<int>{2, 3, 4, 6, 8}));
  EXPECT_EQ(heights, (std::set<int>{1, 2, 3, 4, 5, 6, 8, 10}));
  EXPECT_EQ(palettes, (std::set<int>{0, 1, 2, 3, 4}));
}

TEST(OverworldSpriteMap, MapsSpriteNumbersToPictures) {
  struct Case {
    int number;
    int entry;
  };
  for (const Case& c :
       {Case{0, 104}, Case{7, 0}, Case{15, 1040}, Case{16, 1096}, Case{41, 18}, Case{42, 1100},
        Case{312, 40}, Case{377, 107}, Case{431, 354}, Case{447, 163}, Case{463, 873}}) {
    EXPECT_EQ(OverworldSpriteEntry(c.number), c.entry) << "number " << c.number;
  }
  std::set<int> showingEntry104;
  std::set<std::uint32_t> used;
  for (int n = 0; n < kOverworldSpriteCount; ++n) {
    if (OverworldSpriteMap[n] == 104) showingEntry104.insert(n);
    used.insert(OverworldSpriteMap[n]);
  }
  EXPECT_EQ(showingEntry104, (std::set<int>{0, 103, 104, 106, 381, 439, 440, 441, 456}));
  // Numbers share pictures, as the nine above do, so there are fewer distinct entries than
  // numbers.
  EXPECT_EQ(used.size(), 422u);
}

TEST(OverworldSpriteMap, NumbersOutsideTheMapHaveNoPicture) {
  for (int number : {-1, 464, 65535}) EXPECT_EQ(OverworldSpriteEntry(number), -1);
}

TEST(SpriteColourTable, HoldsFivePalettesWithBlackAsColourZero) {
  struct Case {
    int slot;
    std::uint32_t rgb;
  };
  // A slot is palette * 16 + colour: 48 + 7 is colour 7 of palette 3, and 79 is the last colour of
  // palette 4.
  for (const Case& c : {Case{1, 0xF0F0F0}, Case{15, 0x302020}, Case{16 + 4, 0x98782C},
                        Case{32 + 12, 0xA088F0}, Case{48 + 7, 0x00B080}, Case{48 + 13, 0xC8C8C8},
                        Case{64 + 1, 0x6080F8}, Case{79, 0x500078}, Case{80, 0}, Case{255, 0}}) {
    EXPECT_EQ(SpriteColourTable[c.slot], c.rgb) << "slot " << c.slot;
  }
  for (int palette = 0; palette < 5; ++palette) EXPECT_EQ(SpriteColourTable[palette * 16], 0u);
}

}  // namespace
}  // namespace tobrel
