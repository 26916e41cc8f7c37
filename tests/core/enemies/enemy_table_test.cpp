/*
 * Pins the byte layout of an enemy entry from both sides: reading a ROM file into records, and
 * writing single fields back. The tests build an image with RomFixture, write it to a temporary
 * file, open that as a stream and read the table. The writer tests then change one record and
 * compare both the file's bytes and the record with what is expected. A write is accepted while a
 * step is open on the stream, and the file is compared after the step has ended.
 */
#include "core/enemies/enemy_table.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

#include "support/rom_fixture.h"
#include "support/test_step.h"

namespace tobrel {
namespace {

using testing::ReadFileBytes;
using testing::RomFixture;
using testing::TempDir;

// File position of entry i. The offsets in the tests count from here, so EntryAt(5) + 33 is the
// low byte of entry 5's HP.
constexpr std::uint32_t EntryAt(int i) { return kEnemyTableOffset + kEnemyEntrySize * static_cast<std::uint32_t>(i); }
// Just past the table: enough image for every reader and writer here.
constexpr std::size_t kImageSize = EntryAt(kEnemyCount) + 16;

// Uses EXPECT_TRUE because the ASSERT macros return without a value and so cannot stand in a
// function that returns a table. A failed open is therefore reported, but the read still runs.
EnemyTable ReadFrom(const std::string& path) {
  RomImage image;
  RomStream& stream = image.stream;
  EXPECT_TRUE(stream.Open(path));
  EnemyTable table;
  ReadEnemyTable(image, table);
  return table;
}

TEST(ReadEnemyTable, TakesEveryFieldFromItsBytes) {
  // Entry 3 holds its own offsets as bytes (name bytes included), so every field's
  // value shows which bytes it was assembled from.
  RomFixture rom(kImageSize);
  for (std::uint32_t k = 0; k < kEnemyEntrySize; ++k) rom.Put8(EntryAt(3) + k, static_cast<std::uint8_t>(k));
  TempDir dir;
  EnemyTable table = ReadFrom(rom.WriteTo(dir.File("rom.smc")));

  for (int i : {0, 3, 229}) {
    EXPECT_EQ(table[i].index, i);
    EXPECT_EQ(table[i].romOffset, EntryAt(i));
  }
  // A literal position, because EntryAt uses the same constants as the code under test and would
  // follow them if they were wrong.
  EXPECT_EQ(table[229].romOffset, 1436669u);

  const EnemyRecord& r = table[3];
  // Expected little-endian values when each byte equals its offset: word(28) is 28 | 29 << 8 =
  // 0x1D1C, and dword(37) is 0x28272625. Swapped bytes or a field read one byte off give a
  // different number.
  auto word = [](std::uint32_t at) { return at | (at + 1) << 8; };
  auto dword = [&](std::uint32_t at) { return word(at) | word(at + 2) << 16; };
  EXPECT_EQ(r.theFlag, 0);
  std::string name;
  // Decoding subtracts 48 and wraps, so byte 1 becomes 0xD1. None of the bytes 1 to 25 is 0 or 48,
  // the two values that would end the name early.
  for (int b = 1; b <= 25; ++b) name.push_back(static_cast<char>(b - 48));
  EXPECT_EQ(r.name, name);  // 25 non-zero bytes: a name of full width
  // Type lies after gender in the entry, at 27 and 26, although the record's checks name it first.
  // Likewise runFlag, checked further down, sits at 32 between the outside picture and the HP.
  EXPECT_EQ(r.type, 27);
  EXPECT_EQ(r.gender, 26);
  EXPECT_EQ(r.battleSprite, word(28));
  EXPECT_EQ(r.outsidePicture, word(30));
  EXPECT_EQ(r.hp, word(33));
  EXPECT_EQ(r.pp, word(35));
  EXPECT_EQ(r.experience, dword(37));
  EXPECT_EQ(r.money, word(41));
  EXPECT_EQ(r.runFlag, 32);
  EXPECT_EQ(r.movement, word(43));
  EXPECT_EQ(r.startText, dword(45));
  EXPECT_EQ(r.deathText, dword(49));
  EXPECT_EQ(r.palette, 53);
  EXPECT_EQ(r.level, 54);
  EXPECT_EQ(r.music, 55);
  EXPECT_EQ(r.offense, word(56));
  EXPECT_EQ(r.defense, word(58));
  EXPECT_EQ(r.speed, 60);
  EXPECT_EQ(r.guts, 61);
  EXPECT_EQ(r.luck, 62);
  EXPECT_EQ(r.fireVulnerability, 63);
  EXPECT_EQ(r.freezeVulnerability, 64);
  EXPECT_EQ(r.flashVulnerability, 65);
  EXPECT_EQ(r.paralysisVulnerability, 66);
  EXPECT_EQ(r.hypnosisVulnerability, 67);
  EXPECT_EQ(r.missRate, 68);
  EXPECT_EQ(r.actionOrder, 69);
  // The casts are needed because word yields 32 bits, and brace initialisation refuses to narrow
  // that to 16-bit elements.
  EXPECT_EQ(r.actions, (std::array<std::uint16_t, 4>{static_cast<std::uint16_t>(word(70)),
                                                    static_cast<std::uint16_t>(word(72)),
                                                    static_cast<std::uint16_t>(word(74)),
                                                    static_cast<std::uint16_t>(word(76))}));
  EXPECT_EQ(r.finalAction, word(78));
  EXPECT_EQ(r.arguments, (std::array<std::uint8_t, 4>{80, 81, 82, 83}));
  EXPECT_EQ(r.finalArgument, 84);
  EXPECT_EQ(r.iq, 85);
  EXPECT_EQ(r.bossFlag, 86);
  EXPECT_EQ(r.itemFrequency, 87);
  EXPECT_EQ(r.item, 88);
  EXPECT_EQ(r.status, 89);
  EXPECT_EQ(r.deathSound, 90);
  EXPECT_EQ(r.row, 91);
  EXPECT_EQ(r.maxCall, 92);
  EXPECT_EQ(r.mirrorSuccess, 93);
  // The neighbours are untouched by entry 3's bytes.
  EXPECT_EQ(table[2].maxCall, 0);
  EXPECT_EQ(table[4].theFlag, 0);
}

// Two different bytes end a name: a raw 0, which would otherwise decode to 0xD0, and 48, which
// decodes to character 0. In the last case 80, 1, 47 and 255 become 32, 209, 255 and 207, so bytes
// below 48 wrap around instead of ending the name.
TEST(ReadEnemyTable, DecodesNamesUpToTheFirstZeroCharacter) {
  struct Case {
    std::vector<std::uint8_t> bytes;
    std::string name;
  };
  const std::vector<Case> cases = {
      {{113, 114, 0, 115}, "AB"},
      {{113, 48, 114}, "A"},  // 48 decodes to character 0
      {{0, 113}, ""},
      {{80, 1, 47, 255}, std::string("\x20\xD1\xFF\xCF", 4)},  // (b - 48) mod 256
  };
  RomFixture rom(kImageSize);
  for (std::size_t i = 0; i < cases.size(); ++i) rom.PutBytes(EntryAt(static_cast<int>(i)) + 1, cases[i].bytes);
  TempDir dir;
  EnemyTable table = ReadFrom(rom.WriteTo(dir.File("rom.smc")));
  for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(table[i].name, cases[i].name) << "case " << i;
}

// Entry 0 lies wholly inside the file and reads as zeros. Entry 1 breaks off before its HP, so its
// money at offset 41 is already made of 255s.
TEST(ReadEnemyTable, AShortFileReadsAs255PastItsEnd) {
  RomFixture rom(EntryAt(1) + 33);  // ends where entry 1's HP begins
  TempDir dir;
  EnemyTable table = ReadFrom(rom.WriteTo(dir.File("short.smc")));
  EXPECT_EQ(table[0].maxCall, 0);
  EXPECT_EQ(table[1].money, 0xFFFF);
  EXPECT_EQ(table[229].experience, 0xFFFFFFFFu);
  // 255 decodes to 207, which is not zero, so the name runs to its full 25 characters. The index
  // checked next is still right, as it does not come from the file.
  EXPECT_EQ(table[229].name, std::string(25, static_cast<char>(255 - 48)));
  EXPECT_EQ(table[229].index, 229);
}

// Offsets within an entry that no writer may ever change.
const std::vector<std::uint32_t> kNeverWritten = {86};

// Runs the writers one after another on the same record and file. Each case lists every byte it
// may change, so a writer that touches a neighbouring field fails even when its own field is
// right.
TEST(EnemyFieldWriters, WriteExactlyTheirBytesAndKeepWhatTheFileHolds) {
  struct Case {
    const char* writer;
    std::function<void(EnemyRecord&, RomStream&)> write;
    std::map<std::uint32_t, std::uint8_t> bytes;  // entry offset -> new byte
    // Returns 32 bits so that one signature serves members of 8, 16 and 32 bits. The cases with no
    // valid slot have no member to look at and return 0.
    std::function<std::uint32_t(const EnemyRecord&)> field;
    // The value the record must hold afterwards, which is the written one cut to the field's
    // width. For HP, 70000 - 65536 = 4464 = 0x1170, stored as 0x70 then 0x11.
    std::uint32_t stored;
  };
  using R = EnemyRecord;
  using S = RomStream;
  // Actions take two bytes per slot from offset 70, so slot 2 is at 74 and 75; arguments take one
  // byte per slot from 80. The last two cases use slots 4 and -1, outside 0 to 3, and their empty
  // byte maps require that nothing is written.
  const std::vector<Case> cases = {
      {"TheFlag", [](R& r, S& s) { WriteTheFlag(r, s, 1); }, {{0, 1}}, [](const R& r) { return r.theFlag; }, 1},
      {"Type", [](R& r, S& s) { WriteType(r, s, 2); }, {{27, 2}}, [](const R& r) { return r.type; }, 2},
      {"Gender", [](R& r, S& s) { WriteGender(r, s, 3); }, {{26, 3}}, [](const R& r) { return r.gender; }, 3},
      {"BattleSprite", [](R& r, S& s) { WriteBattleSprite(r, s, 0x101FE); }, {{28, 0xFE}, {29, 0x01}},
       [](const R& r) { return r.battleSprite; }, 0x1FE},
      {"RunFlag", [](R& r, S& s) { WriteRunFlag(r, s, 7); }, {{32, 7}}, [](const R& r) { return r.runFlag; }, 7},
      {"OutsidePicture", [](R& r, S& s) { WriteOutsidePicture(r, s, 463); }, {{30, 0xCF}, {31, 0x01}},
       [](const R& r) { return r.outsidePicture; }, 463},
      {"Hp", [](R& r, S& s) { WriteHp(r, s, 70000); }, {{33, 0x70}, {34, 0x11}}, [](const R& r) { return r.hp; }, 4464},
      {"Pp", [](R& r, S& s) { WritePp(r, s, 65535); }, {{35, 0xFF}, {36, 0xFF}}, [](const R& r) { return r.pp; }, 65535},
      {"Experience", [](R& r, S& s) { WriteExperience(r, s, 4294967295u); },
       {{37, 0xFF}, {38, 0xFF}, {39, 0xFF}, {40, 0xFF}}, [](const R& r) { return r.experience; }, 4294967295u},
      {"Money", [](R& r, S& s) { WriteMoney(r, s, 0x1234); }, {{41, 0x34}, {42, 0x12}},
       [](const R& r) { return r.money; }, 0x1234},
      {"Movement", [](R& r, S& s) { WriteMovement(r, s, 0x1209); }, {{43, 9}, {44, 0x12}},
       [](const R& r) { return r.movement; }, 0x1209},
      {"StartText", [](R& r, S& s) { WriteStartText(r, s, 0x00C7A1B2); },
       {{45, 0xB2}, {46, 0xA1}, {47, 0xC7}, {48, 0x00}}, [](const R& r) { return r.startText; }, 0x00C7A1B2},
      {"DeathText", [](R& r, S& s) { WriteDeathText(r, s, 0x01020304); },
       {{49, 4}, {50, 3}, {51, 2}, {52, 1}}, [](const R& r) { return r.deathText; }, 0x01020304},
      {"Palette", [](R& r, S& s) { WritePalette(r, s, 3); }, {{53, 3}}, [](const R& r) { return r.palette; }, 3},
      {"Level", [](R& r, S& s) { WriteLevel(r, s, 60); }, {{54, 60}}, [](const R& r) { return r.level; }, 60},
      {"Music", [](R& r, S& s) { WriteMusic(r, s, 191); }, {{55, 191}}, [](const R& r) { return r.music; }, 191},
      {"Offense", [](R& r, S& s) { WriteOffense(r, s, 274); }, {{56, 0x12}, {57, 0x01}},
       [](const R& r) { return r.offense; }, 274},
      {"Defense", [](R& r, S& s) { WriteDefense(r, s, 300); }, {{58, 0x2C}, {59, 0x01}},
       [](const R& r) { return r.defense; }, 300},
      {"Speed", [](R& r, S& s) { WriteSpeed(r, s, 13); }, {{60, 13}}, [](const R& r) { return r.speed; }, 13},
      {"Guts", [](R& r, S& s) { WriteGuts(r, s, 14); }, {{61, 14}}, [](const R& r) { return r.guts; }, 14},
      {"Luck", [](R& r, S& s) { WriteLuck(r, s, 15); }, {{62, 15}}, [](const R& r) { return r.luck; }, 15},
      {"Fire", [](R& r, S& s) { WriteFireVulnerability(r, s, 1); }, {{63, 1}},
       [](const R& r) { return r.fireVulnerability; }, 1},
      {"Freeze", [](R& r, S& s) { WriteFreezeVulnerability(r, s, 2); }, {{64, 2}},
       [](const R& r) { return r.freezeVulnerability; }, 2},
      {"Flash", [](R& r, S& s) { WriteFlashVulnerability(r, s, 3); }, {{65, 3}},
       [](const R& r) { return r.flashVulnerability; }, 3},
      {"Paralysis", [](R& r, S& s) { WriteParalysisVulnerability(r, s, 1); }, {{66, 1}},
       [](const R& r) { return r.paralysisVulnerability; }, 1},
      {"Hypnosis", [](R& r, S& s) { WriteHypnosisVulnerability(r, s, 2); }, {{67, 2}},
       [](const R& r) { return r.hypnosisVulnerability; }, 2},
      {"MissRate", [](R& r, S& s) { WriteMissRate(r, s, 16); }, {{68, 16}}, [](const R& r) { return r.missRate; }, 16},
      {"ActionOrder", [](R& r, S& s) { WriteActionOrder(r, s, 3); }, {{69, 3}},
       [](const R& r) { return r.actionOrder; }, 3},
      {"Action(0)", [](R& r, S& s) { WriteAction(r, s, 0, 62); }, {{70, 62}, {71, 0}},
       [](const R& r) { return r.actions[0]; }, 62},
      {"Action(2)", [](R& r, S& s) { WriteAction(r, s, 2, 300); }, {{74, 0x2C}, {75, 0x01}},
       [](const R& r) { return r.actions[2]; }, 300},
      {"Action(3)", [](R& r, S& s) { WriteAction(r, s, 3, 318); }, {{76, 0x3E}, {77, 0x01}},
       [](const R& r) { return r.actions[3]; }, 318},
      {"FinalAction", [](R& r, S& s) { WriteFinalAction(r, s, 0xABCD); }, {{78, 0xCD}, {79, 0xAB}},
       [](const R& r) { return r.finalAction; }, 0xABCD},
      {"Argument(0)", [](R& r, S& s) { WriteArgument(r, s, 0, 10); }, {{80, 10}},
       [](const R& r) { return r.arguments[0]; }, 10},
      {"Argument(3)", [](R& r, S& s) { WriteArgument(r, s, 3, 200); }, {{83, 200}},
       [](const R& r) { return r.arguments[3]; }, 200},
      {"FinalArgument", [](R& r, S& s) { WriteFinalArgument(r, s, 9); }, {{84, 9}},
       [](const R& r) { return r.finalArgument; }, 9},
      {"Iq", [](R& r, S& s) { WriteIq(r, s, 19); }, {{85, 19}}, [](const R& r) { return r.iq; }, 19},
      {"ItemFrequency", [](R& r, S& s) { WriteItemFrequency(r, s, 7); }, {{87, 7}},
       [](const R& r) { return r.itemFrequency; }, 7},
      {"Item", [](R& r, S& s) { WriteItem(r, s, 255); }, {{88, 255}}, [](const R& r) { return r.item; }, 255},
      {"Status", [](R& r, S& s) { WriteStatus(r, s, 4); }, {{89, 4}}, [](const R& r) { return r.status; }, 4},
      {"DeathSound", [](R& r, S& s) { WriteDeathSound(r, s, 1); }, {{90, 1}},
       [](const R& r) { return r.deathSound; }, 1},
      {"Row", [](R& r, S& s) { WriteRow(r, s, 1); }, {{91, 1}}, [](const R& r) { return r.row; }, 1},
      {"MaxCall", [](R& r, S& s) { WriteMaxCall(r, s, 5); }, {{92, 5}}, [](const R& r) { return r.maxCall; }, 5},
      {"MirrorSuccess", [](R& r, S& s) { WriteMirrorSuccess(r, s, 50); }, {{93, 50}},
       [](const R& r) { return r.mirrorSuccess; }, 50},
      {"Action(4)", [](R& r, S& s) { WriteAction(r, s, 4, 1); }, {}, [](const R&) { return 0u; }, 0},
      {"Argument(-1)", [](R& r, S& s) { WriteArgument(r, s, -1, 1); }, {}, [](const R&) { return 0u; }, 0},
  };

  // Every byte of entries 4 to 6 starts as 0xAA; entry 5 is the one written.
  RomFixture rom(kImageSize);
  // None of the cases writes 0xAA, so each expected byte differs from its starting value. Filling
  // the entries on both sides makes a stray zero written there visible as well.
  for (std::uint32_t k = EntryAt(4); k < EntryAt(7); ++k) rom.Put8(k, 0xAA);
  TempDir dir;
  std::string path = rom.WriteTo(dir.File("rom.smc"));
  RomImage image;
  RomStream& stream = image.stream;
  ASSERT_TRUE(stream.Open(path));
  EnemyTable table;
  ReadEnemyTable(image, table);
  EnemyRecord& record = table[5];

  std::vector<std::uint8_t> before = ReadFileBytes(path);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.writer);
    {
      // The inner braces end the step before the file is read below. Without an open step the
      // stream would refuse the write.
      testing::TestStep step(stream);  // the file has the bytes once the step ends
      c.write(record, stream);
    }
    std::vector<std::uint8_t> after = ReadFileBytes(path);
    // An assertion that stops the test, because the loop indexes both vectors by the same offset.
    // It also shows that a write does not change the file's length.
    ASSERT_EQ(after.size(), before.size());
    for (std::uint32_t offset = 0; offset < after.size(); ++offset) {
      if (after[offset] == before[offset]) continue;
      // Unsigned, so a position before entry 5 wraps to a huge number; the check on the next line
      // therefore tests the lower bound first. Positions after the entry need no test of their
      // own, since their offsets are in no byte map.
      std::uint32_t inEntry = offset - EntryAt(5);
      ASSERT_TRUE(offset >= EntryAt(5) && c.bytes.count(inEntry)) << "unexpected change at " << offset;
    }
    // The loop above only rules out unexpected changes. This one catches a writer that wrote
    // nothing or wrote the wrong value.
    for (auto [inEntry, value] : c.bytes) EXPECT_EQ(after[EntryAt(5) + inEntry], value) << "at " << inEntry;
    EXPECT_EQ(c.field(record), c.stored);
    // The next case is compared with this state, so changes from earlier cases do not count
    // against it.
    before = after;
  }
  // After all the writers have run, the boss flag must still hold its filler byte.
  for (std::uint32_t inEntry : kNeverWritten) EXPECT_EQ(before[EntryAt(5) + inEntry], 0xAA) << inEntry;
}

