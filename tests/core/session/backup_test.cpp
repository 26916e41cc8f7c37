/*
 * Checks the copy made of a ROM before it is changed. BackUpRom is first called directly, with
 * fixed times, to test names, pruning and error texts. The BackupGuard tests then load a ROM and
 * edit it: the first write after a load triggers the backup, and when that fails the mode decides
 * whether the user is asked or the write is refused. Off mode writes without one. Mode and folder
 * are configured before the load, so they hold from the first edit on.
 */
#include "core/session/backup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "core/enemies/enemy_list_order.h"
#include "core/session/edit_steps.h"
#include "core/session/rom_session.h"
#include "support/recording_feedback.h"
#include "support/rom_fixture.h"

namespace tobrel {
namespace {

namespace fs = std::filesystem;
using testing::ReadFileBytes;
using testing::RecordingFeedback;
using testing::RomFixture;
using testing::TempDir;

// std::tm counts years from 1900 and months from 0, so January 2026 is stored as 126 and 0.
std::tm Time(int year, int month, int day, int hour, int minute, int second) {
  std::tm time{};
  time.tm_year = year - 1900;
  time.tm_mon = month - 1;
  time.tm_mday = day;
  time.tm_hour = hour;
  time.tm_min = minute;
  time.tm_sec = second;
  return time;
}

// Sorted, because a directory is listed in no fixed order. A folder that doesn't exist yet gives
// an empty list: with the error code passed in, the iterator starts at its end instead of
// throwing.
std::vector<std::string> BackupNames(const fs::path& data) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(data / "tobrel" / "backups", ec)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(BackUpRom, CopiesTheWholeFileUnderAStampedName) {
  TempDir dir;
  const std::string rom = RomFixture(5000, 0x5A).WriteTo(dir.File("game.smc"));
  const fs::path data = dir.Path() / "data";
  const std::tm time = Time(2026, 1, 2, 3, 4, 5);
  // The same second three times over: the name is taken after the first round, so the later copies
  // get -2 and -3.
  for (int i = 0; i < 3; ++i) {
    BackupResult result = BackUpRom(rom, data.string(), time);
    ASSERT_TRUE(result.made) << result.reason;
    EXPECT_EQ(ReadFileBytes(result.path), ReadFileBytes(rom));
  }
  // The first backup sorts last because '-' comes before '.' in ASCII.
  EXPECT_EQ(BackupNames(data), (std::vector<std::string>{"game.smc.20260102-030405-2.bak",
                                                          "game.smc.20260102-030405-3.bak",
                                                          "game.smc.20260102-030405.bak"}));
}

TEST(BackUpRom, KeepsTheNewestTwentyOfEachName) {
  TempDir dir;
  const std::string rom = RomFixture(100).WriteTo(dir.File("game.smc"));
  const std::string other = RomFixture(100).WriteTo(dir.File("other.smc"));
  const fs::path data = dir.Path() / "data";
  // Older than all the others, so it would be the first to go if backups were counted across ROM
  // names.
  ASSERT_TRUE(BackUpRom(other, data.string(), Time(2020, 1, 1, 0, 0, 0)).made);
  // 22 seconds of one backup each, the last of them with three backups: 24 in all.
  for (int second = 0; second < 22; ++second) {
    ASSERT_TRUE(BackUpRom(rom, data.string(), Time(2026, 12, 31, 23, 59, second + 30)).made);
  }
  ASSERT_TRUE(BackUpRom(rom, data.string(), Time(2026, 12, 31, 23, 59, 51)).made);
  ASSERT_TRUE(BackUpRom(rom, data.string(), Time(2026, 12, 31, 23, 59, 51)).made);
  std::vector<std::string> names = BackupNames(data);
  // 24 backups of game.smc cut down to 20, plus the one of other.smc.
  ASSERT_EQ(names.size(), 21u);
  EXPECT_NE(std::find(names.begin(), names.end(), "other.smc.20200101-000000.bak"), names.end());
  // The four oldest (seconds 30 to 33) are gone; second 34 and the third of 51 stay.
  EXPECT_EQ(std::find(names.begin(), names.end(), "game.smc.20261231-235933.bak"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "game.smc.20261231-235934.bak"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "game.smc.20261231-235951-3.bak"), names.end());
}

TEST(BackUpRom, SaysWhyWhenTheFolderCantBeMade) {
  TempDir dir;
  const std::string rom = RomFixture(100).WriteTo(dir.File("game.smc"));
  // A plain file where the folder should be makes creating folders below it fail, whatever rights
  // the user running the test has.
  const std::string notAFolder = RomFixture(10).WriteTo(dir.File("data"));
  BackupResult result = BackUpRom(rom, notAFolder, Time(2026, 1, 1, 0, 0, 0));
  EXPECT_FALSE(result.made);
  EXPECT_NE(result.reason.find(notAFolder), std::string::npos) << result.reason;
}

// A loaded fixture whose backups go to `data`.
struct Loaded {
  // Reports a failed load with ADD_FAILURE because ASSERT returns from its function with a value
  // expression, which a constructor can't do.
  Loaded(const TempDir& dir, BackupMode mode, const fs::path& data)
      : path(RomFixture().EarthBound().WriteTo(dir.File("rom.smc"))) {
    workspace.history.Backups().Configure(mode, data.string());
    if (!LoadRom(workspace, path, feedback)) ADD_FAILURE() << "fixture did not load";
    original = ReadFileBytes(path);
  }
  // Takes the editor's path: find the enemy's place in the list, fill a form from it, change one
  // field and apply. The form is read anew each time, so the other fields go back unchanged.
  void SetHp(const std::string& hp) {
    int position = FindEnemyPosition(workspace.enemies, 5);
    EnemyForm form = ShowEnemy(workspace.enemies, workspace.items, position);
    form.hp = hp;
    ApplyEnemyEdit(workspace, position, form, feedback);
  }

