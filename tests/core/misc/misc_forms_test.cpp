/*
 * Tests the forms for PSI names, teleports, phone entries, ailment names and battle menu texts,
 * from the loaded tables through the shown text and back to the file. Most tests follow one path:
 * build an image, load it, show a form from the workspace, edit its text, apply it, then compare
 * the file's bytes and a newly shown form. Apply changes both the file and the workspace's
 * records, so both sides are checked. The last tests cover applying with no ROM open and with
 * writes that are refused.
 */
#include <gtest/gtest.h>

#include "core/session/edit_steps.h"

#include "core/misc/misc_test_support.h"
#include "core/misc/misc_text_form.h"
#include "core/misc/psi_names_form.h"
#include "core/misc/teleports_form.h"
#include "core/rom/game_string.h"
#include "core/session/rom_session.h"
#include "support/recording_feedback.h"
#include "support/table_offsets.h"

namespace tobrel {
namespace {

using testing::AilmentNameAt;
using testing::BattleMenuTextAt;
using testing::ChangedOffsets;
using testing::PhoneEntryAt;
using testing::PsiNameAt;
using testing::ReadFileBytes;
using testing::RecordingFeedback;
using testing::RomFixture;
using testing::StoredText;
using testing::TeleportAt;
using testing::TempDir;
using testing::WritesFail;
using testing::ZeroRom;

// The range must lie inside `bytes`; nothing here checks it.
std::vector<std::uint8_t> Slice(const std::vector<std::uint8_t>& bytes, std::uint32_t offset,
                                std::size_t count) {
  return {bytes.begin() + offset, bytes.begin() + static_cast<std::ptrdiff_t>(offset + count)};
}

// A loaded workspace over a fixture image with known misc tables.
class MiscForms : public ::testing::Test {
 protected:
  // EarthBound() runs before the bytes are copied, so its changes are part of the starting image
  // and don't count as edits. A failed ASSERT here leaves just this function, not the test that
  // called it.
  void Load(RomFixture fixture) {
    fixture.EarthBound();
    m_before = fixture.Bytes();
    m_path = fixture.WriteTo(m_dir.File("rom.smc"));
    ASSERT_TRUE(LoadRom(workspace, m_path, feedback));
    // Drops what loading reported, so later checks on warnings see just what the test itself
    // caused.
    feedback = RecordingFeedback();
  }
  // Reads the file from disk on each call, so it shows what Apply really stored rather than what
  // the records in memory claim.
  std::vector<std::uint8_t> Now() const { return ReadFileBytes(m_path); }
  std::vector<std::uint8_t> Now(std::uint32_t offset, std::size_t count) const {
    return Slice(Now(), offset, count);
  }
  const std::vector<std::uint8_t>& Before() const { return m_before; }

  Workspace workspace;
  RecordingFeedback feedback;

