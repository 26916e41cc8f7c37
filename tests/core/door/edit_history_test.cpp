/*
 * Tests undo and redo by making real edits to a loaded Workspace and comparing the ROM file byte
 * for byte. An edit reaches the file through the door, whose History() keeps it as a step;
 * UndoEdit and RedoEdit write a step's old or new bytes and bring the tables into line with the
 * file. One table-driven test runs this round trip over several kinds of edit. The others cover
 * list order, outside changes, dropped steps, edits that change nothing, failed writes, and the
 * clearing of the history by a load or a close.
 */
#include "core/door/edit_history.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "core/enemies/enemy_list_order.h"
#include "core/items/item_list_order.h"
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

// Entries have a fixed size, so enemy 5 starts five entries into the table. The result also serves
// as a position in the file itself when a test changes a byte from outside.
std::uint32_t EnemyOffset(int index) {
  return kEnemyTableOffset + kEnemyEntrySize * static_cast<std::uint32_t>(index);
}

std::uint32_t ItemOffset(int index) {
  return kItemTableOffset + kItemEntrySize * static_cast<std::uint32_t>(index);
}

// Enemy 5 "Spiteful Crow" with HP 30 and enemy 6 "Mole", the last two by name; item 88
// "Cookie" costing 12.
std::string WriteRom(const TempDir& dir) {
  RomFixture rom;
  rom.EarthBound();
  // Within an entry the name takes 25 bytes from byte 1, and the HP is a 16-bit value at byte 33,
  // low byte first.
  rom.PutGameString(EnemyOffset(5) + 1, "Spiteful Crow", 25).Put16(EnemyOffset(5) + 33, 30);
  rom.PutGameString(EnemyOffset(6) + 1, "Mole", 25);
  // The cost comes right after the name: 1 + 25 = 26.
  rom.PutGameString(ItemOffset(88), "Cookie", 25).Put16(ItemOffset(88) + 26, 12);
  return rom.WriteTo(dir.File("rom.smc"));
}

struct EditedRom {
  explicit EditedRom(const TempDir& dir) : path(WriteRom(dir)) {
    if (!LoadRom(workspace, path, feedback)) ADD_FAILURE() << "fixture did not load";
  }
  // Looks the enemy up by its index in the ROM, since its position in the list depends on its
  // name. The reference points into the list, so don't hold it across an edit or a load.
  const EnemyRecord& Enemy(int index) const {
    return workspace.enemies[static_cast<std::size_t>(FindEnemyPosition(workspace.enemies, index))];
  }
  // Starts from the form as shown and changes only the HP, so the other fields are written back as
  // they were.
  int SetEnemyHp(int index, const std::string& hp) {
    int position = FindEnemyPosition(workspace.enemies, index);
    EnemyForm form = ShowEnemy(workspace.enemies, workspace.items, position);
    form.hp = hp;
    return ApplyEnemyEdit(workspace, position, form, feedback);
  }
  std::vector<std::uint8_t> Bytes() const { return ReadFileBytes(path); }

  std::string path;
  Workspace workspace;
  RecordingFeedback feedback;
};

// One kind of edit, with the label its step should get and a way to read the value back.
struct EditCase {
  const char* name;
  std::function<void(Workspace&, Feedback&)> edit;
  std::string label;
  // Reads the edited value back from the tables, to see them re-read after Undo.
  std::function<std::string(const Workspace&)> shown;
};

