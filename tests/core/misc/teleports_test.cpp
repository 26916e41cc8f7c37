/*
 * Exercises reading and writing of the teleport table against ROM images built in memory or in a
 * temporary folder. ReadTeleports fills a table of records, and each writer changes one field in
 * both the stream and its record. The tests compare raw bytes, records and the set of changed
 * offsets, so a write that strays outside its field shows up.
 */
#include "core/misc/teleports.h"

#include <gtest/gtest.h>

#include "core/misc/misc_test_support.h"
#include "core/rom/game_string.h"
#include "support/table_offsets.h"

namespace tobrel {
namespace {

using testing::OpenFixture;
using testing::RomFixture;
using testing::TeleportAt;
using testing::TempDir;
using testing::ZeroRom;

TEST(Teleports, ReadsNameAndCoordinatesAndSkipsTheTwoBytesBetween) {
  RomFixture fixture(0);
  fixture.PutGameString(TeleportAt(0), "Onett", 25)
      .PutBytes(TeleportAt(0) + 25, {0xAA, 0xBB})
      .Put16(TeleportAt(0) + 27, 0x1234)
      .Put16(TeleportAt(0) + 29, 0xFEDC)
      .PutGameString(TeleportAt(15), std::string(25, 'W'), 25)
      .Put16(TeleportAt(15) + 27, 1)
      .Put16(TeleportAt(15) + 29, 65535);
  OpenFixture rom(fixture);
  TeleportTable table;
  ReadTeleports(rom.Image(), table);

  for (int i = 0; i < kTeleportCount; ++i) {
    EXPECT_EQ(table[static_cast<std::size_t>(i)].fileOffset, TeleportAt(i));
  }
  EXPECT_EQ(GameText(table[0].name), "Onett");
  EXPECT_EQ(table[0].x, 0x1234);
  EXPECT_EQ(table[0].y, 0xFEDC);
  EXPECT_EQ(GameText(table[15].name), std::string(25, 'W'));
  EXPECT_EQ(table[15].x, 1);
  EXPECT_EQ(table[15].y, 65535);
}

// Coordinates are little-endian and cut to 16 bits: 70000 is 0x11170, so 0x1170 (4464) is kept and
// stored as 0x70, 0x11. The record must hold the cut value, not the argument.
TEST(Teleports, CoordinateWritersStoreTheLow16Bits) {
  struct Case {
    std::int32_t value;
    std::uint8_t low;
    std::uint8_t high;
    std::uint16_t kept;
  };
  const Case cases[] = {
      {258, 0x02, 0x01, 258},    {65535, 0xFF, 0xFF, 65535}, {-1, 0xFF, 0xFF, 65535},
      {70000, 0x70, 0x11, 4464}, {0, 0x00, 0x00, 0},
  };
  OpenFixture rom(RomFixture(TeleportAt(16), 0xEE));
  TeleportTable table;
  ReadTeleports(rom.Image(), table);
  for (const Case& c : cases) {
    WriteTeleportX(table[2], rom.Stream(), c.value);
    WriteTeleportY(table[2], rom.Stream(), c.value);
    EXPECT_EQ(rom.Now(TeleportAt(2) + 27, 4), (std::vector<std::uint8_t>{c.low, c.high, c.low, c.high}))
        << c.value;
    EXPECT_EQ(table[2].x, c.kept);
    EXPECT_EQ(table[2].y, c.kept);
  }
  WriteTeleportName(table[2], rom.Stream(), "Twoson");
  EXPECT_EQ(GameText(table[2].name), "Twoson");
  EXPECT_EQ(rom.Now(TeleportAt(2), 25), testing::StoredText("Twoson", 25));

  // Only entry 2's name and coordinates changed; its bytes 25 and 26 did not.
  for (std::uint32_t offset : testing::ChangedOffsets(rom.Before(), rom.Now())) {
    // The subtraction is unsigned, so an offset before entry 2 wraps to a huge number and can't
    // pass as a position inside its 31 bytes.
    std::uint32_t inEntry = offset - TeleportAt(2);
    EXPECT_TRUE(offset >= TeleportAt(2) && inEntry < 31 && inEntry != 25 && inEntry != 26) << offset;
  }
}

// The record starts with x = 7 and the file holds zeros. Ending at 0, neither 7 nor 300, proves
// that the field is read back after the refusal.
TEST(Teleports, ARefusedWriteLeavesWhatTheFileGivesBack) {
  TeleportRecord record;
  record.fileOffset = TeleportAt(0);
  record.x = 7;
  TempDir dir;
  std::string path = ZeroRom(dir);
  RomStream full;  // no step is open, so every write is refused
  ASSERT_TRUE(full.Open(path));
  WriteTeleportX(record, full, 300);
  EXPECT_TRUE(full.HasWriteError());
  EXPECT_EQ(record.x, 0);
}

}  // namespace
}  // namespace tobrel