 private:
  TempDir m_dir;
  std::string m_path;
  std::vector<std::uint8_t> m_before;
};

TEST_F(MiscForms, LoadRomFillsTheFiveTables) {
  RomFixture fixture;
  fixture.PutGameString(PsiNameAt(0), "Rockin", 25)
      .PutGameString(PsiNameAt(15), "Thunder", 25)
      .PutGameString(TeleportAt(3), "Threed", 25)
      .Put16(TeleportAt(3) + 27, 500)
      .Put16(TeleportAt(3) + 29, 600)
      .PutGameString(PhoneEntryAt(2), "Mom", 25)
      .Put32(PhoneEntryAt(2) + 27, 0xC0FFEE)
      .PutGameString(AilmentNameAt(1), "Diamondized", 16)
      .PutGameString(BattleMenuTextAt(10), "Goods", 12);
  Load(fixture);
  // The records keep names at their full stored width, padding included. GameText cuts them at the
  // end of the text so they can be compared with plain strings.
  EXPECT_EQ(GameText(workspace.psiNames[0].name), "Rockin");
  EXPECT_EQ(GameText(workspace.psiNames[15].name), "Thunder");
  EXPECT_EQ(GameText(workspace.teleports[3].name), "Threed");
  EXPECT_EQ(workspace.teleports[3].x, 500);
  EXPECT_EQ(workspace.teleports[3].y, 600);
  EXPECT_EQ(GameText(workspace.phoneList[2].name), "Mom");
  EXPECT_EQ(workspace.phoneList[2].pointer, 0xC0FFEEu);
  EXPECT_EQ(GameText(workspace.ailmentNames[1].text), "Diamondized");
  EXPECT_EQ(GameText(workspace.battleMenu[10].text), "Goods");
}

TEST_F(MiscForms, AShortImageLoadsWithTheBytesPastItsEnd) {
  Load(RomFixture(100));
  // Reads past the end give 255, which decodes to the character 207.
  EXPECT_EQ(workspace.psiNames[0].name, std::string(25, static_cast<char>(207)));
  // Both coordinate bytes read as 255, which gives 65535; four such bytes give the pointer
  // 0xFFFFFFFF.
  EXPECT_EQ(workspace.teleports[15].x, 65535);
  EXPECT_EQ(workspace.phoneList[4].pointer, 0xFFFFFFFFu);
  // Twelve characters, not sixteen, because the last battle menu text has a shorter field.
  EXPECT_EQ(workspace.battleMenu[10].text, std::string(12, static_cast<char>(207)));
}

TEST_F(MiscForms, PsiNamesApplyCutsTo24AndClearsTheRestOfEveryEntry) {
  RomFixture fixture;
  fixture
      .PutGameString(PsiNameAt(0), std::string(25, 'L'), 25)  // a full-width name
      .PutGameString(PsiNameAt(1), "Freeze", 25)
      .Put8(PsiNameAt(1) + 20, 0x99)  // a leftover byte after the end of the name
      .PutGameString(PsiNameAt(2), "Flash", 25)
      .PutGameString(PsiNameAt(3), "Starstorm", 25);
  Load(fixture);

  // The form holds one text for each table entry, and Apply writes all of them, edited or not.
  // That is why entry 0, which the test never edits, still loses its 25th character below.
  PsiNamesForm form = ShowPsiNames(workspace.psiNames);
  EXPECT_EQ(form.names[0], std::string(25, 'L'));  // shown whole
  EXPECT_EQ(form.names[1], "Freeze");
  form.names[2] = "";
  form.names[3] = "Ab";
  // Five characters past the field's width and six past the 24 that Apply keeps; the 25th byte is
  // left as the closing 0.
  form.names[4] = std::string(30, 'x');
  // Form text is UTF-8, while a stored character is a single byte. The two bytes C3 A9 become the
  // one character E9, and a character with no such byte becomes '?'.
  form.names[5] = "Caf\xC3\xA9 \xE2\x82\xAC";  // e-acute has a game byte, the euro sign none
  ApplyPsiNamesEdit(workspace, form, feedback);

  // Worked out by hand instead of through StoredText: 'A' is 65 + 48 = 113 (0x71) and 'b' is 98 +
  // 48 = 146 (0x92).
  std::vector<std::uint8_t> ab = {0x71, 0x92};
  ab.resize(25, 0);
  EXPECT_EQ(Now(PsiNameAt(0), 25), StoredText(std::string(24, 'L'), 25));
  // The leftover 0x99 at byte 20 has to be gone, since the field is written to its full width with
  // zeros after the text.
  EXPECT_EQ(Now(PsiNameAt(1), 25), StoredText("Freeze", 25));
  EXPECT_EQ(Now(PsiNameAt(2), 25), std::vector<std::uint8_t>(25, 0));
  EXPECT_EQ(Now(PsiNameAt(3), 25), ab);
  EXPECT_EQ(Now(PsiNameAt(4), 25), StoredText(std::string(24, 'x'), 25));
  EXPECT_EQ(Now(PsiNameAt(5), 25), StoredText("Caf\xE9 ?", 25));
  EXPECT_TRUE(feedback.warnings.empty());

  PsiNamesForm shown = ShowPsiNames(workspace.psiNames);
  // The form shows the records as they are after the edit, so the cut name and the '?' appear at
  // once, without loading the ROM again.
  EXPECT_EQ(shown.names[0], std::string(24, 'L'));
  EXPECT_EQ(shown.names[5], "Caf\xC3\xA9 ?");

  // Applying again without edits writes the same bytes.
  std::vector<std::uint8_t> once = Now();
  ApplyPsiNamesEdit(workspace, shown, feedback);
  EXPECT_EQ(Now(), once);
  // Nothing outside the table changed.
  for (std::uint32_t offset : ChangedOffsets(Before(), once)) {
    // PsiNameAt(16) is the first byte after the table, so the range excludes it.
    EXPECT_TRUE(offset >= PsiNameAt(0) && offset < PsiNameAt(16)) << offset;
  }
}

TEST_F(MiscForms, TeleportsApplyReadsCoordinatesUpTo65535) {
  RomFixture fixture;
  for (int i = 0; i < kTeleportCount; ++i) {
    // The two bytes between the name and X belong to no form field. Marking them in each entry
    // shows later that Apply steps over them.
    fixture.PutBytes(TeleportAt(i) + 25, {0xAB, 0xCD}).Put16(TeleportAt(i) + 27, 1234);
  }
  fixture.PutGameString(TeleportAt(0), "Onett", 25);
  Load(fixture);

  struct Case {
    const char* text;
    std::uint8_t low;
    std::uint8_t high;
    const char* shownAfter;
  };
  // Each text goes into both X and Y. 70000 is limited to 65535 instead of wrapping round to 4464,
  // text that is no number counts as 0, and -1 ends up as 65535. 258 is 0x0102, so its low byte 02
  // comes first in the file.
  const Case cases[] = {
      {"70000", 0xFF, 0xFF, "65535"},
      {"abc", 0x00, 0x00, "0"},
      {"258", 0x02, 0x01, "258"},
      {"-1", 0xFF, 0xFF, "65535"},
  };
  TeleportsForm form = ShowTeleports(workspace.teleports);
  EXPECT_EQ(form.rows[0].name, "Onett");
  EXPECT_EQ(form.rows[0].x, "1234");
  EXPECT_EQ(form.rows[0].y, "0");
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    form.rows[i].x = cases[i].text;
    form.rows[i].y = cases[i].text;
  }
  form.rows[5].name = std::string(30, 'n');
  form.rows[6].name = "";
  // 513 is 0x0201 and gives the bytes 01 02, while 7 gives 07 00. With different values, swapped
  // coordinates or swapped bytes would fail the check.
  form.rows[7].x = "513";  // X and Y go to their own bytes
  form.rows[7].y = "7";
  ApplyTeleportsEdit(workspace, form, feedback);