const EditCase kEditCases[] = {
    {"enemy",
     [](Workspace& w, Feedback& f) {
       int position = FindEnemyPosition(w.enemies, 5);
       EnemyForm form = ShowEnemy(w.enemies, w.items, position);
       form.hp = "999";
       // The name changes along with the HP, which shows that the label takes the new name.
       form.name = "Spiteful Raven";
       ApplyEnemyEdit(w, position, form, f);
     },
     "Apply Changes to enemy 5, Spiteful Raven",
     [](const Workspace& w) {
       const EnemyRecord& r = w.enemies[static_cast<std::size_t>(FindEnemyPosition(w.enemies, 5))];
       return std::to_string(r.hp) + " " + r.name;
     }},
    {"item",
     [](Workspace& w, Feedback& f) {
       int position = ItemPositionOfIndex(w.items, 88);
       ItemForm form = ShowItem(w.items, position);
       form.cost = "400";
       ApplyItemEdit(w, position, form, f);
     },
     "Apply Changes to item 88, Cookie",
     [](const Workspace& w) {
       return std::to_string(w.items[static_cast<std::size_t>(ItemPositionOfIndex(w.items, 88))].cost);
     }},
    {"PSI names",
     [](Workspace& w, Feedback& f) {
       PsiNamesForm form = ShowPsiNames(w.psiNames);
       form.names[2] = "Zap";
       ApplyPsiNamesEdit(w, form, f);
     },
     "Apply Changes to the PSI names", [](const Workspace& w) { return ShowPsiNames(w.psiNames).names[2]; }},
    {"teleports",
     [](Workspace& w, Feedback& f) {
       TeleportsForm form = ShowTeleports(w.teleports);
       form.rows[1].x = "4242";
       ApplyTeleportsEdit(w, form, f);
     },
     "Apply Changes to the teleports", [](const Workspace& w) { return ShowTeleports(w.teleports).rows[1].x; }},
    {"misc text",
     [](Workspace& w, Feedback& f) {
       // The reader below asks with the same 1, 0, 0, so that it sees the entry renamed here.
       MiscTextForm form = ShowMiscText(w.phoneList, w.ailmentNames, w.battleMenu, 1, 0, 0);
       form.phoneName = "Mom";
       ApplyMiscTextEdit(w, form, f);
     },
     "Apply Changes to the misc text",
     [](const Workspace& w) { return ShowMiscText(w.phoneList, w.ailmentNames, w.battleMenu, 1, 0, 0).phoneName; }},
    {"possession mark",
     [](Workspace& w, Feedback& f) { CarryOutQuizEdit(w, QuizOutcomeFor(false, false), f); },
     "Possess the ROM", [](const Workspace& w) { return std::to_string(w.rom.loaded); }},
};

TEST(EditHistory, UndoAndRedoOfEveryEditRestoreTheExactBytes) {
  for (const EditCase& edit : kEditCases) {
    SCOPED_TRACE(edit.name);
    // Each case gets a ROM of its own, so its history holds exactly one step.
    TempDir dir;
    EditedRom rom(dir);
    const std::vector<std::uint8_t> before = rom.Bytes();
    const std::string shownBefore = edit.shown(rom.workspace);
    edit.edit(rom.workspace, rom.feedback);
    const std::vector<std::uint8_t> after = rom.Bytes();
    // An edit that changed nothing would leave no step for the checks below.
    ASSERT_NE(after, before);
    const std::string shownAfter = edit.shown(rom.workspace);

    // A reference, so it follows the undo and the redo below.
    const EditHistory& history = rom.workspace.door.History();
    ASSERT_EQ(history.Steps().size(), 1u);
    EXPECT_EQ(history.UndoLabel(), edit.label);
    // Only the bytes that changed are kept.
    std::size_t differing = 0;
    // Each comparison adds 0 or 1. Changing a cost from 12 to 400, 0x000C to 0x0190, counts two
    // bytes.
    for (std::size_t i = 0; i < before.size(); ++i) differing += before[i] != after[i];
    std::size_t kept = 0;
    // Sums the bytes over the changes of the step, as one edit may touch several places.
    for (const ByteChange& change : history.Steps()[0].changes) kept += change.newBytes.size();
    EXPECT_EQ(kept, differing);

    // Taken after the edit, so that only the notice sent by the undo is counted.
    const int refreshes = rom.feedback.stateChanges;
    ASSERT_TRUE(UndoEdit(rom.workspace, rom.feedback));
    EXPECT_EQ(rom.Bytes(), before);
    EXPECT_EQ(edit.shown(rom.workspace), shownBefore);
    EXPECT_EQ(rom.feedback.stateChanges, refreshes + 1);
    EXPECT_FALSE(history.CanUndo());
    EXPECT_EQ(history.RedoLabel(), edit.label);

    ASSERT_TRUE(RedoEdit(rom.workspace, rom.feedback));
    // The redo must give the exact file that the edit wrote, not just the same value in the
    // tables.
    EXPECT_EQ(rom.Bytes(), after);
    EXPECT_EQ(edit.shown(rom.workspace), shownAfter);
    EXPECT_FALSE(history.CanRedo());
    EXPECT_TRUE(rom.feedback.warnings.empty());
  }
}

