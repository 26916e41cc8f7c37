/*
 * Runs edits, imports, undo and redo against ROM files built in temporary folders, and checks that
 * a change reaches the disk whole and as one history step, or else leaves bytes and history alone.
 * Most tests load a fixture through Loaded, disturb the file, the backup or the write itself, and
 * compare the bytes on disk with a copy taken beforehand. The tables kOutsideChanges and kWriters
 * drive loops, so a new disturbance or a new kind of edit is covered by adding a row. Refusals are
 * read from the recorded feedback, which piles up over a test, so the expected counts depend on
 * the order of calls.
 */
#include "core/door/rom_door.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "core/enemies/enemy_list_order.h"
#include "core/items/item_list_order.h"
#include "core/rom/field_io.h"
#include "core/rows/table_csv.h"
#include "core/session/edit_steps.h"
#include "core/session/rom_session.h"
#include "support/recording_feedback.h"
#include "support/rom_fixture.h"
#include "support/sanitized_build.h"

namespace tobrel {
namespace {

namespace fs = std::filesystem;
using testing::ReadFileBytes;
using testing::RecordingFeedback;
using testing::RomFixture;
using testing::TempDir;
using testing::WriteFileBytes;

// Fields are reached by adding their offset within the entry: the name starts at + 1, and the two
// bytes of HP at + 33.
std::uint32_t DoorEnemyOffset(int index) { return kEnemyTableOffset + kEnemyEntrySize * static_cast<std::uint32_t>(index); }

// Enemy 5 "Spiteful Crow" with HP 30; item 88 "Cookie".
RomFixture Fixture(std::size_t size = testing::kFixtureRomSize) {
  // The short-ROM tests pass a size that ends inside the enemy table.
  RomFixture rom(size);
  rom.EarthBound();
  rom.PutGameString(DoorEnemyOffset(5) + 1, "Spiteful Crow", 25).Put16(DoorEnemyOffset(5) + 33, 30);
  rom.PutGameString(kItemTableOffset + kItemEntrySize * 88, "Cookie", 25);
  return rom;
}

// Locals are destroyed in reverse order, so a TempDir declared before this object outlives the
// workspace that has the file open.
struct Loaded {
  explicit Loaded(const TempDir& dir, RomFixture rom = Fixture()) : path(rom.WriteTo(dir.File("rom.smc"))) {
    // A constructor can't use the ASSERT macros, since they return from the function; this records
    // the failure and lets the test run on.
    if (!LoadRom(workspace, path, feedback)) ADD_FAILURE() << "fixture did not load";
  }
  // Takes the enemy editor's path: find the position, fill a form from the tables, replace one
  // field, apply. The index is looked up on every call because the list is sorted and a position
  // isn't an index. A negative result means nothing was written.
  int SetEnemyHp(int index, const std::string& hp) {
    int position = FindEnemyPosition(workspace.enemies, index);
    EnemyForm form = ShowEnemy(workspace.enemies, workspace.items, position);
    form.hp = hp;
    return ApplyEnemyEdit(workspace, position, form, feedback);
  }
  // Reads the table in memory, where Bytes reads the disk, so a test can tell whether the two
  // agree. The position goes unchecked into the subscript, so the index must be one the table
  // holds.
  int Hp(int index) const {
    return workspace.enemies[static_cast<std::size_t>(FindEnemyPosition(workspace.enemies, index))].hp;
  }
  std::vector<std::uint8_t> Bytes() const { return ReadFileBytes(path); }