  TeleportsForm shown = ShowTeleports(workspace.teleports);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    auto entry = TeleportAt(static_cast<int>(i));
    EXPECT_EQ(Now(entry + 27, 4), (std::vector<std::uint8_t>{c.low, c.high, c.low, c.high}))
        << c.text;
    EXPECT_EQ(shown.rows[i].x, c.shownAfter);
    EXPECT_EQ(shown.rows[i].y, c.shownAfter);
  }
  EXPECT_EQ(Now(TeleportAt(5), 25), StoredText(std::string(24, 'n'), 25));
  EXPECT_EQ(Now(TeleportAt(6), 25), std::vector<std::uint8_t>(25, 0));
  EXPECT_EQ(Now(TeleportAt(0), 25), StoredText("Onett", 25));
  EXPECT_EQ(Now(TeleportAt(7) + 27, 4), (std::vector<std::uint8_t>{0x01, 0x02, 0x07, 0x00}));
  EXPECT_EQ(shown.rows[7].x, "513");
  EXPECT_EQ(shown.rows[7].y, "7");

  // Applies the form a second time, now filled from the stored values, so the marker bytes must
  // survive two rounds of writing.
  ApplyTeleportsEdit(workspace, shown, feedback);
  std::vector<std::uint8_t> after = Now();
  for (int i = 0; i < kTeleportCount; ++i) {
    EXPECT_EQ(Slice(after, TeleportAt(i) + 25, 2), (std::vector<std::uint8_t>{0xAB, 0xCD})) << i;
  }
  for (std::uint32_t offset : ChangedOffsets(Before(), after)) {
    EXPECT_TRUE(offset >= TeleportAt(0) && offset < TeleportAt(16)) << offset;
  }
  EXPECT_TRUE(feedback.warnings.empty());
}

