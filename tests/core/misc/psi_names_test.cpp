#include "core/misc/psi_names.h"

#include <gtest/gtest.h>

#include "core/misc/misc_test_support.h"
#include "core/rom/game_string.h"
#include "support/table_offsets.h"

namespace tobrel {
namespace {

using testing::OpenFixture;
using testing::PsiNameAt;
using testing::RomFixture;
using testing::StoredText;
using testing::TempDir;
using testing::ZeroRom;

TEST(PsiNames, ReadsAll25DecodedCharactersOfEveryEntry) {
  RomFixture fixture(0);
  fixture.PutGameString(PsiNameAt(0), "Rockin", 25)
      .Put8(PsiNameAt(0) + 10, 0x99)  // a leftover byte after the name's end
      .PutGameString(PsiNameAt(1), "Fire", 25)
      .Put8(PsiNameAt(1) + 2, 48)  // 48 decodes to 0 and ends the name
      .PutGameString(PsiNameAt(15), std::string(25, 'Z'), 25);
  OpenFixture rom(fixture);
  PsiNameTable table;
  ReadPsiNames(rom.Image(), table);

  for (int i = 0; i < kPsiNameCount; ++i)
    EXPECT_EQ(table[static_cast<std::size_t>(i)].fileOffset, PsiNameAt(i));
  EXPECT_EQ(table[0].name.size(), 25u);
  EXPECT_EQ(GameText(table[0].name), "Rockin");
  EXPECT_EQ(table[0].name[10], static_cast<char>(0x99 - 48));
  EXPECT_EQ(GameText(table[1].name), "Fi");
  EXPECT_EQ(GameText(table[15].name), std::string(25, 'Z'));
  EXPECT_EQ(GameText(table[7].name), "");
}

TEST(PsiNames, WriterStoresTheTextPaddedAndTouchesNothingElse) {
  OpenFixture rom(RomFixture(PsiNameAt(17), 0xEE));
  PsiNameTable table;
  ReadPsiNames(rom.Image(), table);

  WritePsiName(table[3], rom.Stream(), "Ab");
  std::vector<std::uint8_t> expected = {0x71, 0x92};
  expected.resize(25, 0);
  EXPECT_EQ(rom.Now(PsiNameAt(3), 25), expected);
  EXPECT_EQ(table[3].name, std::string("Ab") + std::string(23, '\0'));
  std::vector<std::uint32_t> changed = testing::ChangedOffsets(rom.Before(), rom.Now());
  ASSERT_FALSE(changed.empty());
  EXPECT_GE(changed.front(), PsiNameAt(3));
  EXPECT_LT(changed.back(), PsiNameAt(4));

  // The writer keeps at most the field's 25 characters.
  WritePsiName(table[4], rom.Stream(), std::string(30, 'q'));
  EXPECT_EQ(rom.Now(PsiNameAt(4), 25), StoredText(std::string(25, 'q'), 25));
  EXPECT_EQ(rom.Now(PsiNameAt(5), 1), std::vector<std::uint8_t>{0xEE});
  EXPECT_EQ(table[4].name, std::string(25, 'q'));
}

TEST(PsiNames, RecordKeepsWhatTheFileHolds) {
  OpenFixture rom(RomFixture(0).PutGameString(PsiNameAt(0), "Old", 25));
  PsiNameTable table;
  ReadPsiNames(rom.Image(), table);

  // Character 208 is stored as the byte 0, which ends the text when read again.
  WritePsiName(table[0], rom.Stream(),
               "ab\xD0"
               "cd");
  EXPECT_EQ(rom.Now(PsiNameAt(0), 5), (std::vector<std::uint8_t>{0x91, 0x92, 0x00, 0x93, 0x94}));
  EXPECT_EQ(GameText(table[0].name), "ab");
  PsiNameTable again;
  ReadPsiNames(rom.Image(), again);
  EXPECT_EQ(again[0].name, table[0].name);

  // A refused write leaves the record with what the file gives back.
  TempDir dir;
  std::string path = ZeroRom(dir);
  RomStream full;  // no step is open, so every write is refused
  ASSERT_TRUE(full.Open(path));
  WritePsiName(table[1], full, "Lost");
  EXPECT_TRUE(full.HasWriteError());
  EXPECT_EQ(table[1].name, std::string(25, '\0'));
}

}  // namespace
}  // namespace tobrel