  std::string path;
  Workspace workspace;
  RecordingFeedback feedback;
  // The file's bytes after loading and before any edit.
  std::vector<std::uint8_t> original;
};

TEST(BackupGuard, OneBackupPerLoadOfTheFileAsItWas) {
  TempDir dir;
  const fs::path data = dir.Path() / "data";
  Loaded rom(dir, BackupMode::Ask, data);
  EXPECT_TRUE(BackupNames(data).empty());  // loading alone writes nothing
  rom.SetHp("100");
  rom.SetHp("200");
  // The second edit finds the backup already made for this load.
  ASSERT_EQ(BackupNames(data).size(), 1u);
  EXPECT_EQ(ReadFileBytes(rom.workspace.history.Backups().BackupPath()), rom.original);

  ASSERT_TRUE(LoadRom(rom.workspace, rom.path, rom.feedback));
  rom.SetHp("300");
  // Loading again calls for a new backup at the next write. Both may fall in the same second; the
  // numbered name then keeps them apart.
  ASSERT_EQ(BackupNames(data).size(), 2u);
  std::vector<std::uint8_t> second = ReadFileBytes(rom.workspace.history.Backups().BackupPath());
  EXPECT_NE(second, rom.original);  // the file as it was at this load: HP 200
  // Ask mode puts a question only when a backup fails.
  EXPECT_TRUE(rom.feedback.questions.empty());
}

TEST(BackupGuard, AFailedBackupBlocksTheWriteUnlessTheUserSaysYes) {
  TempDir dir;
  const fs::path data = RomFixture(10).WriteTo(dir.File("not-a-folder"));
  Loaded rom(dir, BackupMode::Ask, data);
  // Used up in order: No to the first question, Yes to the second.
  rom.feedback.answers = {false, true};
  rom.SetHp("100");
  EXPECT_EQ(ReadFileBytes(rom.path), rom.original);
  EXPECT_FALSE(rom.workspace.history.CanUndo());
  EXPECT_TRUE(rom.feedback.warnings.empty());  // No is answer enough
  ASSERT_EQ(rom.feedback.questions.size(), 1u);  // once per Apply, not per byte
  const std::string& question = rom.feedback.questions[0].text;
  EXPECT_EQ(question.rfind("Tobrel could not back up the ROM before this change (", 0), 0u);
  EXPECT_NE(question.find(data.string()), std::string::npos);
  // The tail is 36 characters long. The reason between start and tail depends on the system, so
  // only the folder's path is looked for in it.
  EXPECT_EQ(question.substr(question.size() - 36), "). Make the change without a backup?");
  // The editor shows what the file holds.
  EXPECT_EQ(rom.workspace.enemies[static_cast<std::size_t>(FindEnemyPosition(rom.workspace.enemies, 5))].hp, 0);

  rom.SetHp("200");  // asked again; Yes
  EXPECT_NE(ReadFileBytes(rom.path), rom.original);
  rom.SetHp("300");  // not asked again for this load
  // A Yes holds for the rest of the load, while a No leaves the next edit to ask again.
  EXPECT_EQ(rom.feedback.questions.size(), 2u);
  // The edits to 200 and 300; the refused 100 left no step.
  EXPECT_EQ(rom.workspace.history.Steps().size(), 2u);
}

TEST(BackupGuard, RefuseModeSaysWhyAndOffModeMakesNoBackup) {
  TempDir dir;
  const fs::path data = RomFixture(10).WriteTo(dir.File("not-a-folder"));
  {
    // Each mode gets a scope of its own, so this workspace is gone before the next one writes
    // rom.smc anew.
    Loaded rom(dir, BackupMode::Refuse, data);
    rom.SetHp("100");
    EXPECT_EQ(ReadFileBytes(rom.path), rom.original);
    ASSERT_EQ(rom.feedback.warnings.size(), 1u);
    EXPECT_EQ(rom.feedback.warnings[0].text.rfind("could not back up the ROM before this change (", 0), 0u);
    EXPECT_EQ(rom.workspace.rom.stream.WriteFailureCount() > 0, true);
  }
  {
    // The same unusable folder does no harm here, since Off mode has no need of it.
    Loaded rom(dir, BackupMode::Off, data);
    rom.SetHp("100");
    EXPECT_NE(ReadFileBytes(rom.path), rom.original);
    EXPECT_TRUE(rom.feedback.warnings.empty());
  }
}

}  // namespace
}  // namespace tobrel
