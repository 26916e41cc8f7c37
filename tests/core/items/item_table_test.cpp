/*
 * Checks the item table code against small ROM images built in temporary files. The reading tests
 * place known bytes at entry offsets and compare the decoded records. The writing tests open a
 * file, read the table, change a field inside a test step, then compare both the record and the
 * complete file with what they expect. The last tests cover the list texts and the order in which
 * a loaded ROM leaves its items. Writes need an open step, and that step has to end before the
 * file's bytes are compared.
 */
#include "core/items/item_table.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/session/rom_session.h"
#include "support/recording_feedback.h"
#include "support/rom_fixture.h"
#include "support/test_step.h"
#include "support/table_offsets.h"

namespace tobrel {
namespace {

using testing::ItemEntryAt;
using testing::kItemTableEnd;
using testing::ReadFileBytes;
using testing::RecordingFeedback;
using testing::RomFixture;
using testing::TempDir;
using testing::ZeroRom;

// An image that ends right after the item table.

ItemTable ReadTable(const std::string& path) {
  RomImage image;
  RomStream& stream = image.stream;
  // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that returns
  // a value. If the open fails, the test is marked failed but still goes on to read.
  EXPECT_TRUE(stream.Open(path));
  ItemTable table;
  ReadItemTable(image, table);
  return table;
}

TEST(ReadItemTable, ReadsEveryFieldOfAnEntry) {
  TempDir dir;
  RomFixture rom = RomFixture(kItemTableEnd);
  // Fields are placed by their distance from the entry's start: the name takes bytes 0 to 24, the
  // type 25, the cost 26 and 27, and the description address 35 to 38. Nearly every field gets its
  // own value, so a reader that mixes up two offsets fails.
  std::uint32_t at = ItemEntryAt(5);
  rom.PutGameString(at, "Cookie", 25)
      .Put8(at + 25, 3)
      .Put16(at + 26, 0x1234)
      .Put8(at + 28, 0x8F)
      .Put16(at + 29, 318)
      .Put8(at + 31, 0xFB)
      .Put8(at + 32, 7)
      .Put8(at + 33, 0xC8)
      .Put8(at + 34, 9)
      .Put32(at + 35, 0x00C7A1B2)
      .Put32(ItemEntryAt(253) + 35, 0xC8000001)
      .Put32(ItemEntryAt(254) + 35, 0xC9000002);  // the store table: no item
  ItemTable table = ReadTable(rom.WriteTo(dir.File("rom.smc")));

  const ItemRecord& r = table[5];
  EXPECT_EQ(r.name, "Cookie");
  EXPECT_EQ(r.type, 3);
  EXPECT_EQ(r.cost, 0x1234);
  // Ownership is unsigned, so 0x8F stays 143. Strength and extra power are signed bytes: 0xFB is
  // 251 - 256 = -5, and 0xC8 is 200 - 256 = -56.
  EXPECT_EQ(r.ownership, 0x8F);
  EXPECT_EQ(r.effect, 318);
  EXPECT_EQ(r.strength, -5);
  EXPECT_EQ(r.epIncrease, 7);
  EXPECT_EQ(r.extraPower, -56);
  EXPECT_EQ(r.specialProperty, 9);
  EXPECT_EQ(r.descAddress, 0x00C7A1B2u);

  for (int i = 0; i < kItemCount; ++i) {
    // Straight after reading, the position, the index and the file offset agree. Later code may
    // sort the records, so each one has to carry its own number and offset.
    EXPECT_EQ(table[static_cast<std::size_t>(i)].index, i);
    EXPECT_EQ(table[static_cast<std::size_t>(i)].romOffset, ItemEntryAt(i));
  }
  // Items 0 to 253; the bytes after them are the game's store table.
  ASSERT_EQ(table.size(), 254u);
  // The last item's offset is given as a plain number, so a mistake in the helper that computes
  // entry offsets can't hide behind itself.
  EXPECT_EQ(table[253].romOffset, 1407115u);
  EXPECT_EQ(table[253].descAddress, 0xC8000001u);
}

TEST(ReadItemTable, DecodesNamesUpToTheFirstZeroCharacter) {
  struct Case {
    std::vector<std::uint8_t> stored;
    std::string name;
  };
  // A stored byte decodes as its value minus 48: 113 gives 65, which is 'A'. Both a 0 byte and a
  // byte of 48 end the name, and what follows is dropped. A name filling all 25 bytes has no end
  // mark and must stop at the field's width. The subtraction wraps: 250 gives 202 (0xCA) and 47
  // gives 255 (0xFF).
  const std::vector<Case> cases = {
      {{113, 114, 0, 115}, "AB"},
      {{113, 48, 114}, "A"},  // 48 decodes to character 0
      {std::vector<std::uint8_t>(25, 113), std::string(25, 'A')},
      {{250, 47}, "\xCA\xFF"},  // every byte decodes on its own, mod 256
  };
  TempDir dir;
  RomFixture rom = RomFixture(kItemTableEnd);
  for (std::size_t i = 0; i < cases.size(); ++i) rom.PutBytes(ItemEntryAt(static_cast<int>(i)), cases[i].stored);
  ItemTable table = ReadTable(rom.WriteTo(dir.File("rom.smc")));
  for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(table[i].name, cases[i].name) << i;
}

TEST(ReadItemTable, AShortImageReadsTheMissingBytesAs255) {
  TempDir dir;
  // The image stops in the middle of entry 1's cost.
  RomFixture rom(ItemEntryAt(1) + 27);
  rom.PutGameString(ItemEntryAt(1), "Bat", 25).Put8(ItemEntryAt(1) + 26, 0x10);
  ItemTable table = ReadTable(rom.WriteTo(dir.File("short.smc")));
  EXPECT_EQ(table[1].name, "Bat");
  // The low byte 0x10 comes from the file and the absent high byte reads as 0xFF, which makes
  // 0xFF10. The signed strength byte 0xFF becomes -1.
  EXPECT_EQ(table[1].cost, 0xFF10);
  EXPECT_EQ(table[1].strength, -1);
  EXPECT_EQ(table[1].descAddress, 0xFFFFFFFFu);
  // An entry wholly past the end still gets a record. Its name is 25 characters of 255 - 48 = 207
  // (0xCF), and its index is still set.
  EXPECT_EQ(table[200].name, std::string(25, '\xCF'));
  EXPECT_EQ(table[200].index, 200);
}

// One writer call and its expected outcome. `field` is the offset inside the entry, `bytes` are
// what the file must hold there, and `stored` reads the record's field back, widened to 64 bits so
// that signed and unsigned fields compare with `expected` in one type.
struct WriterCase {
  const char* what;
  std::function<void(ItemRecord&, RomStream&)> write;
  std::uint32_t field;
  std::vector<std::uint8_t> bytes;
  std::function<std::int64_t(const ItemRecord&)> stored;
  std::int64_t expected;
};

TEST(ItemFieldWriters, WriteOnlyTheirBytesLowByteFirstAndKeepWhatTheFileHolds) {
  // Values too wide for their field lose their high bits, and the record must show the shortened
  // value, not the one passed in. 300 - 256 = 44 (0x2C), 256 becomes 0, and 200 is stored as 0xC8,
  // which a signed byte reads as -56. For -1 the low two bytes are 0xFF 0xFF, so the cost is
  // 65535.
  const std::vector<WriterCase> cases = {
      {"cost", [](auto& r, auto& s) { WriteItemCost(r, s, 65525); }, 26, {0xF5, 0xFF},
       [](const ItemRecord& r) { return r.cost; }, 65525},
      {"cost -1", [](auto& r, auto& s) { WriteItemCost(r, s, static_cast<std::uint32_t>(-1)); }, 26,
       {0xFF, 0xFF}, [](const ItemRecord& r) { return r.cost; }, 65535},
      {"type 256", [](auto& r, auto& s) { WriteItemType(r, s, 256); }, 25, {0x00},
       [](const ItemRecord& r) { return r.type; }, 0},
      {"ownership", [](auto& r, auto& s) { WriteItemOwnership(r, s, 0x60); }, 28, {0x60},
       [](const ItemRecord& r) { return r.ownership; }, 0x60},
      {"effect", [](auto& r, auto& s) { WriteItemEffect(r, s, 318); }, 29, {0x3E, 0x01},
       [](const ItemRecord& r) { return r.effect; }, 318},
      {"strength", [](auto& r, auto& s) { WriteItemStrength(r, s, -5); }, 31, {0xFB},
       [](const ItemRecord& r) { return r.strength; }, -5},
      {"ep increase 300", [](auto& r, auto& s) { WriteItemEpIncrease(r, s, 300); }, 32, {0x2C},
       [](const ItemRecord& r) { return r.epIncrease; }, 44},
      {"extra power 200", [](auto& r, auto& s) { WriteItemExtraPower(r, s, 200); }, 33, {0xC8},
       [](const ItemRecord& r) { return r.extraPower; }, -56},
      {"special", [](auto& r, auto& s) { WriteItemSpecial(r, s, 9); }, 34, {0x09},
       [](const ItemRecord& r) { return r.specialProperty; }, 9},
      {"desc address", [](auto& r, auto& s) { WriteItemDescAddress(r, s, 0xC80000); }, 35,
       {0x00, 0x00, 0xC8, 0x00}, [](const ItemRecord& r) { return r.descAddress; }, 0xC80000},
  };
  for (const WriterCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    // Entries 9 to 11 filled with 0xAA, so any stray byte shows.
    RomFixture rom = RomFixture(kItemTableEnd);
    rom.PutBytes(ItemEntryAt(9), std::vector<std::uint8_t>(3 * kItemEntrySize, 0xAA));
    std::string path = rom.WriteTo(dir.File("rom.smc"));
    // The expected file is the original image with just this field's bytes replaced in entry 10.
    // Comparing whole files then catches a write that is too wide or lands in another entry.
    std::vector<std::uint8_t> expected = rom.Bytes();
    for (std::size_t i = 0; i < c.bytes.size(); ++i) expected[ItemEntryAt(10) + c.field + i] = c.bytes[i];

    RomImage image;

    RomStream& stream = image.stream;
    ASSERT_TRUE(stream.Open(path));
    ItemTable table;
    ReadItemTable(image, table);
    {
      // The inner block ends the step before the stream is closed and the file is read back.
      testing::TestStep step(stream);
      c.write(table[10], stream);
    }
    stream.Close();
    EXPECT_EQ(c.stored(table[10]), c.expected);
    EXPECT_EQ(ReadFileBytes(path), expected);
  }
}

TEST(WriteItemName, WritesTheWholeFieldAndKeepsWhatTheFileHolds) {
  struct Case {
    std::string text;
    std::vector<std::uint8_t> bytes;  // then 0 bytes up to 25
    std::string name;
  };
  // Unlike the form edits of other tables, this writer may fill all 25 bytes and leave no closing
  // 0. In the last case 'B' does reach the file as 114, but the record reads "A" because the 0
  // before it ends the name. That literal is split in two since "\xD0B" would be taken as one hex
  // escape.
  const std::vector<Case> cases = {
      {"AB", {113, 114}, "AB"},
      {"", {}, ""},
      {std::string(30, 'A'), std::vector<std::uint8_t>(25, 113), std::string(25, 'A')},
      // Character 208 is stored as the byte 0, which ends the name in the file.
      {"A\xD0" "B", {113, 0, 114}, "A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TempDir dir;
    RomFixture rom = RomFixture(kItemTableEnd);
    // With 0xAA under the entry, the name's padding must show up as written zeros, while the bytes
    // from 25 on must stay 0xAA.
    rom.PutBytes(ItemEntryAt(3), std::vector<std::uint8_t>(kItemEntrySize, 0xAA));
    std::string path = rom.WriteTo(dir.File("rom.smc"));
    std::vector<std::uint8_t> expected = rom.Bytes();
    for (std::uint32_t i = 0; i < 25; ++i) expected[ItemEntryAt(3) + i] = i < c.bytes.size() ? c.bytes[i] : 0;

    RomImage image;

    RomStream& stream = image.stream;
    ASSERT_TRUE(stream.Open(path));
    ItemTable table;
    ReadItemTable(image, table);
    {
      testing::TestStep step(stream);
      WriteItemName(table[3], stream, c.text);
    }
    stream.Close();
    EXPECT_EQ(table[3].name, c.name);
    EXPECT_EQ(ReadFileBytes(path), expected);
  }
}

TEST(ItemFieldWriters, AFailedWriteLeavesTheRecordWithWhatTheFileHolds) {
  TempDir dir;
  std::string path = ZeroRom(dir);
  RomStream stream;
  ASSERT_TRUE(stream.Open(path));  // no step is open, so every write is refused; reads give 0
  ItemRecord record;
  // This record wasn't filled by the reader, so it needs its file offset set by hand.
  record.romOffset = kItemTableOffset;
  record.cost = 5;
  record.name = "Old";
  WriteItemCost(record, stream, 900);
  WriteItemName(record, stream, "New");
  // Neither the old 5 nor the requested 900: after a refused write the record is filled again from
  // the file, which holds zeros.
  EXPECT_EQ(record.cost, 0);
  EXPECT_EQ(record.name, "");
  EXPECT_TRUE(stream.HasWriteError());
}

TEST(ItemChoiceText, IsTheNameThenTheItemNumberInBrackets) {
  ItemTable table;
  table[0].name = "Cookie";
  // The number in brackets is the record's own index, not its position in the table, so position 0
  // shows 88. An empty name keeps the separator.
  table[0].index = 88;
  table[1].name = "";
  table[1].index = 0;
  table[2].name = "Franklin badge";
  table[2].index = 255;
  auto texts = ItemChoiceTexts(table);
  EXPECT_EQ(texts[0], "Cookie - [88]");
  EXPECT_EQ(texts[1], " - [0]");
  EXPECT_EQ(texts[2], "Franklin badge - [255]");
}

TEST(LoadRom, ReadsTheItemTableIntoTheCurrentItemOrder) {
  TempDir dir;
  RomFixture rom = RomFixture(kItemTableEnd);
  rom.EarthBound();
  for (int i = 0; i < kItemCount; ++i) rom.PutGameString(ItemEntryAt(i), "Item", 25).Put8(ItemEntryAt(i) + 25, 1);
  // Items 40 and 41 sit at opposite ends of both orders. By type, 0 comes before the common 1 and
  // 2 comes last; by name, "Apple" precedes "Item" and "Zebra" follows it. The same two records
  // therefore swap places between the loads.
  rom.PutGameString(ItemEntryAt(40), "Zebra", 25).Put8(ItemEntryAt(40) + 25, 0);
  rom.PutGameString(ItemEntryAt(41), "Apple", 25).Put8(ItemEntryAt(41) + 25, 2);
  std::string path = rom.WriteTo(dir.File("rom.smc"));

  Workspace workspace;
  RecordingFeedback feedback;
  workspace.itemListOrder = ListOrder::ByType;
  ASSERT_TRUE(LoadRom(workspace, path, feedback));
  EXPECT_EQ(workspace.items[0].index, 40);
  EXPECT_EQ(workspace.items[kItemCount - 1].index, 41);

  // The order is taken from the workspace at load time, so it must be set before LoadRom is
  // called.
  workspace.itemListOrder = ListOrder::ByName;
  ASSERT_TRUE(LoadRom(workspace, path, feedback));
  EXPECT_EQ(workspace.items[0].index, 41);
  EXPECT_EQ(workspace.items[kItemCount - 1].index, 40);
}

}  // namespace
}  // namespace tobrel
