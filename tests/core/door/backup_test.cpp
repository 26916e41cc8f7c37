/*
 * Tests the ROM backups at two levels. The BackUpRom tests copy small fixture files inside a
 * temporary folder, several of them with a clock that plays back set times, and check the names,
 * contents and order that ListRomBackups and RomBackupFolder then report. The BackupGuard tests go
 * through a loaded Workspace instead: an enemy edit reaches the file by way of the door, whose
 * Backups() saves the file first, or asks or refuses when that fails, according to its BackupMode.
 * The expected folder names are worked out here from the canonical path and its CRC32, so a change
 * to the naming scheme makes these tests fail.
 */
#include "core/door/backup.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <unordered_map>

#include "core/enemies/enemy_list_order.h"
#include "core/patch/bps_format.h"
#include "core/session/edit_steps.h"
#include "core/session/rom_session.h"
#include "support/recording_feedback.h"
#include "support/rom_fixture.h"

namespace tobrel {
namespace {

namespace fs = std::filesystem;
using testing::ReadFileBytes;
using testing::ReadFileText;
using testing::RecordingFeedback;
using testing::RomFixture;
using testing::TempDir;

// A clock the test sets: each backup takes the next of `times` (local time as given,
// now one minute later than the one before, unless said otherwise).
class FakeClock final : public BackupClock {
 public:
  // The two times are set apart from each other, so a test can put the local clock back while the
  // instant goes on, as at the end of summer time.
  struct Tick {
    std::tm local;
    std::chrono::system_clock::time_point now;
  };
  // Reads the current tick without using it up. at() throws once a test asks for more backups than
  // it has added ticks.
  std::chrono::system_clock::time_point Now() const override { return m_ticks.at(m_next).now; }
  // Ignores its argument and moves on to the next tick, so a backup has to call Now() before this,
  // and this only once; otherwise the two halves of a tick would go to different backups.
  std::tm LocalTime(std::chrono::system_clock::time_point) const override { return m_ticks.at(m_next++).local; }
  void Add(std::tm local, std::chrono::system_clock::time_point now) { m_ticks.push_back({local, now}); }