// Checks that the name in memory after a write is the one a later read gives, even where that
// differs from the text passed in.
TEST(EnemyFieldWriters, WriteNameFillsAll25BytesAndKeepsWhatReadsBack) {
  struct Case {
    std::string text;
    std::vector<std::uint8_t> stored;  // then zeros up to 25 bytes
    std::string name;
  };
  // Storing adds 48 modulo 256: 'A' is 65 and becomes 113, while 0xD0 is 208 and becomes 0. Thirty
  // characters are cut to 25. The last case follows those 25 x's, so its zero fill has to clear
  // what they left. Its literal is in two parts because "\xD0B" would be read as one longer hex
  // escape.
  const std::vector<Case> cases = {
      {"AB", {113, 114}, "AB"},
      {"", {}, ""},
      {std::string(30, 'x'), std::vector<std::uint8_t>(25, 'x' + 48), std::string(25, 'x')},
      // A character stored as 0 ends the name when it is read again.
      {std::string("A\xD0" "B", 3), {113, 0, 114}, "A"},
  };
  RomFixture rom(kImageSize);
  // Filler that is not zero, so that padding the writer left out, or a write beyond the name,
  // shows up.
  for (std::uint32_t k = EntryAt(0); k < EntryAt(1); ++k) rom.Put8(k, 0xAA);
  TempDir dir;
  std::string path = rom.WriteTo(dir.File("rom.smc"));
  RomImage image;
  RomStream& stream = image.stream;
  ASSERT_TRUE(stream.Open(path));
  EnemyTable table;
  ReadEnemyTable(image, table);

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      testing::TestStep step(stream);
      WriteName(table[0], stream, c.text);
    }
    std::vector<std::uint8_t> bytes = ReadFileBytes(path);
    std::vector<std::uint8_t> expected = c.stored;
    expected.resize(25, 0);
    // Bytes 1 to 25 of the entry; the end of the range is exclusive. The next two checks cover the
    // bytes on either side, theFlag at 0 and gender at 26.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + EntryAt(0) + 1, bytes.begin() + EntryAt(0) + 26), expected);
    EXPECT_EQ(bytes[EntryAt(0)], 0xAA);
    EXPECT_EQ(bytes[EntryAt(0) + 26], 0xAA);
    EXPECT_EQ(table[0].name, c.name);
    // Reads the file again through a separate image, so the name comes from the stored bytes and
    // not from the record just written.
    EnemyTable again = ReadFrom(path);
    EXPECT_EQ(again[0].name, table[0].name);
  }
}

// The record must not run ahead of the file: if a writer set the member before knowing that the
// write succeeded, HP would show 999 while the file still held 1234.
TEST(EnemyFieldWriters, AFailedWriteLeavesTheRecordAsTheFileHoldsIt) {
  RomFixture rom(kImageSize);
  rom.Put16(EntryAt(0) + 33, 1234).PutGameString(EntryAt(0) + 1, "Old", 25);
  TempDir dir;
  std::string path = rom.WriteTo(dir.File("rom.smc"));
  RomImage image;
  RomStream& stream = image.stream;
  ASSERT_TRUE(stream.Open(path));
  EnemyTable table;
  ReadEnemyTable(image, table);
  // No step is open, so every write is refused.
  WriteHp(table[0], stream, 999);
  WriteName(table[0], stream, "New");
  EXPECT_EQ(table[0].hp, 1234);
  EXPECT_EQ(table[0].name, "Old");
  // The refusal shows in the stream's error state, and the file must match the fixture's image
  // byte for byte.
  EXPECT_TRUE(stream.HasWriteError());
  EXPECT_EQ(ReadFileBytes(path), rom.Bytes());
}

}  // namespace
}  // namespace tobrel