  std::string path;
  Workspace workspace;
  RecordingFeedback feedback;
};

TEST(RomDoor, TheStreamRefusesAWriteOutsideAStep) {
  TempDir dir;
  Loaded rom(dir);
  const std::vector<std::uint8_t> before = rom.Bytes();
  RomStream& stream = rom.workspace.rom.stream;
  // The result is what the file holds after the call, not what was asked for: 999 is refused, so
  // the stored 30 comes back.
  EXPECT_EQ(WriteField(stream, DoorEnemyOffset(5) + 33, 999, 2), 30u);
  EXPECT_EQ(stream.TakeWriteError(), kWriteOutsideStepText);
  EXPECT_EQ(rom.Bytes(), before);
  EXPECT_FALSE(rom.workspace.door.History().CanUndo());
}

// Ways the file at the ROM's path stops being the file as Tobrel left it.
struct OutsideChange {
  const char* what;
  std::function<void(const std::string& path)> change;
};

void SetModifiedLater(const std::string& path) {
  // File times may be coarser than the test is quick: a real rewrite comes later.
  fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(2));
}

// The rename row must stay first, because other tests pick it as kOutsideChanges[0].
const OutsideChange kOutsideChanges[] = {
    {"replaced by rename",
     [](const std::string& path) {
       // A different file takes over the name. Where a test has no edit in force, its bytes equal
       // the loaded ROM's, so comparing contents or size would not show the swap.
       Fixture().WriteTo(path + ".new");
       fs::rename(path + ".new", path);
     }},
    {"rewritten in place at the same size",
     [](const std::string& path) {
       std::vector<std::uint8_t> bytes = ReadFileBytes(path);
       // Flipping all bits makes sure the byte differs while the size stays the same.
       bytes[100] ^= 0xFF;
       std::ofstream file(path, std::ios::binary | std::ios::trunc);
       file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
       // Closed before the time is moved, since a later flush would set the file time again.
       file.close();
       SetModifiedLater(path);
     }},
    {"touched", [](const std::string& path) { SetModifiedLater(path); }},
    {"truncated", [](const std::string& path) { fs::resize_file(path, 1000); }},
    {"grown", [](const std::string& path) { fs::resize_file(path, fs::file_size(path) + 1); }},
    {"deleted", [](const std::string& path) { fs::remove(path); }},
};

TEST(RomDoor, WritesNothingWhenTheFileOnDiskIsNotAsTobrelLeftIt) {
  for (const OutsideChange& outside : kOutsideChanges) {
    SCOPED_TRACE(outside.what);
    TempDir dir;
    Loaded rom(dir);
    ASSERT_GE(rom.SetEnemyHp(5, "100"), 0);  // Tobrel's own write is no outside change
    outside.change(rom.path);
    // The deleted row leaves nothing to read, so the comparison further down is skipped for it.
    const std::vector<std::uint8_t> changed = fs::exists(rom.path) ? rom.Bytes() : std::vector<std::uint8_t>();
    EXPECT_EQ(rom.SetEnemyHp(5, "200"), -1);
    ASSERT_EQ(rom.feedback.warnings.size(), 1u);
    EXPECT_EQ(rom.feedback.warnings[0].text,
              "The ROM file \"" + rom.path + "\" was changed on disk since it was loaded, so nothing was written. "
              "Load it again.");
    EXPECT_EQ(rom.feedback.changedOnDisk, std::vector<std::string>{rom.path});
    if (fs::exists(rom.path)) {
      EXPECT_EQ(rom.Bytes(), changed);
    }
    // The one step is the edit to 100; the refused edit to 200 added none.
    EXPECT_EQ(rom.workspace.door.History().Steps().size(), 1u);
    // Undo is a change like any other.
    EXPECT_FALSE(UndoEdit(rom.workspace, rom.feedback));
    // One warning comes from the refused edit and one from the refused undo.
    EXPECT_EQ(rom.feedback.warnings.size(), 2u);
  }
}

// Undo and redo change the file themselves, and the next step must not take that for an outside
// change. The run of three ends with HP back at 30 and one step left to redo, which is what the
// swapped file is then tried against.
TEST(RomDoor, UndoAndRedoKeepCheckingTheFileOnDisk) {
  TempDir dir;
  Loaded rom(dir);
  ASSERT_GE(rom.SetEnemyHp(5, "100"), 0);
  ASSERT_TRUE(UndoEdit(rom.workspace, rom.feedback));
  ASSERT_TRUE(RedoEdit(rom.workspace, rom.feedback));
  ASSERT_TRUE(UndoEdit(rom.workspace, rom.feedback));
  kOutsideChanges[0].change(rom.path);
  const std::vector<std::uint8_t> replaced = rom.Bytes();
  EXPECT_FALSE(RedoEdit(rom.workspace, rom.feedback));
  EXPECT_EQ(rom.SetEnemyHp(5, "300"), -1);
  EXPECT_EQ(rom.Bytes(), replaced);
  // The redo and the edit are each refused, and each reports the path.
  EXPECT_EQ(rom.feedback.changedOnDisk.size(), 2u);
  EXPECT_TRUE(rom.workspace.door.History().CanRedo());  // nothing was done to the history
}

TEST(RomDoor, AStepIsWrittenWholeOrNotAtAll) {
  // The file ends 20 bytes into enemy 229: its first fields fit, its later ones not.
  TempDir dir;
  RomFixture fixture = Fixture(DoorEnemyOffset(229) + 20);
  // Four letters from byte 1 on lie before the cut at byte 20, so this name can be loaded.
  fixture.PutGameString(DoorEnemyOffset(229) + 1, "Last", 25);
  Loaded rom(dir, fixture);
  const std::vector<std::uint8_t> before = rom.Bytes();
  const int position = FindEnemyPosition(rom.workspace.enemies, 229);
  EnemyForm form = ShowEnemy(rom.workspace.enemies, rom.workspace.items, position);
  // The new name starts inside the file, but HP at byte 33 lies past its end. Writing field by
  // field until one failed would leave the name behind.
  form.name = "Renamed";
  form.hp = "777";
  EXPECT_EQ(ApplyEnemyEdit(rom.workspace, position, form, rom.feedback), -1);
  EXPECT_EQ(rom.Bytes(), before);
  ASSERT_EQ(rom.feedback.warnings.size(), 1u);
  const std::string& warning = rom.feedback.warnings[0].text;
  // Searching backwards from position 0 can match only at the start, so this tests a prefix
  // without scanning the whole text.
  EXPECT_EQ(warning.rfind("The ROM is only " + std::to_string(before.size()) + " bytes long", 0), 0u) << warning;
  // The closing sentence is 21 characters long with its leading space.
  EXPECT_EQ(warning.substr(warning.size() - 21), " Nothing was written.") << warning;
  EXPECT_FALSE(rom.workspace.door.History().CanUndo());
  // The tables show the file: the name stays, the HP field as stored.
  EXPECT_EQ(rom.workspace.enemies[static_cast<std::size_t>(FindEnemyPosition(rom.workspace.enemies, 229))].name,
            "Last");
  // The next step is fine.
  ASSERT_GE(rom.SetEnemyHp(5, "100"), 0);
  EXPECT_EQ(rom.Hp(5), 100);
}

TEST(RomDoor, AnImportIntoAShortRomWritesNothing) {
  TempDir dir;
  RomFixture fixture = Fixture(DoorEnemyOffset(229) + 20);
  Loaded rom(dir, fixture);
  const std::vector<std::uint8_t> before = rom.Bytes();
  // Enemies 5 and 6 lie within the file, but the HP of 229 does not; that one row must hold back
  // the two that would fit.
  CsvImport import = ReadTableCsv(CsvTable::Enemies, "index,hp\n5,500\n6,600\n229,700\n");
  ASSERT_EQ(import.error, "");
  CsvImportOutcome outcome = ImportTableCsv(rom.workspace, import, rom.feedback);
  EXPECT_FALSE(outcome.written);
  EXPECT_EQ(outcome.changedRecords, 0);
  EXPECT_EQ(rom.Bytes(), before);
  // The table in memory must not keep the 500 either.
  EXPECT_EQ(rom.Hp(5), 30);
  EXPECT_FALSE(rom.workspace.door.History().CanUndo());
}

TEST(RomDoor, AFailedWriteIsTakenBackAndSaysSo) {
  TempDir dir;
  Loaded rom(dir);
  const std::vector<std::uint8_t> before = rom.Bytes();
  {
    // Writes fail only while this object lives, so its block has to end before the edit is tried
    // again.
    testing::WritesFail writesFail;
    EXPECT_EQ(rom.SetEnemyHp(5, "100"), -1);
  }
  EXPECT_EQ(rom.Bytes(), before);
  ASSERT_EQ(rom.feedback.warnings.size(), 1u);
  EXPECT_EQ(rom.feedback.warnings[0].text.rfind("Could not write to \"" + rom.path + "\": File too large", 0), 0u);
  // The form's 100 must not linger in the table once the write has failed.
  EXPECT_EQ(rom.Hp(5), 30);
  // The same edit now goes through, so a failed step doesn't block the ones after it.
  EXPECT_GE(rom.SetEnemyHp(5, "100"), 0);
  EXPECT_EQ(rom.Hp(5), 100);
}

// When the bytes can't be put back either, the message says only what is true of this
// load: the backup it made, or that none was made.
TEST(RomDoor, AFailedPutBackNamesTheBackupOnlyWhenOneWasMade) {
  for (bool withBackup : {false, true}) {
    SCOPED_TRACE(withBackup ? "with a backup" : "without a backup");
    TempDir dir;
    Loaded rom(dir);
    std::string backupText = "; no backup of it was made.";
    if (withBackup) {
      // In this mode a step whose backup can't be made is refused, so a written step means that
      // the backup exists.
      rom.workspace.door.Backups().Configure(BackupMode::Refuse, dir.File("data"));
      // Configure alone makes no backup; it is made on the way to a write. That is why the path is
      // asked for only after this edit.
      ASSERT_GE(rom.SetEnemyHp(5, "40"), 0);
      const std::string backup = rom.workspace.door.Backups().BackupPath();
      ASSERT_FALSE(backup.empty());
      // The text speaks of the ROM as loaded, so of HP 30 and not of the 40 just written.
      backupText = "; the backup \"" + backup + "\" has the ROM as it was when it was loaded.";
    }
    {
      // Putting bytes back is a write too, so it fails along with the change itself.
      testing::WritesFail writesFail;
      EXPECT_EQ(rom.SetEnemyHp(5, "100"), -1);
    }
    ASSERT_EQ(rom.feedback.warnings.size(), 1u);
    EXPECT_EQ(
        rom.feedback.warnings[0].text,
        "Could not write to \"" + rom.path +
            "\": File too large. Tobrel could not put back every byte this change had written, so "
            "the file may hold part of it" +
            backupText);
  }
}

// The backup writes into the user's data folder; a link planted there never leads a
// write over the ROM, and a ROM replaced while the backup was made is not written.
TEST(RomDoor, TheBackupCanBeLedNeitherOverTheRomNorPastAReplacedOne) {
  {
    TempDir dir;
    Loaded rom(dir);
    const std::string data = dir.File("data");
    rom.workspace.door.Backups().Configure(BackupMode::Refuse, data);
    const fs::path folder = RomBackupFolder(data, rom.path);
    // The folder is made ahead of the first backup so that the link is already waiting when the
    // backup writes there.
    fs::create_directories(folder);
    // Opening this name for writing in the usual way would follow the link and put the backup's
    // text into the ROM.
    fs::create_symlink(rom.path, folder / kBackupRomPathFile);
    // The edit changes bytes anyway, so the size is what shows whether the ROM was cut or
    // overwritten as a text file.
    const std::size_t size = rom.Bytes().size();
    ASSERT_GE(rom.SetEnemyHp(5, "100"), 0)
        << (rom.feedback.warnings.empty() ? "" : rom.feedback.warnings.back().text);
    EXPECT_EQ(rom.Bytes().size(), size);
    Workspace again;
    RecordingFeedback feedback;
    // Loaded for reading because the first workspace still holds the ROM, and a second load for
    // writing would be refused as locked.
    ASSERT_TRUE(LoadRomForReading(again, rom.path, feedback));
    EXPECT_EQ(again.enemies[static_cast<std::size_t>(FindEnemyPosition(again.enemies, 5))].hp, 100);
    // The link is neither followed nor replaced, and the backup is still made beside it.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(folder / kBackupRomPathFile)));
    EXPECT_EQ(ListRomBackups(data, rom.path).size(), 1u);
  }
  {
    // A clock the backup asks for the time, replacing the ROM on disk as it answers.
    struct ReplacingClock final : BackupClock {
      std::string romPath;
      std::tm LocalTime(std::chrono::system_clock::time_point time) const override {
        // The replacement has the same bytes, so its content gives nothing away.
        const std::vector<std::uint8_t> bytes = ReadFileBytes(romPath);
        WriteFileBytes(romPath + ".new", bytes);
        fs::rename(romPath + ".new", romPath);
        // The true time is still returned, so the replaced file is the only thing out of the
        // ordinary.
        return BackupClock::LocalTime(time);
      }
    };
    TempDir dir;
    Loaded rom(dir);
    ReplacingClock clock;
    clock.romPath = rom.path;
    rom.workspace.door.Backups().Configure(BackupMode::Refuse, dir.File("data"));
    rom.workspace.door.Backups().SetClock(&clock);
    const std::vector<std::uint8_t> before = rom.Bytes();
    // The swap happens inside this call, while the backup is being made. A check of the file done
    // only before the backup would miss it.
    EXPECT_EQ(rom.SetEnemyHp(5, "100"), -1);
    EXPECT_EQ(rom.feedback.changedOnDisk.size(), 1u);
    EXPECT_EQ(rom.Bytes(), before);
  }
}

TEST(RomDoor, AReadOnlyLoadCanChangeNothing) {
  TempDir dir;
  const std::string path = Fixture().WriteTo(dir.File("rom.smc"));
  Workspace workspace;
  RecordingFeedback feedback;
  ASSERT_TRUE(LoadRomForReading(workspace, path, feedback));
  const int position = FindEnemyPosition(workspace.enemies, 5);
  // The form is applied just as shown, so the refusal comes from the way the ROM was loaded and
  // not from a value in the form.
  EXPECT_EQ(ApplyEnemyEdit(workspace, position, ShowEnemy(workspace.enemies, workspace.items, position), feedback),
            -1);
  ASSERT_EQ(feedback.warnings.size(), 1u);
  EXPECT_EQ(feedback.warnings[0].text, kNoWritableRomText);
}

TEST(RomDoor, ASecondTobrelCannotLoadALockedRom) {
  TempDir dir;
  // Must stay alive through the second load, since its workspace holds the lock. Both loads run in
  // one process, so the lock has to keep apart two opens within a process.
  Loaded first(dir);
  Workspace second;
  RecordingFeedback feedback;
  EXPECT_FALSE(LoadRom(second, first.path, feedback));
  ASSERT_EQ(feedback.warnings.size(), 1u);
  EXPECT_EQ(feedback.warnings[0].text, kRomLockedText);
}

// Every editor's Apply and the other changes of the program, against a ROM replaced on
// disk and a backup that fails: each writes nothing and says why.
struct Writer {
  const char* name;
  // Gives true only if the change was written, which lets the loops treat editors with different
  // result types alike.
  std::function<bool(Workspace&, Feedback&)> write;
};

// Each row has to change at least one byte of the fixture and do so in a single step, as
// EveryWriterIsOneStepThatUndoTakesBack asserts. The HP of 999, for one, differs from the stored
// 30.
const Writer kWriters[] = {
    {"enemy",
     [](Workspace& w, Feedback& f) {
       int position = FindEnemyPosition(w.enemies, 5);
       EnemyForm form = ShowEnemy(w.enemies, w.items, position);
       form.hp = "999";
       return ApplyEnemyEdit(w, position, form, f) >= 0;
     }},
    {"item",
     [](Workspace& w, Feedback& f) {
       int position = ItemPositionOfIndex(w.items, 88);
       ItemForm form = ShowItem(w.items, position);
       form.cost = "400";
       return ApplyItemEdit(w, position, form, f) >= 0;
     }},
    {"PSI names",
     [](Workspace& w, Feedback& f) {
       PsiNamesForm form = ShowPsiNames(w.psiNames);
       form.names[2] = "Zap";
       return ApplyPsiNamesEdit(w, form, f);
     }},
    {"teleports",
     [](Workspace& w, Feedback& f) {
       TeleportsForm form = ShowTeleports(w.teleports);
       form.rows[1].x = "4242";
       return ApplyTeleportsEdit(w, form, f);
     }},
    {"misc text",
     [](Workspace& w, Feedback& f) {
       MiscTextForm form = ShowMiscText(w.phoneList, w.ailmentNames, w.battleMenu, 1, 0, 0);
       form.phoneName = "Mom";
       return ApplyMiscTextEdit(w, form, f);
     }},
    {"quiz", [](Workspace& w, Feedback& f) { return CarryOutQuizEdit(w, QuizOutcomeFor(false, false), f); }},
    {"fix checksum",
     [](Workspace& w, Feedback& f) {
       std::optional<ChecksumState> state;
       // Other results count as not written, so this row relies on the fixture's checksum being
       // wrong to begin with.
       return FixChecksumEdit(w, f, state) == ChecksumFixResult::Fixed;
     }},
    {"import",
     [](Workspace& w, Feedback& f) {
       CsvImportOutcome outcome = ImportTableCsv(w, ReadTableCsv(CsvTable::Enemies, "index,hp\n5,321\n"), f);
       // One row was given and 321 differs from the stored 30, so exactly one record must count as
       // changed.
       return outcome.written && outcome.changedRecords == 1;
     }},
};

TEST(RomDoor, EveryWriterWritesNothingToAReplacedRomOrWithoutItsBackup) {
  for (const Writer& writer : kWriters) {
    for (bool replaced : {true, false}) {
      SCOPED_TRACE(std::string(writer.name) + (replaced ? ", replaced ROM" : ", failing backup"));
      TempDir dir;
      Loaded rom(dir);
      if (replaced) {
        kOutsideChanges[0].change(rom.path);
      } else {
        // The data folder named here is really a 10-byte file, so no folder can be made beneath it
        // and the backup fails.
        rom.workspace.door.Backups().Configure(BackupMode::Refuse, RomFixture(10).WriteTo(dir.File("not-a-folder")));
      }
      // Taken after the swap, so it is the new file at the path that must stay untouched.
      const std::vector<std::uint8_t> before = rom.Bytes();
      EXPECT_FALSE(writer.write(rom.workspace, rom.feedback));
      EXPECT_EQ(rom.Bytes(), before);
      EXPECT_EQ(rom.feedback.warnings.size(), 1u);
      // A failed backup is not an outside change and must not be reported as one.
      EXPECT_EQ(rom.feedback.changedOnDisk.size(), replaced ? 1u : 0u);
      EXPECT_FALSE(rom.workspace.door.History().CanUndo());
      // Loading may have left its own sound in the list; a refused change must add none after it.
      EXPECT_TRUE(rom.feedback.sounds.empty() || rom.feedback.sounds.back() == Sound::RomLoaded);
    }
  }
}

TEST(RomDoor, EveryWriterIsOneStepThatUndoTakesBack) {
  for (const Writer& writer : kWriters) {
    SCOPED_TRACE(writer.name);
    TempDir dir;
    Loaded rom(dir);
    const std::vector<std::uint8_t> before = rom.Bytes();
    ASSERT_TRUE(writer.write(rom.workspace, rom.feedback));
    // Without this, a writer that did nothing would pass, as undo would have nothing to restore.
    ASSERT_NE(rom.Bytes(), before);
    EXPECT_EQ(rom.workspace.door.History().Steps().size(), 1u);
    ASSERT_TRUE(UndoEdit(rom.workspace, rom.feedback));
    EXPECT_EQ(rom.Bytes(), before);
    EXPECT_TRUE(rom.feedback.warnings.empty());
  }
}

// The read and write calls this process has made so far, as Linux counts them (pread
// and pwrite among them); none where the system doesn't say.
struct SystemCalls {
  long reads = 0;
  long writes = 0;
};

// Splitting at blanks leaves the colon on the key, hence "syscr:" below. If the file can't be
// opened the loop never runs, and the flags, not the counts, show that nothing was found, since 0
// could be a true count.
std::optional<SystemCalls> SystemCallsSoFar() {
  std::ifstream io("/proc/self/io");
  SystemCalls calls;
  std::string key;
  long value = 0;
  bool read = false;
  bool written = false;
  while (io >> key >> value) {
    // The comma joins both assignments into one statement, so the flag is set only when the key
    // matches.
    if (key == "syscr:") calls.reads = value, read = true;
    if (key == "syscw:") calls.writes = value, written = true;
  }
  if (!read || !written) return std::nullopt;
  return calls;
}

// Every record of the enemy table changed by one import (as a paste in the table window
// does), then undone: each step reads the table in a few pieces and writes it in one.
TEST(RomDoor, AWholeTableStepAndItsUndoWriteTheTableInOnePiece) {
  if (!SystemCallsSoFar()) GTEST_SKIP() << "this system doesn't count a process's calls";
#ifdef TOBREL_SANITIZED_BUILD
  GTEST_SKIP() << "a sanitizer's run-time makes calls of its own";
#endif
  TempDir dir;
  Loaded rom(dir);
  const std::vector<std::uint8_t> before = rom.Bytes();
  std::string csv = "index,hp,level\n";
  // Enemy 0 gets HP 1000, enemy 1 gets 1001 and so on, none of them a value the fixture stores, so
  // every record counts as changed.
  for (int i = 0; i < kEnemyCount; ++i) csv += std::to_string(i) + "," + std::to_string(1000 + i) + ",7\n";
  const CsvImport import = ReadTableCsv(CsvTable::Enemies, csv);
  ASSERT_EQ(import.error, "");

  // The counters cover the whole process, so nothing but the import may stand between the two
  // readings; the checks wait until both are taken.
  const SystemCalls atImport = *SystemCallsSoFar();
  const CsvImportOutcome outcome = ImportTableCsv(rom.workspace, import, rom.feedback);
  const SystemCalls imported = *SystemCallsSoFar();
  ASSERT_TRUE(outcome.written);
  EXPECT_EQ(outcome.changedRecords, kEnemyCount);
  EXPECT_EQ(imported.writes - atImport.writes, 1);
  // The blocks holding the table, and the measuring's own reads.
  EXPECT_LE(imported.reads - atImport.reads, 6);
  EXPECT_EQ(rom.Hp(kEnemyCount - 1), 1000 + kEnemyCount - 1);

  const SystemCalls atUndo = *SystemCallsSoFar();
  // Calls the door itself instead of UndoEdit, so that only the door's own replay is counted.
  ASSERT_TRUE(rom.workspace.door.Undo(rom.feedback) == ReplayResult::Done);
  const SystemCalls undone = *SystemCallsSoFar();
  EXPECT_EQ(undone.writes - atUndo.writes, 1);
  EXPECT_LE(undone.reads - atUndo.reads, 6);
  EXPECT_EQ(rom.Bytes(), before);
  EXPECT_TRUE(rom.feedback.warnings.empty());
}

}  // namespace
}  // namespace tobrel