 private:
  std::vector<Tick> m_ticks;
  // Mutable because the overridden methods are const but have to step through the ticks.
  mutable std::size_t m_next = 0;
};

// std::tm counts years from 1900 and months from 0: Time(2026, 1, 2, 3, 4, 5) holds tm_year 126
// and tm_mon 0. The fields not set here stay zero.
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

// Instants are seconds from one fixed point, so the tests depend on their distance and order and
// not on the day they run.
std::chrono::system_clock::time_point Instant(int second) {
  return std::chrono::system_clock::time_point(std::chrono::seconds(1'800'000'000 + second));
}

// Keeps the order of the paths, so comparing its result also checks the order in which backups are
// listed.
std::vector<std::string> Names(const std::vector<std::string>& paths) {
  std::vector<std::string> names;
  for (const std::string& path : paths) names.push_back(fs::path(path).filename().string());
  return names;
}

// Gives the file name, a dash and the CRC32 of the whole resolved path, such as "game.smc-" and
// eight hex digits. The file must exist already, as fs::canonical throws otherwise.
std::string ExpectedFolderName(const std::string& romPath) {
  const std::string resolved = fs::canonical(romPath).string();
  // Eight hex digits and the terminating null; %08x pads small values with zeros.
  char crc[9];
  std::snprintf(crc, sizeof crc, "%08x",
                Crc32(0, reinterpret_cast<const std::uint8_t*>(resolved.data()), resolved.size()));
  return fs::path(resolved).filename().string() + "-" + crc;
}

TEST(BackUpRom, EachRomHasAFolderNamedAfterItsNameAndPath) {
  TempDir dir;
  fs::create_directories(dir.Path() / "a");
  fs::create_directories(dir.Path() / "b");
  // One file name in two folders: only the path can keep their backups apart.
  const std::string a = RomFixture(5000, 0x5A).WriteTo(dir.File("a/game.smc"));
  const std::string b = RomFixture(5000, 0xA5).WriteTo(dir.File("b/game.smc"));
  fs::create_symlink(a, dir.Path() / "link.smc");
  const std::string data = (dir.Path() / "data").string();

  const BackupResult first = BackUpRom(a, data);
  ASSERT_TRUE(first.made) << first.reason;
  const fs::path folder = fs::path(data) / "tobrel" / "backups" / ExpectedFolderName(a);
  EXPECT_EQ(fs::path(first.path).parent_path(), folder);
  EXPECT_EQ(ReadFileBytes(first.path), ReadFileBytes(a));
  // The folder records the resolved path of its ROM, which is what tells two ROMs apart when their
  // folder names agree.
  EXPECT_EQ(ReadFileText(folder / "rom-path.txt"), fs::canonical(a).string() + "\n");
  // A link to the ROM is the same ROM; another file of the same name is not.
  EXPECT_EQ(RomBackupFolder(data, (dir.Path() / "link.smc").string()), folder.string());
  ASSERT_TRUE(BackUpRom(b, data).made);
  EXPECT_NE(RomBackupFolder(data, b), folder.string());
  EXPECT_EQ(ListRomBackups(data, a).size(), 1u);
  EXPECT_EQ(ListRomBackups(data, b).size(), 1u);
}

TEST(BackUpRom, BackupsOfOneSecondEachGetANameOfTheirOwn) {
  TempDir dir;
  const std::string rom = RomFixture(100).WriteTo(dir.File("game.smc"));
  const std::string data = (dir.Path() / "data").string();
  FakeClock clock;
  // Three equal ticks, so all three backups want the same stamp.
  for (int i = 0; i < 3; ++i) clock.Add(Time(2026, 1, 2, 3, 4, 5), Instant(0));
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(BackUpRom(rom, data, clock).made);
  // A plain text sort would put "-2.bak" ahead of ".bak", as a dash comes before a dot. The list
  // has to compare stamp and number instead.
  EXPECT_EQ(Names(ListRomBackups(data, rom)),
            (std::vector<std::string>{"20260102-030405.bak", "20260102-030405-2.bak", "20260102-030405-3.bak"}));
}

TEST(BackUpRom, KeepsTheOldestAndTheNewestTwentyInTheOrderTheyWereMade) {
  TempDir dir;
  const std::string rom = RomFixture(100).WriteTo(dir.File("game.smc"));
  const std::string data = (dir.Path() / "data").string();
  FakeClock clock;
  // 24 backups a minute apart, but the clock was put back an hour before the last four
  // (the end of summer time): their stamps sort before all the others.
  for (int i = 0; i < 24; ++i) {
    // Backups 0 to 19 are stamped 02:10 to 02:29 and backups 20 to 23 are stamped 02:00 to 02:03,
    // while the instants below rise by a minute throughout.
    const int minute = i < 20 ? 10 + i : i - 20;
    clock.Add(Time(2026, 10, 25, 2, minute, 0), Instant(60 * i));
  }
  std::vector<std::string> made;
  for (int i = 0; i < 24; ++i) {
    BackupResult result = BackUpRom(rom, data, clock);
    ASSERT_TRUE(result.made) << result.reason;
    made.push_back(fs::path(result.path).filename().string());
    // The backup just made is always kept.
    EXPECT_TRUE(fs::exists(result.path)) << i;
  }
  const std::vector<std::string> kept = Names(ListRomBackups(data, rom));
  // The oldest and the newest twenty. Of made[0] to made[23], made[1] to made[3] are gone.
  ASSERT_EQ(kept.size(), 21u);
  EXPECT_EQ(kept.front(), made.front());  // the ROM before Tobrel first changed it
  EXPECT_EQ(std::vector<std::string>(kept.begin() + 1, kept.end()),
            std::vector<std::string>(made.begin() + 4, made.end()));
}

TEST(BackUpRom, AClockThatWentBackStillMakesTheNewestBackup) {
  TempDir dir;
  const std::string rom = RomFixture(100).WriteTo(dir.File("game.smc"));
  const std::string data = (dir.Path() / "data").string();
  FakeClock clock;
  // Stamps 02:30:00 to 02:30:21, with instants 100 to 121.
  for (int i = 0; i < 22; ++i) clock.Add(Time(2026, 10, 25, 2, 30, i), Instant(100 + i));
  clock.Add(Time(2026, 10, 25, 1, 0, 0), Instant(0));  // now earlier than every backup
  for (int i = 0; i < 23; ++i) ASSERT_TRUE(BackUpRom(rom, data, clock).made);
  // Named after the newest backup, as the names are the order.
  const std::vector<std::string> kept = Names(ListRomBackups(data, rom));
  // A stamp of 01:00:00 would list the last backup first. It takes the newest stamp, 02:30:21, and
  // the number 2 instead.
  EXPECT_EQ(kept.back(), "20261025-023021-2.bak");
  // 23 backups are over the limit of 21, so the first one has also been through pruning here.
  EXPECT_EQ(kept.front(), "20261025-023000.bak");
}

// A sync or restore tool may give the files any times: the first backup stays, and the
// others go oldest first by their names.
TEST(BackUpRom, PruningGoesByNamesNotByFileTimes) {
  TempDir dir;
  const std::string rom = RomFixture(100).WriteTo(dir.File("game.smc"));
  const std::string data = (dir.Path() / "data").string();
  FakeClock clock;
  for (int i = 0; i < 23; ++i) clock.Add(Time(2026, 3, 4, 5, 6, i), Instant(i));
  std::vector<std::string> made;
  // 21 backups just fit the limit, so none is gone yet when the file times are changed.
  for (int i = 0; i < 21; ++i)
    made.push_back(fs::path(BackUpRom(rom, data, clock).path).filename().string());
  const fs::path folder = RomBackupFolder(data, rom);
  // Now made[9] looks like the oldest file and made[0] like the newest. Pruning by file time would
  // remove made[9] and lose track of which backup came first.
  const auto longAgo = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365 * 26);
  fs::last_write_time(folder / made[9], longAgo);
  fs::last_write_time(folder / made[0], fs::file_time_type::clock::now() + std::chrono::hours(1));
  // These two go over the limit, and each removes one older backup.
  for (int i = 21; i < 23; ++i)
    made.push_back(fs::path(BackUpRom(rom, data, clock).path).filename().string());

  // Of 23 backups the first and the last twenty stay, made[3] to made[22]; made[1] and made[2]
  // were removed, and made[9] was not.
  std::vector<std::string> expected{made[0]};
  expected.insert(expected.end(), made.begin() + 3, made.end());
  EXPECT_EQ(Names(ListRomBackups(data, rom)), expected);
  // The first backup is recorded by name, so that it is known whatever its file time says.
  EXPECT_EQ(ReadFileText(folder / "first-backup.txt"), made[0] + "\n");
}

// Two paths of one file name whose CRC32s agree: a pair of folder names found by trying
// random ones (of one length and many letters, as a CRC is linear: names that differ in
// only a few bits never collide).
std::pair<std::string, std::string> FoldersOfOneCrc(const fs::path& base) {
  constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  // A fixed seed tries the same folder names in the same order on each run.
  std::mt19937 random(37);
  std::unordered_map<std::uint32_t, std::string> seen;
  // With 2^32 possible values, two names that agree can be expected after roughly a hundred
  // thousand tries, far fewer than a search for one given value would need.
  for (;;) {
    std::string folder(10, 'x');
    // The size of kLetters counts its terminating null, which must not be drawn.
    for (char& letter : folder) letter = kLetters[random() % (sizeof kLetters - 1)];
    const std::string path = (base / folder / "game.smc").string();
    const std::uint32_t crc =
        Crc32(0, reinterpret_cast<const std::uint8_t*>(path.data()), path.size());
    // emplace leaves an entry that is already there alone, so on a match found->second is the
    // earlier folder and `folder` the new one.
    auto [found, added] = seen.emplace(crc, folder);
    if (!added) return {found->second, folder};
  }
}

TEST(BackUpRom, TwoPathsOfOneCrcKeepFoldersOfTheirOwn) {
  TempDir dir;
  // rom-path.txt holds resolved paths. Without this, a temporary folder reached through a link
  // would make the comparisons with a and b below fail.
  const fs::path base = fs::canonical(dir.Path());
  const auto [first, second] = FoldersOfOneCrc(base);
  fs::create_directories(base / first);
  fs::create_directories(base / second);
  const std::string a = RomFixture(100, 0xAA).WriteTo((base / first / "game.smc").string());
  const std::string b = RomFixture(100, 0xBB).WriteTo((base / second / "game.smc").string());
  const std::string data = (dir.Path() / "data").string();
  // Makes sure the pair really collides; if it didn't, the rest would pass without testing
  // anything.
  ASSERT_EQ(ExpectedFolderName(a), ExpectedFolderName(b));

  ASSERT_TRUE(BackUpRom(a, data).made);
  // Enough backups of b to start pruning, which must neither count nor remove the one of a.
  for (int i = 0; i < kBackupsKept + 3; ++i) ASSERT_TRUE(BackUpRom(b, data).made);
  const fs::path folderA = fs::path(data) / "tobrel" / "backups" / ExpectedFolderName(a);
  EXPECT_EQ(RomBackupFolder(data, a), folderA.string());
  // The first ROM to come has the plain name and the second gets a number, so the order of the
  // BackUpRom calls above matters.
  EXPECT_EQ(RomBackupFolder(data, b), folderA.string() + "-2");
  EXPECT_EQ(ReadFileText(folderA / "rom-path.txt"), a + "\n");
  EXPECT_EQ(ReadFileText(folderA.string() + "-2/rom-path.txt"), b + "\n");
  const std::vector<std::string> backupsOfA = ListRomBackups(data, a);
  ASSERT_EQ(backupsOfA.size(), 1u);
  EXPECT_EQ(ReadFileBytes(backupsOfA[0]), std::vector<std::uint8_t>(100, 0xAA));
  // kBackupsKept counts the newest ones; the first backup is kept on top of them.
  EXPECT_EQ(ListRomBackups(data, b).size(), static_cast<std::size_t>(kBackupsKept) + 1);
}

TEST(BackUpRom, KeepsTheRomsPermissionsAndTakesLongNames) {
  TempDir dir;
  const std::string name = std::string(240, 'n') + ".smc";
  const std::string rom = RomFixture(100).WriteTo(dir.File(name));
  // Under the usual umask of 022 a new file would get 0644, so 0600 shows that the mode was taken
  // from the ROM.
  ASSERT_EQ(::chmod(rom.c_str(), 0600), 0);
  const std::string data = (dir.Path() / "data").string();
  const BackupResult backup = BackUpRom(rom, data);
  ASSERT_TRUE(backup.made) << backup.reason;
  struct stat status {};
  ASSERT_EQ(::stat(backup.path.c_str(), &status), 0);
  // st_mode also holds the file type, which the mask takes off.
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  // The 244 characters of the name are cut to 200, but the CRC is still that of the full path. In
  // the expected name the dash is at 244, so the digits start at 245.
  EXPECT_EQ(fs::path(backup.path).parent_path().filename().string(), std::string(200, 'n') + "-" +
                                                                          ExpectedFolderName(rom).substr(245));
}

TEST(BackUpRom, SaysWhyWhenTheFolderCantBeMade) {
  TempDir dir;
  const std::string rom = RomFixture(100).WriteTo(dir.File("game.smc"));
  // A plain file stands where the data folder should be. No folder can be made below it, even by
  // root, which permissions alone would not stop.
  const std::string notAFolder = RomFixture(10).WriteTo(dir.File("data"));
  BackupResult result = BackUpRom(rom, notAFolder);
  EXPECT_FALSE(result.made);
  EXPECT_NE(result.reason.find(notAFolder), std::string::npos) << result.reason;
  EXPECT_EQ(BackUpRom(rom, "").reason, "no folder for backups is known");
}

// The environment belongs to the whole process, so the variables are saved first and put back at
// the end. The checks are EXPECTs and not ASSERTs, because an ASSERT that failed would return
// before they are restored.
TEST(UserDataFolder, FollowsTheXdgRuleAndNeedsNoHome) {
  struct Saved {
    const char* name;
    std::string value;
    // Keeps a variable that was unset apart from one that was empty.
    bool set;
  };
  std::vector<Saved> saved;
  for (const char* name : {"XDG_DATA_HOME", "HOME", "LOCALAPPDATA"}) {
    const char* value = std::getenv(name);
    // The value is copied, since a later setenv may make the pointer from getenv invalid.
    saved.push_back({name, value ? value : "", value != nullptr});
  }
  setenv("XDG_DATA_HOME", "/x/data", 1);
  EXPECT_EQ(UserDataFolder(), "/x/data");
  // The XDG rule takes absolute paths only, so a relative one is passed over and the folder under
  // HOME is used.
  setenv("XDG_DATA_HOME", "relative", 1);
  setenv("HOME", "/home/someone", 1);
  EXPECT_EQ(UserDataFolder(), "/home/someone/.local/share");
  // Without HOME the user database still knows the home folder.
  unsetenv("XDG_DATA_HOME");
  unsetenv("HOME");
  EXPECT_NE(UserDataFolder(), "");
  for (const Saved& s : saved) {
    if (s.set) setenv(s.name, s.value.c_str(), 1);
    else unsetenv(s.name);
  }
}

// A loaded fixture whose backups go to `data`.
struct BackedUpRom {
  BackedUpRom(const TempDir& dir, BackupMode mode, const fs::path& data)
      : path(RomFixture().EarthBound().WriteTo(dir.File("rom.smc"))) {
    // Configured before any edit, as the first edit is what makes the backup.
    workspace.door.Backups().Configure(mode, data.string());
    // ADD_FAILURE and not ASSERT_TRUE, because a fatal gtest assertion can't be used in a
    // constructor.
    if (!LoadRom(workspace, path, feedback)) ADD_FAILURE() << "fixture did not load";
    original = ReadFileBytes(path);
  }
  // Edits enemy 5 through the form, as the editor does, and returns what ApplyEnemyEdit returns:
  // -1 when the write was blocked, otherwise 0 or more.
  int SetHp(const std::string& hp) {
    int position = FindEnemyPosition(workspace.enemies, 5);
    EnemyForm form = ShowEnemy(workspace.enemies, workspace.items, position);
    form.hp = hp;
    return ApplyEnemyEdit(workspace, position, form, feedback);
  }

  std::string path;
  Workspace workspace;
  RecordingFeedback feedback;
  std::vector<std::uint8_t> original;
};

TEST(BackupGuard, OneBackupPerLoadOfTheFileAsItWas) {
  TempDir dir;
  const fs::path data = dir.Path() / "data";
  BackedUpRom rom(dir, BackupMode::Ask, data);
  EXPECT_TRUE(ListRomBackups(data.string(), rom.path).empty());  // loading alone writes nothing
  // The first edit makes the backup, and the second finds one already made for this load.
  rom.SetHp("100");
  rom.SetHp("200");
  ASSERT_EQ(ListRomBackups(data.string(), rom.path).size(), 1u);
  EXPECT_EQ(ReadFileBytes(rom.workspace.door.Backups().BackupPath()), rom.original);

  // Loading again, even the same file, makes the next edit back up once more.
  ASSERT_TRUE(LoadRom(rom.workspace, rom.path, rom.feedback));
  rom.SetHp("300");
  ASSERT_EQ(ListRomBackups(data.string(), rom.path).size(), 2u);
  std::vector<std::uint8_t> second = ReadFileBytes(rom.workspace.door.Backups().BackupPath());
  EXPECT_NE(second, rom.original);  // the file as it was at this load: HP 200
  // Ask mode asks only when a backup fails, and none did.
  EXPECT_TRUE(rom.feedback.questions.empty());
}

TEST(BackupGuard, AFailedBackupBlocksTheWriteUnlessTheUserSaysYes) {
  TempDir dir;
  const fs::path data = RomFixture(10).WriteTo(dir.File("not-a-folder"));
  BackedUpRom rom(dir, BackupMode::Ask, data);
  // Used up in order: No for the first question, Yes for the second.
  rom.feedback.answers = {false, true};
  EXPECT_EQ(rom.SetHp("100"), -1);
  EXPECT_EQ(ReadFileBytes(rom.path), rom.original);
  // A blocked edit leaves no step behind.
  EXPECT_FALSE(rom.workspace.door.History().CanUndo());
  EXPECT_TRUE(rom.feedback.warnings.empty());  // No is answer enough
  ASSERT_EQ(rom.feedback.questions.size(), 1u);  // once per Apply, not per byte
  const std::string& question = rom.feedback.questions[0].text;
  // rfind from position 0 finds the text only at the very start, so this checks how the question
  // begins.
  EXPECT_EQ(question.rfind("Tobrel could not back up the ROM before this change (", 0), 0u);
  EXPECT_NE(question.find(data.string()), std::string::npos);
  // The closing text is 36 characters long. The reason for the failure stands between it and the
  // opening.
  EXPECT_EQ(question.substr(question.size() - 36), "). Make the change without a backup?");
  // The editor shows what the file holds.
  EXPECT_EQ(rom.workspace.enemies[static_cast<std::size_t>(FindEnemyPosition(rom.workspace.enemies, 5))].hp, 0);

  EXPECT_GE(rom.SetHp("200"), 0);  // asked again; Yes
  EXPECT_NE(ReadFileBytes(rom.path), rom.original);
  rom.SetHp("300");  // not asked again for this load
  EXPECT_EQ(rom.feedback.questions.size(), 2u);
  // The edits to 200 and 300; the refused one to 100 is not among them.
  EXPECT_EQ(rom.workspace.door.History().Steps().size(), 2u);
}

TEST(BackupGuard, RefuseModeSaysWhyAndOffModeMakesNoBackup) {
  TempDir dir;
  const fs::path data = RomFixture(10).WriteTo(dir.File("not-a-folder"));
  {
    // Each block writes the fixture anew, so the second starts from unedited bytes.
    BackedUpRom rom(dir, BackupMode::Refuse, data);
    EXPECT_EQ(rom.SetHp("100"), -1);
    EXPECT_EQ(ReadFileBytes(rom.path), rom.original);
    // Refuse mode gives the reason as a warning instead of asking.
    ASSERT_EQ(rom.feedback.warnings.size(), 1u);
    EXPECT_EQ(rom.feedback.warnings[0].text.rfind("could not back up the ROM before this change (", 0), 0u);
  }
  {
    // The backup folder is just as unusable here, yet the edit goes through without a word.
    BackedUpRom rom(dir, BackupMode::Off, data);
    EXPECT_GE(rom.SetHp("100"), 0);
    EXPECT_NE(ReadFileBytes(rom.path), rom.original);
    EXPECT_TRUE(rom.feedback.warnings.empty());
  }
}

}  // namespace
}  // namespace tobrel