TEST_F(MiscForms, MiscTextShowsTheSelectedEntries) {
  RomFixture fixture;
  fixture.PutGameString(PhoneEntryAt(0), "Dad", 25)
      .Put32(PhoneEntryAt(0) + 27, 0x1A2B)
      .PutGameString(PhoneEntryAt(3), std::string(25, 'P'), 25)
      .PutGameString(AilmentNameAt(0), "Cold", 16)
      .PutGameString(AilmentNameAt(4), "SixteenCharsLong", 16)
      .PutGameString(BattleMenuTextAt(2), "Goods", 16);
  Load(fixture);

  // The last three arguments are the selected phone entry, ailment name and battle menu text. The
  // choices list whole tables, while the edit fields show just the selected entries.
  MiscTextForm form = ShowMiscText(workspace.phoneList, workspace.ailmentNames, workspace.battleMenu, 0, 0, 0);
  EXPECT_EQ(form.phoneChoices[0], "Dad");
  EXPECT_EQ(form.phoneChoices[3], std::string(25, 'P'));
  EXPECT_EQ(form.ailmentChoices[4], "SixteenCharsLong");
  EXPECT_EQ(form.battleMenuChoices[2], "Goods");
  EXPECT_EQ(form.phoneName, "Dad");
  // The pointer appears as '$' and upper-case hex digits without leading zeros, so an empty one is
  // "$0".
  EXPECT_EQ(form.pointer, "$1A2B");
  EXPECT_EQ(form.ailmentName, "Cold");
  EXPECT_EQ(form.battleMenuText, "");

  // A new selection replaces what was typed.
  form.phoneName = "typed";
  form = ShowMiscText(workspace.phoneList, workspace.ailmentNames, workspace.battleMenu, 3, 4, 2);
  EXPECT_EQ(form.phoneName, std::string(25, 'P'));
  EXPECT_EQ(form.pointer, "$0");
  EXPECT_EQ(form.ailmentName, "SixteenCharsLong");
  EXPECT_EQ(form.battleMenuText, "Goods");

  // 5 and 11 are one past the last phone entry and battle menu text. Such a selection is turned
  // into -1, the value for no selection, and its edit fields stay empty.
  form = ShowMiscText(workspace.phoneList, workspace.ailmentNames, workspace.battleMenu, 5, -1, 11);
  EXPECT_EQ(form.phoneSelection, -1);
  EXPECT_EQ(form.ailmentSelection, -1);
  EXPECT_EQ(form.battleMenuSelection, -1);
  EXPECT_EQ(form.phoneName, "");
  EXPECT_EQ(form.pointer, "");
}

TEST_F(MiscForms, MiscTextPointerFieldIsReadAsAnAddress) {
  Load(RomFixture());
  struct Case {
    const char* text;
    std::vector<std::uint8_t> bytes;
    const char* shownAfter;
  };
  // A leading '$' means hex in either letter case; without it the text is decimal, and 6699 is the
  // same number as 0x1A2B. "abc" has no '$', so it counts as 0 although its letters are hex
  // digits. A value beyond 32 bits is limited to 0xFFFFFFFF.
  const Case cases[] = {
      {"$1a2b", {0x2B, 0x1A, 0x00, 0x00}, "$1A2B"},
      {"6699", {0x2B, 0x1A, 0x00, 0x00}, "$1A2B"},
      {"$", {0x00, 0x00, 0x00, 0x00}, "$0"},
      {"abc", {0x00, 0x00, 0x00, 0x00}, "$0"},
      {"$123456789", {0xFF, 0xFF, 0xFF, 0xFF}, "$FFFFFFFF"},
  };
  for (const Case& c : cases) {
    // The form is shown again for each case, so it starts from what the previous case stored in
    // entry 1.
    MiscTextForm form = ShowMiscText(workspace.phoneList, workspace.ailmentNames, workspace.battleMenu, 1, 0, 0);
    form.pointer = c.text;
    ApplyMiscTextEdit(workspace, form, feedback);
    EXPECT_EQ(Now(PhoneEntryAt(1) + 27, 4), c.bytes) << c.text;
    EXPECT_EQ(ShowMiscText(workspace.phoneList, workspace.ailmentNames, workspace.battleMenu, 1, 0, 0).pointer, c.shownAfter) << c.text;
  }
}

