#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "cli_test_support.h"

namespace tobrel::cli::testing {
namespace {

namespace fs = std::filesystem;
using tobrel::testing::ReadFileBytes;
using tobrel::testing::TempDir;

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

[[maybe_unused]] ::testing::Environment* const kPrivateDataFolder =
    ::testing::AddGlobalTestEnvironment(new PrivateDataFolder);

// One scratch data folder per test, in place of the program-wide one.
class BackupCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    m_rom = FixtureRom().WriteTo(m_dir.File("eb.smc"));
    m_data = m_dir.Path() / "data";
    m_saved = std::getenv("XDG_DATA_HOME");
    setenv("XDG_DATA_HOME", m_data.c_str(), 1);
  }
  void TearDown() override { setenv("XDG_DATA_HOME", m_saved.c_str(), 1); }

  std::vector<fs::path> Backups() const {
    std::vector<fs::path> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(m_data / "tobrel" / "backups", ec)) {
      found.push_back(entry.path());
    }
    return found;
  }

  TempDir m_dir;
  std::string m_rom;
  fs::path m_data;
  std::string m_saved;
};

TEST_F(BackupCommands, SetAndQuizBackUpTheRomOncePerRun) {
  const std::vector<std::uint8_t> original = ReadFileBytes(m_rom);
  CliResult set = RunCliArgs({"set", "enemy", m_rom, "3", "hp=70", "pp=5"});
  ASSERT_EQ(set.code, 0) << set.err;
  ASSERT_EQ(Backups().size(), 1u);
  EXPECT_EQ(ReadFileBytes(Backups()[0]), original);
  EXPECT_EQ(Backups()[0].filename().string().rfind("eb.smc.", 0), 0u);
  EXPECT_EQ(Backups()[0].extension(), ".bak");

  CliResult quiz = RunCliArgs({"quiz", m_rom, "no"});
  ASSERT_EQ(quiz.code, 0) << quiz.err;
  EXPECT_EQ(Backups().size(), 2u);
}

TEST_F(BackupCommands, AFailedBackupFailsTheCommandUnlessNoBackupIsGiven) {
  // A file where the data folder should be: no backup folder can be made in it.
  tobrel::testing::WriteFileBytes(m_data, {1, 2, 3});
  const std::vector<std::uint8_t> original = ReadFileBytes(m_rom);
  CliResult refused = RunCliArgs({"set", "enemy", m_rom, "3", "hp=70"});
  EXPECT_EQ(refused.code, 1);
  EXPECT_NE(refused.err.find("tobrel-cli: could not back up the ROM before this change ("),
            std::string::npos)
      << refused.err;
  EXPECT_EQ(ReadFileBytes(m_rom), original);

  CliResult quiz = RunCliArgs({"quiz", m_rom, "no"});
  EXPECT_EQ(quiz.code, 1);
  EXPECT_EQ(ReadFileBytes(m_rom), original);

  CliResult forced = RunCliArgs({"set", "enemy", m_rom, "3", "hp=70", "--no-backup"});
  ASSERT_EQ(forced.code, 0) << forced.err;
  EXPECT_NE(ReadFileBytes(m_rom), original);
  EXPECT_TRUE(forced.err.empty()) << forced.err;
}

TEST_F(BackupCommands, NoBackupMakesNone) {
  CliResult psi = RunCliArgs({"set", "psi", "--no-backup", m_rom, "0=Zap"});
  ASSERT_EQ(psi.code, 0) << psi.err;
  CliResult quiz = RunCliArgs({"quiz", m_rom, "no", "--no-backup"});
  ASSERT_EQ(quiz.code, 0) << quiz.err;
  EXPECT_TRUE(Backups().empty());
}

}  // namespace
}  // namespace tobrel::cli::testing
