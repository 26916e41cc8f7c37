/*
 * Tests the readers and writers for the phone list, ailment names and battle menu texts directly,
 * without a workspace or forms. A reader fills each record with its text and its file offset, and
 * a writer later uses that record to change the file and then holds what was stored. The tests
 * compare exact bytes and check that neighbouring entries stay untouched. The last test refuses
 * the writes.
 */
#include "core/misc/misc_text.h"

#include <gtest/gtest.h>

#include "core/misc/misc_test_support.h"
#include "core/rom/game_string.h"
#include "support/table_offsets.h"

namespace tobrel {
namespace {

using testing::AilmentNameAt;
using testing::BattleMenuTextAt;
using testing::OpenFixture;
using testing::PhoneEntryAt;
using testing::RomFixture;
using testing::StoredText;
using testing::TempDir;
using testing::ZeroRom;

TEST(MiscText, ReadersFillTheThreeTables) {
  // Starts with no bytes; the image grows as entries are put into it.
  RomFixture fixture(0);
  fixture.PutGameString(PhoneEntryAt(0), "Dad", 25)
      .PutBytes(PhoneEntryAt(0) + 25, {0xAA, 0xBB})
      .Put32(PhoneEntryAt(0) + 27, 0xC5F0A012)
      .PutGameString(PhoneEntryAt(4), "Escargo Express", 25)
      .Put32(PhoneEntryAt(4) + 27, 7)
      .PutGameString(AilmentNameAt(0), "Unconscious", 16)
      .PutGameString(AilmentNameAt(9), "SixteenCharsLong", 16)
      .PutGameString(BattleMenuTextAt(0), "Bash", 16)
      .PutGameString(BattleMenuTextAt(10), "Run Away", 16);
  OpenFixture rom(fixture);
  PhoneList phones;
  AilmentNames ailments;
  BattleMenuTexts menu;
  ReadPhoneList(rom.Image(), phones);
  ReadAilmentNames(rom.Image(), ailments);
  ReadBattleMenu(rom.Image(), menu);

  // The writers find their place through these offsets, so a wrong one would send an edit to
  // another part of the file.
  for (int i = 0; i < kPhoneEntryCount; ++i)
    EXPECT_EQ(phones[static_cast<std::size_t>(i)].fileOffset, PhoneEntryAt(i));
  for (int i = 0; i < kAilmentNameCount; ++i)
    EXPECT_EQ(ailments[static_cast<std::size_t>(i)].fileOffset, AilmentNameAt(i));
  for (int i = 0; i < kBattleMenuCount; ++i)
    EXPECT_EQ(menu[static_cast<std::size_t>(i)].fileOffset, BattleMenuTextAt(i));
  EXPECT_EQ(GameText(phones[0].name), "Dad");
  EXPECT_EQ(phones[0].pointer, 0xC5F0A012u);
  EXPECT_EQ(GameText(phones[4].name), "Escargo Express");
  EXPECT_EQ(phones[4].pointer, 7u);
  EXPECT_EQ(GameText(ailments[0].text), "Unconscious");
  EXPECT_EQ(GameText(ailments[9].text), "SixteenCharsLong");  // no 0 after it
  EXPECT_EQ(GameText(menu[0].text), "Bash");
  EXPECT_EQ(GameText(menu[10].text), "Run Away");
}

TEST(MiscText, WritersStoreExactBytesAndLeaveNeighboursAlone) {
  // Filling with 0xEE instead of 0 makes zero padding provable: zeros after a text must have been
  // written.
  RomFixture fixture(PhoneEntryAt(5), 0xEE);  // the phone list lies furthest in
  OpenFixture rom(fixture);
  PhoneList phones;
  AilmentNames ailments;
  BattleMenuTexts menu;
  ReadPhoneList(rom.Image(), phones);
  ReadAilmentNames(rom.Image(), ailments);
  ReadBattleMenu(rom.Image(), menu);

  WritePhoneName(phones[1], rom.Stream(), "Mom");
  WritePhonePointer(phones[1], rom.Stream(), 0x00001A2B);
  WriteAilmentName(ailments[2], rom.Stream(), "Twenty characters!!!");
  WriteBattleMenuText(menu[3], rom.Stream(), "PSI");

  EXPECT_EQ(rom.Now(PhoneEntryAt(1), 25), StoredText("Mom", 25));
  // The two bytes after the name keep their fill, then 0x1A2B follows low byte first in four
  // bytes.
  EXPECT_EQ(rom.Now(PhoneEntryAt(1) + 25, 6), (std::vector<std::uint8_t>{0xEE, 0xEE, 0x2B, 0x1A, 0, 0}));
  EXPECT_EQ(rom.Now(AilmentNameAt(2), 16), StoredText("Twenty character", 16));
  EXPECT_EQ(rom.Now(BattleMenuTextAt(3), 16), StoredText("PSI", 16));
  EXPECT_EQ(GameText(phones[1].name), "Mom");
  EXPECT_EQ(phones[1].pointer, 0x1A2Bu);
  EXPECT_EQ(GameText(ailments[2].text), "Twenty character");
  // The record keeps the field's full width: 3 characters and 13 zeros make 16.
  EXPECT_EQ(menu[3].text, std::string("PSI") + std::string(13, '\0'));

  std::vector<std::uint8_t> after = rom.Now();
  for (std::uint32_t offset : testing::ChangedOffsets(rom.Before(), after)) {
    // The phone range leaves out bytes 25 and 26 of the entry, which neither the name nor the
    // pointer writer may touch.
    bool inPhone = offset >= PhoneEntryAt(1) && offset < PhoneEntryAt(2) && offset != PhoneEntryAt(1) + 25 &&
                   offset != PhoneEntryAt(1) + 26;
    bool inAilment = offset >= AilmentNameAt(2) && offset < AilmentNameAt(3);
    bool inMenu = offset >= BattleMenuTextAt(3) && offset < BattleMenuTextAt(4);
    EXPECT_TRUE(inPhone || inAilment || inMenu) << offset;
  }
}

TEST(MiscText, RefusedWritesLeaveWhatTheFileGivesBack) {
  TempDir dir;
  std::string path = ZeroRom(dir);
  RomStream full;  // no step is open, so every write is refused
  ASSERT_TRUE(full.Open(path));
  // These records were not filled by a reader, so they use their starting offset and width.
  PhoneEntry phone;
  phone.pointer = 99;
  ShortTextRecord text;
  text.text = "Was here";
  WritePhonePointer(phone, full, 5);
  WriteAilmentName(text, full, "New");
  EXPECT_TRUE(full.HasWriteError());
  EXPECT_EQ(phone.pointer, 0u);
  // The old text is replaced too, not just the new one refused. The record now holds the field as
  // the file gives it, 16 zeros.
  EXPECT_EQ(text.text, std::string(16, '\0'));
}

}  // namespace
}  // namespace tobrel