TEST(EditHistory, UndoKeepsTheListOrderAndTheRecordsIndex) {
  TempDir dir;
  EditedRom rom(dir);
  // By name, "Spiteful Crow" → "Aardvark" moves the enemy ahead of "Mole"; Undo moves
  // it back.
  int position = FindEnemyPosition(rom.workspace.enemies, 5);
  EnemyForm form = ShowEnemy(rom.workspace.enemies, rom.workspace.items, position);
  form.name = "Aardvark";
  // Returns the position after sorting, which differs from the old one because the name now sorts
  // elsewhere.
  int moved = ApplyEnemyEdit(rom.workspace, position, form, rom.feedback);
  EXPECT_NE(moved, position);
  ASSERT_TRUE(UndoEdit(rom.workspace, rom.feedback));
  // Index 5 names the same record throughout; only its position in the list moves, and here it is
  // back.
  EXPECT_EQ(FindEnemyPosition(rom.workspace.enemies, 5), position);
  EXPECT_EQ(rom.Enemy(5).name, rom.workspace.enemies[static_cast<std::size_t>(position)].name);
}

TEST(EditHistory, AnOutsideChangeMakesUndoAndRedoRefuseAndClearsTheHistory) {
  for (bool redo : {false, true}) {
    SCOPED_TRACE(redo ? "redo" : "undo");
    TempDir dir;
    EditedRom rom(dir);
    // 0x001E becomes 0x03E8, so the step covers the high byte that is overwritten below.
    rom.SetEnemyHp(5, "1000");  // 30 → 1000: both bytes change
    if (redo) {
      ASSERT_TRUE(UndoEdit(rom.workspace, rom.feedback));
    }
    {
      // Written with the file's time kept, so only its bytes tell.
      const auto modified = std::filesystem::last_write_time(rom.path);
      // Opening for both reading and writing keeps the contents; writing alone would empty the
      // file.
      std::fstream file(rom.path, std::ios::in | std::ios::out | std::ios::binary);
      // Byte 34 is the high byte of the HP, so the file then holds 0x77E8 in the undo case and
      // 0x771E in the redo case. Neither is what the step expects to find.
      file.seekp(EnemyOffset(5) + 34);
      file.put(static_cast<char>(0x77));
      // Closed before the time is put back, as bytes written out later would change it again.
      file.close();
      std::filesystem::last_write_time(rom.path, modified);
    }
    const std::vector<std::uint8_t> outside = rom.Bytes();
    EXPECT_FALSE(redo ? RedoEdit(rom.workspace, rom.feedback) : UndoEdit(rom.workspace, rom.feedback));
    // A refusal must leave the other program's bytes alone.
    EXPECT_EQ(rom.Bytes(), outside);
    ASSERT_EQ(rom.feedback.warnings.size(), 1u);
    EXPECT_EQ(rom.feedback.warnings[0].text,
              "The ROM file was changed outside Tobrel since this edit, so it can't be undone safely.");
    EXPECT_FALSE(rom.workspace.door.History().CanUndo());
    EXPECT_FALSE(rom.workspace.door.History().CanRedo());
    // The tables show what the file holds now.
    EXPECT_EQ(rom.Enemy(5).hp >> 8, 0x77);
  }
}