TEST_F(MiscForms, TheLastBattleMenuTextHoldsTwelveBytesAndNeverTheListAfterIt) {
  RomFixture fixture;
  // The game's list of actions that can target a fallen character follows "Do Nothing".
  fixture.PutGameString(BattleMenuTextAt(10), "Do Nothing", 12).PutBytes(BattleMenuTextAt(10) + 12, {0x21, 0x00, 0x22, 0x00});
  Load(fixture);
  EXPECT_EQ(workspace.battleMenu[10].width, 12);
  EXPECT_EQ(workspace.battleMenu[9].width, 16);

  MiscTextForm form = ShowMiscText(workspace.phoneList, workspace.ailmentNames, workspace.battleMenu, 0, 0, 10);
  EXPECT_EQ(form.battleMenuText, "Do Nothing");
  // Sixteen characters would fit the other battle menu texts, but this field keeps the first
  // twelve, with no closing 0. The four bytes after it must stay as they were.
  form.battleMenuText = "Sixteen letters!";
  ApplyMiscTextEdit(workspace, form, feedback);
  EXPECT_EQ(Now(BattleMenuTextAt(10), 16), [] {
    std::vector<std::uint8_t> bytes = StoredText("Sixteen lett", 12);
    bytes.insert(bytes.end(), {0x21, 0x00, 0x22, 0x00});
    return bytes;
  }());
  EXPECT_EQ(ShowMiscText(workspace.phoneList, workspace.ailmentNames, workspace.battleMenu, 0, 0, 10).battleMenuText,
            "Sixteen lett");
}

TEST_F(MiscForms, MiscTextApplyWritesOnlyTheSelectedEntries) {
  RomFixture fixture;
  fixture.PutGameString(PhoneEntryAt(2), std::string(25, 'P'), 25)
      .PutBytes(PhoneEntryAt(2) + 25, {0xAB, 0xCD})
      .Put32(PhoneEntryAt(2) + 27, 0x12345678)
      .PutGameString(AilmentNameAt(3), "Old", 16)
      .PutGameString(BattleMenuTextAt(7), "Old", 16);
  // Puts a mark in the last byte of each ailment name. Only the selected name may lose it, which
  // makes a write to a neighbouring entry visible.
  for (int i = 0; i < kAilmentNameCount; ++i) fixture.Put8(AilmentNameAt(i) + 15, 0x99);
  Load(fixture);

  MiscTextForm form = ShowMiscText(workspace.phoneList, workspace.ailmentNames, workspace.battleMenu, 2, 3, 7);
  form.ailmentName = "Twenty characters!!!";
  form.battleMenuText = "Bash";
  ApplyMiscTextEdit(workspace, form, feedback);

  // The unedited 25-character phone name keeps 24 characters and a 0.
  EXPECT_EQ(Now(PhoneEntryAt(2), 31), [] {
    std::vector<std::uint8_t> bytes = StoredText(std::string(24, 'P'), 25);
    bytes.insert(bytes.end(), {0xAB, 0xCD, 0x78, 0x56, 0x34, 0x12});
    return bytes;
  }());
  // Ailment and battle menu texts may use their full width. Only the phone name is held to one
  // character less.
  EXPECT_EQ(Now(AilmentNameAt(3), 16), StoredText("Twenty character", 16));  // no 0 after it
  EXPECT_EQ(Now(BattleMenuTextAt(7), 16), StoredText("Bash", 16));
  for (std::uint32_t offset : ChangedOffsets(Before(), Now())) {
    // The range stops after the 25 name bytes, because the pointer was applied with its old value
    // and so must not appear among the changes.
    bool inPhone = offset >= PhoneEntryAt(2) && offset < PhoneEntryAt(2) + 25;
    bool inAilment = offset >= AilmentNameAt(3) && offset < AilmentNameAt(4);
    bool inMenu = offset >= BattleMenuTextAt(7) && offset < BattleMenuTextAt(8);
    EXPECT_TRUE(inPhone || inAilment || inMenu) << offset;
  }

  MiscTextForm shown = ShowMiscText(workspace.phoneList, workspace.ailmentNames, workspace.battleMenu, 2, 3, 7);
  EXPECT_EQ(shown.ailmentName, "Twenty character");
  EXPECT_EQ(shown.ailmentChoices[3], "Twenty character");
  EXPECT_EQ(shown.battleMenuChoices[7], "Bash");
  EXPECT_EQ(shown.phoneChoices[2], std::string(24, 'P'));

  // A short text is padded with 0 bytes; a list without a selection writes nothing.
  shown.ailmentName = "Hot";
  shown.phoneSelection = -1;
  shown.battleMenuSelection = 11;
  shown.phoneName = "Changed";
  shown.battleMenuText = "Changed";
  // A new starting point is needed here, since Before() would also show the changes of the first
  // Apply.
  std::vector<std::uint8_t> before = Now();
  ApplyMiscTextEdit(workspace, shown, feedback);
  for (std::uint32_t offset : ChangedOffsets(before, Now())) {
    EXPECT_TRUE(offset >= AilmentNameAt(3) && offset < AilmentNameAt(4)) << offset;
  }
  EXPECT_EQ(Now(AilmentNameAt(3), 16), StoredText("Hot", 16));
  EXPECT_TRUE(feedback.warnings.empty());
}

