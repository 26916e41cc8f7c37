/*
 * Checks the table of what each store sells: its place and layout in the ROM, the texts shown for
 * it, and editing it through a form or a grid. The tests that load a ROM build on one fixture
 * image with named items and three filled slots. The edit tests follow a change through the
 * workspace into the ROM file and back out by undo, and compare the file's bytes along the way.
 * They need a ROM loaded for editing, which their shared class does before each test, while the
 * others load for reading only.
 */
#include "core/stores/store_table.h"

#include <gtest/gtest.h>

#include "core/misc/teleports.h"
#include "core/rom/game_string.h"
#include "core/rows/table_grid.h"
#include "core/session/edit_steps.h"
#include "core/session/rom_session.h"
#include "core/stores/store_form.h"
#include "support/recording_feedback.h"
#include "support/rom_fixture.h"
#include "support/table_offsets.h"

namespace tobrel {
namespace {

using testing::ItemEntryAt;
using testing::ReadFileBytes;
using testing::RecordingFeedback;
using testing::RomFixture;
using testing::TempDir;

// Gives the offset of a store's row in an image with the copier header. A row has one byte for
// each of the seven slots, so store 65 starts 455 bytes after the table does. Without the header
// the same row lies kCopierHeaderSize bytes earlier.
constexpr std::uint32_t StoreAt(int store) { return kStoreTableOffset + kStoreSlots * static_cast<std::uint32_t>(store); }

// Items 0 to 253 named "Thing N", item 88 "Cookie" and item 5 "Bat"; store 0 sells
// items 88 and 5 in slots 2 and 4, store 65 item 254 (no item) in its last slot.
RomFixture StoreFixture() {
  RomFixture rom;
  rom.EarthBound();
  for (int i = 0; i < kItemCount; ++i) {
    const std::string name = i == 88 ? "Cookie" : i == 5 ? "Bat" : "Thing " + std::to_string(i);
    rom.PutGameString(ItemEntryAt(i), name, kItemNameWidth);
  }
  // Offsets count slots from 0, so + 1 is slot 2, + 3 is slot 4 and + 6 is the seventh and last.
  // The other slots hold 0, which means empty.
  rom.Put8(StoreAt(0) + 1, 88).Put8(StoreAt(0) + 3, 5).Put8(StoreAt(65) + 6, 254);
  return rom;
}

TEST(StoreTable, LiesBetweenTheLastItemAndTheTeleportsAsSevenOneByteItemChoices) {
  // ItemEntryAt(kItemCount) is the address just past the last item, so this allows no gap between
  // the two tables.
  EXPECT_EQ(kStoreTable.offset, ItemEntryAt(kItemCount));
  EXPECT_EQ(kStoreTable.offset + kStoreTable.entrySize * kStoreCount, kTeleportsOffset - kTeleportEntrySize);
  ASSERT_EQ(kStoreTable.fields.size(), 7u);
  for (std::size_t k = 0; k < kStoreTable.fields.size(); ++k) {
    const TableField& field = kStoreTable.fields[k];
    EXPECT_EQ(field.key, "item" + std::to_string(k + 1));
    EXPECT_EQ(field.label, "Item " + std::to_string(k + 1));
    EXPECT_EQ(field.offset, k);
    EXPECT_EQ(field.width, 1u);
    EXPECT_EQ(field.kind, TableFieldKind::ItemChoice);
    // A byte could hold 254 and 255 too, but the last item is 253, so the field's limit is tighter
    // than its width.
    EXPECT_EQ(field.max, 253);
  }
  EXPECT_EQ(DescribedRecordName(kStoreTable, 5), "Store 5");
}

TEST(StoreTable, IsReadWithAndWithoutTheCopierHeader) {
  TempDir dir;
  RomFixture headered = StoreFixture();
  std::vector<std::uint8_t> bytes = headered.Bytes();
  for (bool header : {true, false}) {
    SCOPED_TRACE(header ? "headered" : "headerless");
    // Leaving out the first kCopierHeaderSize bytes turns the same image into a headerless one, so
    // both rounds must read the same values.
    std::vector<std::uint8_t> image(bytes.begin() + (header ? 0 : kCopierHeaderSize), bytes.end());
    const std::string path = dir.File(header ? "a.smc" : "a.sfc");
    testing::WriteFileBytes(path, image);
    Workspace w;
    RecordingFeedback feedback;
    ASSERT_TRUE(LoadRomForReading(w, path, feedback));
    ASSERT_EQ(w.stores.size(), 66u);
    EXPECT_EQ(w.stores[0].values, (std::vector<std::uint32_t>{0, 88, 0, 5, 0, 0, 0}));
    // The record keeps its place in the actual file, so the offset has to drop by the header's
    // size when there is no header.
    EXPECT_EQ(w.stores[0].fileOffset, StoreAt(0) - (header ? 0 : kCopierHeaderSize));
    EXPECT_EQ(w.stores[65].values[6], 254u);
    CloseRomStream(w);
  }
}

TEST(StoreTable, NamesTheStoresItemsForTheListAndTheDump) {
  TempDir dir;
  Workspace w;
  RecordingFeedback feedback;
  ASSERT_TRUE(LoadRomForReading(w, StoreFixture().WriteTo(dir.File("eb.smc")), feedback));
  EXPECT_EQ(StoreListText(w.stores, w.items, 0), "Store 0: Cookie, Bat");
  // The list text leaves off the colon when a store sells nothing, whereas the dump below keeps
  // "Store 1: " with its trailing space.
  EXPECT_EQ(StoreListText(w.stores, w.items, 1), "Store 1");
  EXPECT_EQ(StoreListText(w.stores, w.items, 65), "Store 65: Unknown (254)");

  const std::string dump = StoreDumpText(w.stores, w.items);
  EXPECT_EQ(dump.substr(0, dump.find("Store 2:")), "Store 0: Cookie, Bat\nStore 1: \n");
  EXPECT_TRUE(dump.ends_with("Store 64: \nStore 65: Unknown (254)\n"));

  // The choice: "(none)" for the empty slot, then every item but item 0 by name.
  const ItemSlotChoices choices = ItemSlotChoiceList(w.items);
  // 253 named items, 1 to 253, and the "(none)" entry make 254.
  ASSERT_EQ(choices.texts.size(), 254u);
  EXPECT_EQ(choices.texts[0], "(none)");
  EXPECT_EQ(ItemSlotPosition(choices, 0), 0);
  // The position is looked up because it need not equal the item's number. It must be above 0, the
  // place of "(none)", before it is used as an index.
  const int cookie = ItemSlotPosition(choices, 88);
  ASSERT_GT(cookie, 0);
  EXPECT_EQ(choices.texts[static_cast<std::size_t>(cookie)], "Cookie - [88]");
  // A value that no choice stands for gives -1, so the result must be checked before it serves as
  // an index.
  EXPECT_EQ(ItemSlotPosition(choices, 254), -1);
  CloseRomStream(w);
}

// Gives each test its own ROM file, loaded for editing. TearDown closes the stream while the
// folder still exists, and since members are destroyed in reverse order, dir, declared first, also
// outlives the workspace.
class StoreEdits : public ::testing::Test {
 protected:
  void SetUp() override {
    path = StoreFixture().WriteTo(dir.File("eb.smc"));
    ASSERT_TRUE(LoadRom(w, path, feedback));
  }
  void TearDown() override { CloseRomStream(w); }