TEST(EditHistory, ANewEditDropsTheStepsThatCouldBeRedone) {
  TempDir dir;
  EditedRom rom(dir);
  rom.SetEnemyHp(5, "100");
  rom.SetEnemyHp(5, "200");
  ASSERT_TRUE(UndoEdit(rom.workspace, rom.feedback));
  EXPECT_TRUE(rom.workspace.door.History().CanRedo());
  // HP has gone 30, 100, 200 and back to 100. This edit starts from 100 and takes the place of the
  // step to 200.
  rom.SetEnemyHp(5, "300");
  EXPECT_FALSE(rom.workspace.door.History().CanRedo());
  EXPECT_FALSE(RedoEdit(rom.workspace, rom.feedback));
  // Undoes 300, then 100, and then finds nothing more to undo.
  ASSERT_TRUE(UndoEdit(rom.workspace, rom.feedback));
  EXPECT_EQ(rom.Enemy(5).hp, 100);
  ASSERT_TRUE(UndoEdit(rom.workspace, rom.feedback));
  EXPECT_EQ(rom.Enemy(5).hp, 30);
  EXPECT_FALSE(UndoEdit(rom.workspace, rom.feedback));
}

TEST(EditHistory, AnApplyThatChangesNothingIsNoStep) {
  TempDir dir;
  EditedRom rom(dir);
  rom.SetEnemyHp(5, "100");
  ASSERT_TRUE(UndoEdit(rom.workspace, rom.feedback));
  // No byte differs, so no step is made and the one that can be redone stays.
  rom.SetEnemyHp(5, "30");  // what the file already holds
  EXPECT_FALSE(rom.workspace.door.History().CanUndo());
  EXPECT_TRUE(rom.workspace.door.History().CanRedo());
}

TEST(EditHistory, AFailedWriteLeavesTheStepWhereItWas) {
  TempDir dir;
  EditedRom rom(dir);
  rom.SetEnemyHp(5, "1000");
  const std::vector<std::uint8_t> after = rom.Bytes();
  // The stream's descriptor made read-only: reads still work, writes fail.
  int streamFd = ::fileno(rom.workspace.rom.stream.Handle());
  // What a descriptor may do is fixed when it is opened, so taking away the file's write
  // permission would not affect the stream that is already open.
  int readOnly = ::open(rom.path.c_str(), O_RDONLY);
  ASSERT_GE(readOnly, 0);
  // dup2 puts the read-only file under the stream's own descriptor number, so the stream carries
  // on without noticing.
  ASSERT_GE(::dup2(readOnly, streamFd), 0);
  EXPECT_FALSE(UndoEdit(rom.workspace, rom.feedback));
  ASSERT_EQ(rom.feedback.warnings.size(), 1u);
  EXPECT_NE(rom.feedback.warnings[0].text.find("Could not write to"), std::string::npos);
  EXPECT_EQ(rom.Bytes(), after);
  // The step still counts as done, so it can be undone once writing works again.
  EXPECT_EQ(rom.workspace.door.History().DoneCount(), 1u);
  EXPECT_EQ(rom.Enemy(5).hp, 1000);

  int readWrite = ::open(rom.path.c_str(), O_RDWR);
  ASSERT_GE(readWrite, 0);
  // Gives the stream a writable descriptor again, so the same undo can now succeed.
  ASSERT_GE(::dup2(readWrite, streamFd), 0);
  ::close(readOnly);
  ::close(readWrite);
  EXPECT_TRUE(UndoEdit(rom.workspace, rom.feedback));
  EXPECT_EQ(rom.Enemy(5).hp, 30);
}

TEST(EditHistory, ALoadOrACloseClearsTheHistory) {
  TempDir dir;
  EditedRom rom(dir);
  rom.SetEnemyHp(5, "100");
  // Loading the same path counts too: its steps belonged to the earlier load.
  ASSERT_TRUE(LoadRom(rom.workspace, rom.path, rom.feedback));
  EXPECT_FALSE(rom.workspace.door.History().CanUndo());
  rom.SetEnemyHp(5, "200");
  CloseRom(rom.workspace, rom.feedback);
  EXPECT_FALSE(rom.workspace.door.History().CanUndo());
  // With the ROM closed there is no step left, so the undo just returns false.
  EXPECT_FALSE(UndoEdit(rom.workspace, rom.feedback));
}

}  // namespace
}  // namespace tobrel