TEST(MiscFormsWithoutRom, ApplyWritesNothingWithoutAnOpenRom) {
  Workspace workspace;
  RecordingFeedback feedback;
  ApplyPsiNamesEdit(workspace, ShowPsiNames(workspace.psiNames), feedback);
  ApplyTeleportsEdit(workspace, ShowTeleports(workspace.teleports), feedback);
  ApplyMiscTextEdit(workspace, ShowMiscText(workspace.phoneList, workspace.ailmentNames, workspace.battleMenu, 0, 0, 0), feedback);
  ASSERT_EQ(feedback.warnings.size(), 3u);
  // Each of the three Apply calls gives one warning and stops before trying to write, so the
  // stream records no error.
  for (const auto& warning : feedback.warnings) EXPECT_EQ(warning.text, kNoWritableRomText);
  EXPECT_FALSE(workspace.rom.stream.HasWriteError());
}

TEST(MiscFormsWithoutRom, ARefusedWriteIsReportedAndTheFormShowsWhatTheFileHolds) {
  TempDir dir;
  std::string path = ZeroRom(dir);
  // Lives until the end of the test, so all three Apply calls meet refused writes.
  WritesFail writesFail;
  Workspace workspace;
  // The stream and the door are set up by hand, in place of LoadRom. The workspace must count as
  // loaded, or Apply would stop with the warning for a missing ROM before it reached a write.
  ASSERT_TRUE(workspace.rom.stream.Open(path));
  ASSERT_TRUE(workspace.door.Attach(workspace.rom.stream, 0));
  workspace.rom.loaded = true;
  ReadAllTables(workspace);  // each record where it lies, so the writes change the file
  // These values exist in memory alone while the file holds zeros. The checks at the end can thus
  // tell a record read back from the file from one that was merely left as it was.
  workspace.psiNames[0].name = "Kept in memory only";
  workspace.teleports[0].x = 9;
  workspace.phoneList[0].pointer = 9;

  RecordingFeedback feedback;
  PsiNamesForm psi;
  psi.names[0] = "New";
  ApplyPsiNamesEdit(workspace, psi, feedback);
  TeleportsForm teleports;
  teleports.rows[0] = {"New", "5", "5"};
  ApplyTeleportsEdit(workspace, teleports, feedback);
  MiscTextForm misc = ShowMiscText(workspace.phoneList, workspace.ailmentNames, workspace.battleMenu, 0, 0, 0);
  misc.pointer = "$10";
  ApplyMiscTextEdit(workspace, misc, feedback);

  ASSERT_EQ(feedback.warnings.size(), 3u);  // one per Apply
  for (const auto& warning : feedback.warnings) {
    // The warning has to name the file that couldn't be written.
    EXPECT_NE(warning.text.find(path), std::string::npos);
    EXPECT_EQ(warning.title, "Warning");
  }
  // Neither "New" nor the earlier text in memory: the forms show the zeros that the file still
  // holds.
  EXPECT_EQ(ShowPsiNames(workspace.psiNames).names[0], "");
  EXPECT_EQ(ShowTeleports(workspace.teleports).rows[0].x, "0");
  EXPECT_EQ(ShowMiscText(workspace.phoneList, workspace.ailmentNames, workspace.battleMenu, 0, 0, 0).pointer, "$0");
}

}  // namespace
}  // namespace tobrel
