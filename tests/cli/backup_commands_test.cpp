/*
 * Runs the commands that change a ROM and checks the backups they leave behind. The commands find
 * their data folder through XDG_DATA_HOME, which the tests share as process-wide state: an
 * environment object points it at a scratch folder before the first test, and the fixture swaps in
 * a folder of its own for each test and then puts the former value back. The tests compare the
 * ROM's bytes, the list of backups, the exit code and the messages before and after a run.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>

#include "cli_test_support.h"
#include "core/door/backup.h"
#include "core/rom/rom_stream.h"

namespace tobrel::cli::testing {
namespace {

namespace fs = std::filesystem;
using tobrel::testing::ReadFileBytes;
using tobrel::testing::TempDir;
using tobrel::testing::WriteFileBytes;

// Every command of this program that writes a ROM makes its backup in a data folder
// of the test's own, never in the user's.
class PrivateDataFolder : public ::testing::Environment {
 public:
  void SetUp() override {
    m_dir = std::make_unique<TempDir>();
    setenv("XDG_DATA_HOME", m_dir->Path().c_str(), 1);
  }
  void TearDown() override { m_dir.reset(); }

 private:
  std::unique_ptr<TempDir> m_dir;
};

// Registered while globals are initialised, before any test runs. GoogleTest owns the object from
// then on, so it must not be deleted here; the variable exists only for its initialiser.
[[maybe_unused]] ::testing::Environment* const kPrivateDataFolder =
    ::testing::AddGlobalTestEnvironment(new PrivateDataFolder);

// One scratch data folder per test, in place of the program-wide one, and a patch of
// each kind and a CSV file that change the fixture ROM.
class BackupCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    m_rom = FixtureRom().WriteTo(m_dir.File("eb.smc"));
    // Only named, not created: the commands make the folder themselves, and one test puts a plain
    // file in its place.
    m_data = m_dir.Path() / "data";
    // Copied before setenv replaces it. getenv gives null for an unset variable, which a
    // std::string can't take, so this relies on PrivateDataFolder having set it.
    m_saved = std::getenv("XDG_DATA_HOME");
    setenv("XDG_DATA_HOME", m_data.c_str(), 1);
    // The patches lead from the fixture ROM to this edited one, so applying either to m_rom
    // changes bytes.
    const std::string edited = FixtureRom().Put16(EnemyAt(3) + 33, 4321).WriteTo(m_dir.File("edited.smc"));
    ASSERT_EQ(RunCliArgs({"make-ips", edited, m_rom, m_dir.File("p.ips")}).code, 0);
    ASSERT_EQ(RunCliArgs({"make-bps", edited, m_rom, m_dir.File("p.bps")}).code, 0);
    tobrel::testing::WriteFileBytes(m_dir.File("hp.csv"), {'i', 'n', 'd', 'e', 'x', ',', 'h', 'p', '\n', '3', ',', '7', '7', '\n'});
  }
  void TearDown() override { setenv("XDG_DATA_HOME", m_saved.c_str(), 1); }

  std::vector<std::string> Backups() const { return ListRomBackups(m_data.string(), m_rom); }

  // Each command that may change the ROM itself, with what it needs.
  std::vector<std::vector<std::string>> WritingCommands() const {
    // Each entry must really alter a fresh fixture ROM, because the tests expect different bytes
    // after a successful run. It must also accept --no-backup appended at its end.
    return {{"set", "enemy", m_rom, "3", "hp=77"},
            {"set", "psi", m_rom, "1=Zap"},
            {"quiz", m_rom, "no"},
            {"import", "enemies", m_rom, m_dir.File("hp.csv")},
            {"checksum", m_rom, "--fix"},
            {"apply-ips", m_rom, m_dir.File("p.ips")},
            {"apply-bps", m_rom, m_dir.File("p.bps")}};
  }

  TempDir m_dir;
  std::string m_rom;
  fs::path m_data;
  std::string m_saved;
};

std::string Joined(const std::vector<std::string>& args) {
  std::string text;
  for (const std::string& arg : args) text += arg + " ";
  return text;
}

TEST_F(BackupCommands, EveryWritingCommandBacksUpTheRomFirst) {
  for (const auto& args : WritingCommands()) {
    SCOPED_TRACE(Joined(args));
    // Each command starts from the same bytes at the same path. The backups of earlier commands
    // stay in the folder, hence the comparison with `before + 1` and not with 1.
    FixtureRom().WriteTo(m_rom);
    const std::vector<std::uint8_t> original = ReadFileBytes(m_rom);
    const std::size_t before = Backups().size();
    CliResult result = RunCliArgs(args);
    ASSERT_EQ(result.code, 0) << result.err;
    EXPECT_NE(ReadFileBytes(m_rom), original);
    ASSERT_EQ(Backups().size(), before + 1);
    EXPECT_EQ(ReadFileBytes(Backups().back()), original);
  }
}

TEST_F(BackupCommands, AFailedBackupFailsEveryWritingCommandUnlessNoBackupIsGiven) {
  // A file where the data folder should be: no backup folder can be made in it.
  WriteFileBytes(m_data, {1, 2, 3});
  // A copy of each command, as --no-backup is appended to it below. The refused run leaves the ROM
  // as it was, so the forced run starts from `original` too.
  for (auto args : WritingCommands()) {
    SCOPED_TRACE(Joined(args));
    FixtureRom().WriteTo(m_rom);
    const std::vector<std::uint8_t> original = ReadFileBytes(m_rom);
    CliResult refused = RunCliArgs(args);
    EXPECT_EQ(refused.code, args[0] == "checksum" ? 2 : 1);  // checksum answers as cmp: 2 is trouble
    EXPECT_EQ(refused.out, "");
    EXPECT_NE(refused.err.find("tobrel-cli: could not back up the ROM before this change ("), std::string::npos)
        << refused.err;
    EXPECT_EQ(ReadFileBytes(m_rom), original);

    args.push_back("--no-backup");
    CliResult forced = RunCliArgs(args);
    ASSERT_EQ(forced.code, 0) << forced.err;
    EXPECT_NE(ReadFileBytes(m_rom), original);
    EXPECT_EQ(forced.err, "");
  }
}

TEST_F(BackupCommands, EveryWritingCommandWaitsForTheLockAndThenGivesUp) {
  RomStream other;
  ASSERT_TRUE(other.Open(m_rom));
  ASSERT_TRUE(other.Lock(0));
  const std::vector<std::uint8_t> original = ReadFileBytes(m_rom);
  // Side by side: each waits its five seconds.
  std::vector<std::future<CliResult>> runs;
  for (const auto& args : WritingCommands()) {
    // The arguments are captured by value, since the list looped over is a temporary that is gone
    // before the threads finish. std::launch::async starts each at once; run one after another,
    // seven commands would wait about 35 seconds.
    runs.push_back(std::async(std::launch::async, [args] { return RunCliArgs(args); }));
  }
  // The same list in the same order, so commands[i] belongs to runs[i].
  const auto commands = WritingCommands();
  for (std::size_t i = 0; i < runs.size(); ++i) {
    SCOPED_TRACE(Joined(commands[i]));
    CliResult result = runs[i].get();
    EXPECT_EQ(result.code, commands[i][0] == "checksum" ? 2 : 1);
    EXPECT_EQ(result.err, "tobrel-cli: This ROM is open in another Tobrel. Close it there first.\n");
    EXPECT_EQ(result.out, "");
  }
  EXPECT_EQ(ReadFileBytes(m_rom), original);
  EXPECT_TRUE(Backups().empty());
}

TEST_F(BackupCommands, NoBackupMakesNone) {
  CliResult psi = RunCliArgs({"set", "psi", "--no-backup", m_rom, "0=Zap"});
  ASSERT_EQ(psi.code, 0) << psi.err;
  CliResult quiz = RunCliArgs({"quiz", m_rom, "no", "--no-backup"});
  ASSERT_EQ(quiz.code, 0) << quiz.err;
  EXPECT_TRUE(Backups().empty());
}

TEST_F(BackupCommands, BackupsPrintsTheFolderThenEachBackupOldestFirst) {
  CliResult none = RunCliArgs({"backups", m_rom});
  ASSERT_EQ(none.code, 0) << none.err;
  const std::string folder = RomBackupFolder(m_data.string(), m_rom);
  EXPECT_EQ(none.out, folder + "\n");
  ASSERT_EQ(RunCliArgs({"set", "psi", m_rom, "0=Zap"}).code, 0);
  ASSERT_EQ(RunCliArgs({"set", "psi", m_rom, "0=Zip"}).code, 0);
  CliResult two = RunCliArgs({"backups", m_rom});
  ASSERT_EQ(two.code, 0) << two.err;
  const std::vector<std::string> backups = Backups();
  ASSERT_EQ(backups.size(), 2u);
  EXPECT_EQ(two.out, folder + "\n" + backups[0] + "\n" + backups[1] + "\n");
  // A ROM that is gone still has its backups.
  fs::remove(m_rom);
  // The folder is found from the ROM's path, so the output must not change once the file is
  // missing.
  EXPECT_EQ(RunCliArgs({"backups", m_rom}).out, two.out);
}

TEST_F(BackupCommands, TwoRomsOfOneNameKeepTheirOwnBackups) {
  fs::create_directories(m_dir.Path() / "a");
  fs::create_directories(m_dir.Path() / "b");
  const std::string a = FixtureRom().WriteTo(m_dir.File("a/game.smc"));
  const std::string b = FixtureRom().WriteTo(m_dir.File("b/game.smc"));
  ASSERT_EQ(RunCliArgs({"set", "psi", a, "0=Zap"}).code, 0);
  // Each run writes another name, Z0 to Z21, so each changes the ROM. Of these 22 changes 21
  // backups remain: old ones are dropped, and that must not touch the one backup of the other
  // game.smc.
  for (int i = 0; i < 22; ++i) ASSERT_EQ(RunCliArgs({"set", "psi", b, "0=Z" + std::to_string(i)}).code, 0);
  EXPECT_EQ(ListRomBackups(m_data.string(), a).size(), 1u);
  EXPECT_EQ(ListRomBackups(m_data.string(), b).size(), 21u);
}

}  // namespace
}  // namespace tobrel::cli::testing
