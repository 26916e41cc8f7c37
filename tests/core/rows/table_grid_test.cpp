/*
 * Runs the grid over the enemy and item tables against a small ROM written to a temporary folder.
 * Cells and choice lists are read from the loaded workspace. Edits go in as records with key and
 * value pairs, and come out either as one undo step with notes on values stored differently, or as
 * a fault with nothing written. The edit tests therefore look at the file's bytes and the history
 * as well as at the cells. The block test at the end handles only text and needs no ROM.
 */
#include "core/rows/table_grid.h"

#include <gtest/gtest.h>

#include "core/enemies/enemy_table.h"
#include "core/items/item_table.h"
#include "core/session/edit_steps.h"
#include "core/session/rom_session.h"
#include "support/recording_feedback.h"
#include "support/rom_fixture.h"

namespace tobrel {
namespace {

using testing::ReadFileBytes;
using testing::RecordingFeedback;
using testing::RomFixture;
using testing::TempDir;

// File offset of an enemy's entry. Field offsets are added to it, so Enemy(5) + 33 is the low byte
// of enemy 5's hp.
constexpr std::uint32_t Enemy(int index) {
  return kEnemyTableOffset + kEnemyEntrySize * static_cast<std::uint32_t>(index);
}
constexpr std::uint32_t Item(int index) {
  return kItemTableOffset + kItemEntrySize * static_cast<std::uint32_t>(index);
}

// The position found here serves both as the index into a row from GridRow and as the column that
// GridChoiceList takes. An unknown key throws rather than giving a wrong column.
std::size_t Column(CsvTable table, std::string_view key) {
  const auto specs = CsvFieldSpecs(table);
  for (std::size_t k = 0; k < specs.size(); ++k) {
    if (specs[k].key == key) return k;
  }
  throw std::logic_error("no column " + std::string(key));
}

// Enemy 5 "Crusty Kettle" with a few telling values; item 0 "Tin Spoon", item 1
// "Cookie"; the rest of both tables nameless and zero.
struct GridFixture : ::testing::Test {
  // The bytes have to be complete and on disk before LoadRom, because the workspace is filled from
  // the file.
  void SetUp() override {
    RomFixture rom;
    rom.EarthBound();
    rom.PutGameString(Enemy(5) + 1, "Crusty Kettle", 25)
        .Put16(Enemy(5) + 33, 51)   // hp
        .Put8(Enemy(5) + 88, 1)     // item: Cookie
        .Put8(Enemy(5) + 87, 9)     // item frequency past the list
        .Put16(Enemy(5) + 70, 62)   // action 1: call for help, an enemy argument
        .Put8(Enemy(5) + 80, 5)     // argument 1: enemy 4
        .Put16(Enemy(5) + 72, 140)  // action 2: an item argument
        .Put8(Enemy(5) + 81, 0)     // argument 2: none
        .Put8(Enemy(5), 1)          // 'The' flag
        .Put16(Enemy(5) + 58, 300)  // defense, two bytes
        .Put8(Enemy(5) + 26, 2)     // gender: Female
        .Put8(Enemy(5) + 66, 7)     // paralysis past its list
        .Put16(Enemy(5) + 78, 62)   // final action: call for help
        .Put8(Enemy(5) + 84, 5);    // its argument: enemy 4
    rom.Put8(Enemy(6) + 88, 254);   // a drop past the last item
    rom.PutGameString(Enemy(4) + 1, "Lil Ufo", 25);
    rom.PutGameString(Item(0), "Tin Spoon", 25).PutGameString(Item(1), "Cookie", 25);
    rom.Put8(Item(1) + kItemStrengthField, 0xFB);  // -5
    path = rom.WriteTo(dir.File("rom.smc"));
    // A fatal failure in SetUp keeps the test body from running on an empty workspace.
    ASSERT_TRUE(LoadRom(workspace, path, feedback));
  }

  // Reads the row afresh on each call, so it shows edits made since the last one. The reference
  // points into the shared row member and is good only until the next call.
  const GridCell& EnemyCell(int index, std::string_view key) {
    row = GridRow(workspace, CsvTable::Enemies, index);
    return row[Column(CsvTable::Enemies, key)];
  }

