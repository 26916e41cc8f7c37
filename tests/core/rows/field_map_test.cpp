/*
 * Checks that the editors change no byte of a ROM outside the field map, the list of bytes that
 * WriteSentinelDemo returns along with the demo file it writes. Each test loads that file into a
 * workspace, gives every record the widest values its fields take, and compares the file with the
 * bytes it held before. Imports, grid edits and the quiz edit are covered, and undo has to bring
 * the first bytes back exactly. The last test repeats this with two tables moved elsewhere in the
 * ROM.
 */
#include "core/rows/field_map.h"

#include <gtest/gtest.h>

#include "core/rows/table_grid.h"
#include "core/session/edit_steps.h"
#include "core/session/possession.h"
#include "support/field_map_support.h"
#include "support/table_offsets.h"

namespace tobrel {
namespace {

using testing::ChangesOutsideMap;
using testing::ReadFileBytes;
using testing::RecordingFeedback;
using testing::TempDir;
using testing::WidestAssignments;

// Each table here is applied as one edit, so the undo and redo loops below take their count from
// this list.
constexpr CsvTable kAllTables[] = {CsvTable::Enemies,  CsvTable::Items,     CsvTable::Stores,
                                   CsvTable::Psi,      CsvTable::Teleports, CsvTable::Phone,
                                   CsvTable::Ailments, CsvTable::BattleMenu};

TEST(FieldMap, LeavesOutTheBytesBetweenTheFields) {
  TempDir dir;
  const std::string path = dir.File("demo.smc");
  const std::vector<MappedBytes> map = testing::WriteSentinelDemo(path);
  ASSERT_FALSE(map.empty());
  using namespace testing;
  struct Case {
    std::uint32_t offset;
    bool mapped;
  };
  // Many rows sit on either side of a boundary. Stores follow item 253 directly, 66 of them with 7
  // items of one byte each: offset 461 from the first is the last mapped byte and 462 is outside.
  for (const Case& c : {
           Case{EnemyEntryAt(0) - 1, false},                      // the game's null enemy
           Case{EnemyEntryAt(0) + 26, true},                      // gender
           Case{EnemyEntryAt(0) + 57, true},                      // offense's high byte
           Case{EnemyEntryAt(0) + 86, false},                     // the boss flag
           Case{EnemyEntryAt(229) + 93, true},                    // mirror success of the last enemy
           Case{ItemEntryAt(253) + 38, true},                     // the last byte of item 253
           Case{ItemEntryAt(254), true},                          // store 0's first item
           Case{ItemEntryAt(254) + 66 * 7 - 1, true},             // store 65's last item
           Case{ItemEntryAt(254) + 66 * 7, false},                // the empty teleport entry 0
           Case{PhoneEntryAt(0) + 25, false},                     // a phone entry's event flag
           Case{BattleMenuTextAt(10) + 11, true},                 // "Do Nothing"
           Case{BattleMenuTextAt(10) + 12, false},                // the list after it
           Case{kPossessionMarkOffset + 3, true},                 // the quiz's mark
       }) {
    EXPECT_EQ(InFieldMap(map, c.offset), c.mapped) << c.offset;
  }
}

// Gives each test a fresh demo ROM, loaded, with its map and its bytes before any edit. A failed
// ASSERT in SetUp keeps the test body from running, so the tests can rely on all of these being
// there.
class FieldMapWriters : public ::testing::Test {
 protected:
  void SetUp() override {
    path = dir.File("demo.smc");
    map = testing::WriteSentinelDemo(path);
    ASSERT_FALSE(map.empty());
    ASSERT_TRUE(LoadRom(workspace, path, feedback));
    sentinels = ReadFileBytes(path);
  }

  // One row for every record, with every field set, so an import or paste of these rows reaches
  // each byte the table's editor can write.
  std::vector<CsvImportRow> WidestRows(CsvTable table) const {
    std::vector<CsvImportRow> rows;
    for (int index = 0; index < CsvRecordCount(table); ++index) {
      rows.push_back({index + 2, index, WidestAssignments(table, index)});
    }
    return rows;
  }