  // Reads the file again on each call, so it shows what has reached the disk and not the
  // workspace's copy.
  std::vector<std::uint8_t> StoreBytes(int store) const {
    const std::vector<std::uint8_t> bytes = ReadFileBytes(path);
    return {bytes.begin() + StoreAt(store), bytes.begin() + StoreAt(store) + kStoreSlots};
  }

  TempDir dir;
  std::string path;
  Workspace w;
  RecordingFeedback feedback;
};

TEST_F(StoreEdits, ApplyWritesEveryFieldAsOneStepThatUndoTakesBack) {
  DescribedForm form = ShowDescribedRecord(w.stores, 5);
  EXPECT_EQ(form.fields, std::vector<std::string>(7, "0"));
  form.fields[2] = "12";
  form.fields[6] = "253";
  ASSERT_TRUE(ApplyDescribedEdit(w, kStoreTable, 5, form, feedback));
  // Fields count from 0, so fields 2 and 6 are the third and seventh bytes. The five untouched "0"
  // fields are written back as zeros.
  EXPECT_EQ(StoreBytes(5), (std::vector<std::uint8_t>{0, 0, 12, 0, 0, 0, 253}));
  EXPECT_EQ(w.stores[5].values[2], 12u);
  EXPECT_EQ(w.door.History().UndoLabel(), "Edit store 5");

  // A single undo must take back both changed slots, in the file and in the loaded record alike.
  ASSERT_TRUE(UndoEdit(w, feedback));
  EXPECT_EQ(StoreBytes(5), std::vector<std::uint8_t>(7, 0));
  EXPECT_EQ(w.stores[5].values[2], 0u);
  EXPECT_TRUE(feedback.warnings.empty());
}

TEST_F(StoreEdits, AValueNoItemHasIsKeptByApplyAndRefusedBySetters) {
  // Apply of the form as shown writes the stored 254 back unchanged.
  ASSERT_TRUE(ApplyDescribedEdit(w, kStoreTable, 65, ShowDescribedRecord(w.stores, 65), feedback));
  EXPECT_EQ(StoreBytes(65)[6], 254);

  DescribedForm form = ShowDescribedRecord(w.stores, 65);
  // "254" is refused although this very store holds it, because setters go by the field's limit of
  // 253. A leading space or a comma is refused too, not skipped.
  for (const char* bad : {"254", "-1", "1,0", "x", " 5"}) {
    EXPECT_THROW(SetDescribedFormFields(kStoreTable, {{"item1", bad}}, form), FieldValueError) << bad;
  }
  // Leading zeros are accepted and dropped, and the text is read as decimal.
  SetDescribedFormFields(kStoreTable, {{"item1", "088"}}, form);
  EXPECT_EQ(form.fields[0], "88");
}

TEST_F(StoreEdits, TheGridShowsTheItemBoxesEntriesAndPastesABlockAsOneStep) {
  const std::vector<GridCell> row = GridRow(w, CsvTable::Stores, 0);
  ASSERT_EQ(row.size(), 7u);
  // A cell holds the stored value as text, the text to show, and the value as a number, as in
  // "88", "Cookie - [88]" and 88 for the second slot.
  EXPECT_EQ(row[0], (GridCell{"0", "(none)", 0}));
  EXPECT_EQ(row[1], (GridCell{"88", "Cookie - [88]", 88}));
  EXPECT_EQ(GridRow(w, CsvTable::Stores, 65)[6], (GridCell{"254", "Unknown (254)", 254}));
  const GridChoices choices = GridChoiceList(w, CsvTable::Stores, 0, 1);
  ASSERT_EQ(choices.texts.size(), 254u);
  EXPECT_EQ(choices.values[static_cast<std::size_t>(choices.selected)], "88");

  // 7 x 3 cells into stores 10 to 12.
  std::vector<CsvImportRow> rows;
  for (int store = 10; store < 13; ++store) {
    // The reference is good only until the next emplace_back, which may move the rows, so each row
    // is filled before another is added.
    CsvImportRow& row = rows.emplace_back();
    row.index = store;
    for (int slot = 0; slot < kStoreSlots; ++slot) {
      // The value is store + slot, so store 12 gets 12 to 18; a block pasted one row or one column
      // off would give other bytes.
      row.assignments.emplace_back("item" + std::to_string(slot + 1), std::to_string(store + slot));
    }
  }
  // Counted before the paste so that three changed stores can be shown to add just one step.
  const std::size_t steps = w.door.History().DoneCount();
  const GridEditOutcome outcome =
      EditGridRecords(w, CsvTable::Stores, rows, GridPasteLabel(CsvTable::Stores, 3), feedback);
  ASSERT_FALSE(outcome.fault);
  EXPECT_TRUE(outcome.written);
  EXPECT_EQ(w.door.History().DoneCount(), steps + 1);
  EXPECT_EQ(w.door.History().UndoLabel(), "Paste into 3 stores");
  EXPECT_EQ(StoreBytes(12), (std::vector<std::uint8_t>{12, 13, 14, 15, 16, 17, 18}));
  ASSERT_TRUE(UndoEdit(w, feedback));
  EXPECT_EQ(StoreBytes(12), std::vector<std::uint8_t>(7, 0));

  // A block with one value no item has writes nothing.
  rows[1].assignments[3].second = "300";
  const GridEditOutcome refused = EditGridRecords(w, CsvTable::Stores, rows, "Paste", feedback);
  ASSERT_TRUE(refused.fault);
  EXPECT_EQ(refused.fault->key, "item4");
  // The bad value sits in the row for store 11. Store 10 comes before it and was valid, so its
  // zeros show that no row is written until the whole block has been checked.
  EXPECT_EQ(StoreBytes(10), std::vector<std::uint8_t>(7, 0));
  EXPECT_EQ(GridEditLabel(w, CsvTable::Stores, 4, "item2"), "Edit store 4: item2");
}

}  // namespace
}  // namespace tobrel