  // Declared first and so destroyed last, after the workspace that was loaded from a file inside
  // it.
  TempDir dir;
  std::string path;
  Workspace workspace;
  RecordingFeedback feedback;
  std::vector<GridCell> row;
};

TEST_F(GridFixture, CellsShowWhatTheEditorShowsAndHoldWhatShowPrints) {
  struct Case {
    std::string_view key;
    // The text form of the value, in which edits are given too.
    std::string value;
    std::string shown;
    // The number as the ROM holds it, even where the value reads "none".
    std::int64_t number;
  };
  // Argument 1 shows all three forms: the byte is 5, the enemy's index plus one, so number is 5
  // while value and shown speak of enemy 4. Item frequency 9 is past its list: the value becomes
  // "none", but the shown text and the number keep the 9.
  const Case cases[] = {
      {"name", "Crusty Kettle", "Crusty Kettle", 0},
      {"hp", "51", "51", 51},
      {"item", "1", "Cookie - [1]", 1},
      {"itemFrequency", "none", "Unknown (9)", 9},
      {"theFlag", "1", "", 1},
      {"action1", "62", "Call for help", 62},
      {"argument1", "4", "Lil Ufo - [4]", 5},
      {"argument2", "none", "", 0},
      {"startText", "$0", "$0", 0},
      {"defense", "300", "300", 300},
      {"gender", "2", "Female", 2},
      {"paralysisVulnerability", "none", "Unknown (7)", 7},
      {"finalArgument", "4", "Lil Ufo - [4]", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key));
    const GridCell& cell = EnemyCell(5, c.key);
    EXPECT_EQ(cell.value, c.value);
    EXPECT_EQ(cell.shown, c.shown);
    EXPECT_EQ(cell.number, c.number);
  }
  EXPECT_EQ(EnemyCell(6, "item").shown, "Unknown (254)");
  const std::vector<GridCell> item = GridRow(workspace, CsvTable::Items, 1);
  // The byte 0xFB is read as signed: 251 - 256 = -5.
  EXPECT_EQ(item[Column(CsvTable::Items, "strength")].number, -5);
  EXPECT_EQ(item[Column(CsvTable::Items, "effect")].shown, "No effect");
  EXPECT_EQ(GridRecordName(workspace, CsvTable::Items, 0), "Tin Spoon");
}

TEST_F(GridFixture, ChoiceListsAreTheEditorsListsWithTheValuesTheirEntriesStandFor) {
  // The item list stands in the item table's order (by name): the values are item numbers.
  const GridChoices items =
      GridChoiceList(workspace, CsvTable::Enemies, 5, Column(CsvTable::Enemies, "item"));
  ASSERT_EQ(items.texts.size(), 254u);
  // Checked with ASSERT because the selection is cast to an unsigned index next, and -1 would turn
  // into a huge one.
  ASSERT_GE(items.selected, 0);
  EXPECT_EQ(items.texts[static_cast<std::size_t>(items.selected)], "Cookie - [1]");
  EXPECT_EQ(items.values[static_cast<std::size_t>(items.selected)], "1");

  const GridChoices enemies =
      GridChoiceList(workspace, CsvTable::Enemies, 5, Column(CsvTable::Enemies, "argument1"));
  // The entry for no argument comes first, which leaves 230 for the enemies. The list holds
  // enemies because action 1 is 62, a call for help.
  ASSERT_EQ(enemies.texts.size(), 231u);
  EXPECT_EQ(enemies.texts[0], "(none)");
  EXPECT_EQ(enemies.values[0], "none");
  EXPECT_EQ(enemies.texts[static_cast<std::size_t>(enemies.selected)], "Lil Ufo - [4]");
  EXPECT_EQ(enemies.values[static_cast<std::size_t>(enemies.selected)], "4");

  const GridChoices frequency =
      GridChoiceList(workspace, CsvTable::Enemies, 5, Column(CsvTable::Enemies, "itemFrequency"));
  EXPECT_EQ(frequency.texts.size(), 8u);
  // The stored 9 lies outside the eight entries, so nothing is selected.
  EXPECT_EQ(frequency.selected, -1);
  // Action 3 was left at zero in the fixture, and its argument has no list to choose from.
  EXPECT_TRUE(
      GridChoiceList(workspace, CsvTable::Enemies, 5, Column(CsvTable::Enemies, "argument3"))
          .texts.empty());

  // Gender lists 1 to 3; the vulnerabilities list their four steps by value.
  const GridChoices gender =
      GridChoiceList(workspace, CsvTable::Enemies, 5, Column(CsvTable::Enemies, "gender"));
  EXPECT_EQ(gender.texts, (std::vector<std::string>{"Male", "Female", "Neutral"}));
  // Positions count from 0 but values from 1, so the value can't be taken from the position:
  // "Female" is entry 1 with the value 2.
  EXPECT_EQ(gender.values, (std::vector<std::string>{"1", "2", "3"}));
  // Both lists have four steps, but with different percentages: the third is 40% for flash and 10%
  // for hypnosis, so one list can't serve both.
  EXPECT_EQ(GridChoiceList(workspace, CsvTable::Enemies, 5, Column(CsvTable::Enemies, "flashVulnerability")).texts,
            (std::vector<std::string>{"100%", "70%", "40%", "5%"}));
  EXPECT_EQ(GridChoiceList(workspace, CsvTable::Enemies, 5, Column(CsvTable::Enemies, "hypnosisVulnerability")).texts,
            (std::vector<std::string>{"100%", "50%", "10%", "0%"}));
}

TEST_F(GridFixture, AnEditIsOneStepThatUndoTakesBack) {
  const std::vector<std::uint8_t> before = ReadFileBytes(path);
  const std::string label = GridEditLabel(workspace, CsvTable::Enemies, 5, "hp");
  EXPECT_EQ(label, "Edit enemy 5, Crusty Kettle: hp");
  GridEditOutcome outcome =
      EditGridRecords(workspace, CsvTable::Enemies, {{0, 5, {{"hp", "900"}}}}, label, feedback);
  EXPECT_TRUE(outcome.written);
  EXPECT_FALSE(outcome.fault);
  EXPECT_TRUE(outcome.notes.empty());
  std::vector<std::uint8_t> after = ReadFileBytes(path);
  // The low byte comes first: 900 is 0x0384, stored as 0x84, 0x03.
  EXPECT_EQ(after[Enemy(5) + 33] | after[Enemy(5) + 34] << 8, 900);
  EXPECT_EQ(EnemyCell(5, "hp").shown, "900");
  EXPECT_EQ(workspace.door.History().UndoLabel(), label);
  ASSERT_TRUE(UndoEdit(workspace, feedback));
  // Comparing the whole file also catches a byte outside hp that undo failed to restore.
  EXPECT_EQ(ReadFileBytes(path), before);
}

TEST_F(GridFixture, APasteIsOneStepAndAValueAFieldCantTakeRefusesAllOfIt) {
  const std::vector<std::uint8_t> before = ReadFileBytes(path);
  // The first record's value is good and the second's is not, which shows that the good one isn't
  // written on its own.
  GridEditOutcome refused = EditGridRecords(workspace, CsvTable::Enemies,
                                            {{0, 5, {{"hp", "70"}}}, {0, 6, {{"hp", "1,000"}}}},
                                            "Paste into 2 enemies", feedback);
  ASSERT_TRUE(refused.fault);
  // Counts the records in the call from 0, so this is the second one, not enemy 6.
  EXPECT_EQ(refused.fault->row, 1u);
  EXPECT_EQ(refused.fault->key, "hp");
  EXPECT_EQ(refused.fault->problem, "\"1,000\" is not a whole number from 0 to 65535");
  EXPECT_FALSE(refused.written);
  EXPECT_EQ(ReadFileBytes(path), before);
  EXPECT_FALSE(workspace.door.History().CanUndo());

  GridEditOutcome pasted =
      EditGridRecords(workspace, CsvTable::Enemies,
                      {{0, 5, {{"hp", "70"}, {"pp", "3"}}}, {0, 6, {{"hp", "80"}, {"pp", "4"}}}},
                      GridPasteLabel(CsvTable::Enemies, 2), feedback);
  EXPECT_TRUE(pasted.written);
  // Four values in two records still make a single step.
  EXPECT_EQ(workspace.door.History().Steps().size(), 1u);
  EXPECT_EQ(workspace.door.History().UndoLabel(), "Paste into 2 enemies");
  EXPECT_EQ(EnemyCell(6, "pp").value, "4");
  EXPECT_EQ(GridPasteLabel(CsvTable::Items, 1), "Paste into 1 item");
}

TEST_F(GridFixture, AValueNotStoredAsTypedGivesItsNote) {
  // Item 0 is no item: the argument box shows it as no selection.
  GridEditOutcome outcome = EditGridRecords(workspace, CsvTable::Enemies,
                                            {{0, 5, {{"argument2", "1"}}}}, "Edit", feedback);
  EXPECT_TRUE(outcome.notes.empty());
  // Typing 0 stores the byte that stands for no argument, so it reads back as "none" and gets a
  // note; the 1 before it came back as typed.
  outcome = EditGridRecords(workspace, CsvTable::Enemies, {{0, 5, {{"argument2", "0"}}}}, "Edit",
                            feedback);
  ASSERT_EQ(outcome.notes.size(), 1u);
  // The note is paired with the enemy's index.
  EXPECT_EQ(outcome.notes[0].first, 5);
  EXPECT_EQ(StoredValueText(outcome.notes[0].second, "Argument 2"),
            "Argument 2 \"0\" was stored as none");
}

TEST(GridBlock, TabSeparatedLinesGoAndComeBackAsSpreadsheetsWriteThem) {
  const std::vector<std::vector<std::string>> block = {{"51", "Crusty \"Kettle\"", ""},
                                                       {"a\tb", "x", "$C7"}};
  const std::string text = GridBlockText(block);
  // A cell with a quote or a tab in it is put in quotes, and its own quotes are doubled. An empty
  // cell leaves nothing after its tab, and the last line ends in a newline too.
  EXPECT_EQ(text, "51\t\"Crusty \"\"Kettle\"\"\"\t\n\"a\tb\"\tx\t$C7\n");
  EXPECT_EQ(ReadGridBlock(text), block);

  struct Case {
    std::string text;
    std::vector<std::vector<std::string>> block;
  };
  // Line ends may be CR LF or LF, and the last may be absent. A newline inside quotes belongs to
  // the cell. A quote that is never closed counts as an ordinary character, so the tab after it
  // still splits. Empty text gives no rows, not one empty cell.
  const Case cases[] = {
      {"1\t2\r\n3\t4\r\n", {{"1", "2"}, {"3", "4"}}},
      {"1\t2\n3\t4", {{"1", "2"}, {"3", "4"}}},
      {"5", {{"5"}}},
      {"", {}},
      {"\"two\nlines\"\t3\n", {{"two\nlines", "3"}}},
      {"\"open\t1\n", {{"\"open", "1"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ReadGridBlock(c.text), c.block);
  }
}

}  // namespace
}  // namespace tobrel