  // Every field of every record shows the value written.
  void ExpectReadBack(CsvTable table) {
    for (int index = 0; index < CsvRecordCount(table); ++index) {
      const std::vector<std::string> shown = ShownRecordFields(workspace, table, index);
      const std::span<const FieldSpec> specs = RecordFieldSpecs(table, index);
      const FieldAssignments widest = WidestAssignments(table, index);
      for (std::size_t k = 0; k < specs.size(); ++k) {
        EXPECT_TRUE(SameFieldValue(specs[k], widest[k].second, shown[k]))
            << CsvTableName(table) << " " << index << " " << specs[k].key << ": " << shown[k];
      }
    }
  }

  // Compares with the bytes from SetUp, not with those before the latest edit, so a stray write
  // stays visible in every later call.
  void ExpectNothingOutsideTheMapChanged() {
    const std::vector<std::uint32_t> outside = ChangesOutsideMap(map, sentinels, ReadFileBytes(path));
    // front() needs a non-empty list. GoogleTest evaluates the message only when the expectation
    // fails, and then there is at least one offset.
    EXPECT_TRUE(outside.empty()) << outside.size() << " bytes, the first at " << outside.front();
  }

  // Members are destroyed in reverse order, so the workspace is gone before the directory that
  // holds its file.
  TempDir dir;
  std::string path;
  std::vector<MappedBytes> map;
  // The file's bytes as they stand after loading and before the first edit.
  std::vector<std::uint8_t> sentinels;
  Workspace workspace;
  RecordingFeedback feedback;
};

TEST_F(FieldMapWriters, EveryEditorsApplyWithTheWidestValuesStaysInTheMapAndUndoRedoToo) {
  for (CsvTable table : kAllTables) {
    SCOPED_TRACE(std::string(CsvTableName(table)));
    const std::vector<CsvImportRow> rows = WidestRows(table);
    // The check returns a fault if it finds one. It runs first, so unsuitable rows stop the test
    // before anything is written.
    ASSERT_FALSE(CheckRowAssignments(workspace, table, rows));
    const CsvImportOutcome outcome = ApplyRowAssignments(workspace, table, rows, "Widest", feedback);
    ASSERT_TRUE(outcome.written) << outcome.error;
    ExpectReadBack(table);
    ExpectNothingOutsideTheMapChanged();
  }
  const std::vector<std::uint8_t> widest = ReadFileBytes(path);
  // Eight imports need exactly eight undos, so a whole import has to be a single step. Redoing
  // them has to give the bytes saved above again.
  for (std::size_t t = 0; t < std::size(kAllTables); ++t) ASSERT_TRUE(UndoEdit(workspace, feedback));
  EXPECT_EQ(ReadFileBytes(path), sentinels);
  for (std::size_t t = 0; t < std::size(kAllTables); ++t) ASSERT_TRUE(RedoEdit(workspace, feedback));
  EXPECT_EQ(ReadFileBytes(path), widest);
  EXPECT_TRUE(feedback.warnings.empty());
}

TEST_F(FieldMapWriters, TheTableWindowsEditsAndPastesAndTheQuizStayInTheMap) {
  for (CsvTable table : {CsvTable::Enemies, CsvTable::Items, CsvTable::Stores}) {
    SCOPED_TRACE(std::string(CsvTableName(table)));
    // A paste over the whole grid, then one cell.
    GridEditOutcome pasted = EditGridRecords(workspace, table, WidestRows(table), GridPasteLabel(table, 2), feedback);
    ASSERT_FALSE(pasted.fault);
    EXPECT_TRUE(pasted.notes.empty());
    ExpectReadBack(table);
    const bool stores = table == CsvTable::Stores;
    // Stores have item fields and no name to edit, so the single cell is an item number there and
    // a name of 24 letters in the other two tables.
    const std::string key = stores ? "item3" : "name";
    GridEditOutcome edited = EditGridRecords(workspace, table, {{0, 3, {{key, stores ? "1" : std::string(24, 'Z')}}}},
                                             GridEditLabel(workspace, table, 3, key), feedback);
    EXPECT_TRUE(edited.written);
    ExpectNothingOutsideTheMapChanged();
  }
  ASSERT_TRUE(CarryOutQuizEdit(workspace, QuizOutcomeFor(false, false), feedback));
  EXPECT_TRUE(HasPossessionMark(workspace.rom));
  ExpectNothingOutsideTheMapChanged();
}

// Tables another tool moved: every writer lands where the game's code points, and Undo
// puts the bytes back there.
TEST(FieldMapOfMovedTables, WritersAndUndoLandWhereTheCodePoints) {
  // The code offsets are file offsets and include the copier header. The new table places below
  // are cartridge offsets, so the header size is added wherever the file is looked at.
  constexpr std::uint32_t kPsiCode = kCopierHeaderSize + 0x1C423;
  constexpr std::uint32_t kPrayCode = kCopierHeaderSize + 0x237E0;
  constexpr std::uint32_t kNewPsi = 0x212000;
  constexpr std::uint32_t kNewPray = 0x212400;
  // Writes the table's address into the code in two parts: the low two bytes at 1 and 2, the bank
  // at 6. Cartridge data appears from 0xC00000 on, so 0x212000 becomes 0xE12000 and is stored as
  // 00 20 and E1.
  auto pointTo = [](std::vector<std::uint8_t>& image, std::uint32_t code, std::uint32_t cartridge) {
    const std::uint32_t address = 0xC00000 + cartridge;
    image[code + 1] = static_cast<std::uint8_t>(address);
    image[code + 2] = static_cast<std::uint8_t>(address >> 8);
    image[code + 6] = static_cast<std::uint8_t>(address >> 16);
  };
  TempDir dir;
  const std::string path = dir.File("moved.smc");
  const std::vector<MappedBytes> map = testing::WriteSentinelDemo(
      path,
      [&](std::vector<std::uint8_t>& image) {
        pointTo(image, kPsiCode, kNewPsi);
        pointTo(image, kPrayCode, kNewPray);
      },
      {{kPsiCode, 10}, {kPrayCode, 10}});
  ASSERT_FALSE(map.empty());
  Workspace workspace;
  RecordingFeedback feedback;
  ASSERT_TRUE(LoadRom(workspace, path, feedback));
  // The first PSI name lies 25 bytes into its table, while battle menu entry 5 lies at the very
  // start of the moved texts.
  EXPECT_EQ(workspace.psiNames[0].fileOffset, kCopierHeaderSize + kNewPsi + 25);
  EXPECT_EQ(workspace.battleMenu[5].fileOffset, kCopierHeaderSize + kNewPray);
  EXPECT_TRUE(InFieldMap(map, kCopierHeaderSize + kNewPray + 24));  // a moved text's 24th character
  const std::vector<std::uint8_t> sentinels = ReadFileBytes(path);
  for (CsvTable table : {CsvTable::Psi, CsvTable::BattleMenu}) {
    SCOPED_TRACE(std::string(CsvTableName(table)));
    std::vector<CsvImportRow> rows;
    for (int index = 0; index < CsvRecordCount(table); ++index) {
      rows.push_back({index + 2, index, WidestAssignments(table, index)});
    }
    const CsvImportOutcome outcome = ApplyRowAssignments(workspace, table, rows, "Widest", feedback);
    ASSERT_TRUE(outcome.written) << outcome.error;
    const std::vector<std::uint32_t> outside = ChangesOutsideMap(map, sentinels, ReadFileBytes(path));
    EXPECT_TRUE(outside.empty()) << outside.size() << " bytes, the first at " << outside.front();
  }
  const std::vector<std::uint8_t> written = ReadFileBytes(path);
  // Staying inside the map doesn't prove that the new places were used, so one byte in each moved
  // table has to differ.
  EXPECT_NE(written[kCopierHeaderSize + kNewPsi + 25], sentinels[kCopierHeaderSize + kNewPsi + 25]);
  EXPECT_NE(written[kCopierHeaderSize + kNewPray], sentinels[kCopierHeaderSize + kNewPray]);
  // One undo for each of the two tables imported above.
  ASSERT_TRUE(UndoEdit(workspace, feedback));
  ASSERT_TRUE(UndoEdit(workspace, feedback));
  EXPECT_EQ(ReadFileBytes(path), sentinels);
}

}  // namespace
}  // namespace tobrel
