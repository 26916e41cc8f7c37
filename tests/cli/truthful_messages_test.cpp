// What the commands say and how they exit: standard input and output for "-", the
// exit statuses of the answers, and the smaller cases where a message once told less
// than the truth.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "cli_test_support.h"
#include "core/rom/checksum.h"
#include "support/patch_builders.h"

namespace tobrel::cli::testing {
namespace {

namespace fs = std::filesystem;
using tobrel::testing::ReadFileBytes;
using tobrel::testing::ReadFileText;
using tobrel::testing::RomFixture;
using tobrel::testing::TempDir;
using tobrel::testing::TextBytes;
using tobrel::testing::WriteFileBytes;

// Each test gets a fixture object of its own, and with it a directory holding the fixture ROM as
// eb.smc, so a test may overwrite m_rom without changing what the next one sees. XDG_DATA_HOME is
// pointed into the same directory before a command runs, which keeps a program that honours it out
// of the user's own data folder.
class TruthfulMessages : public ::testing::Test {
 protected:
  void SetUp() override {
    m_rom = FixtureRom().WriteTo(m_dir.File("eb.smc"));
    setenv("XDG_DATA_HOME", m_dir.File("data").c_str(), 1);
  }
  std::string File(const std::string& name) const { return m_dir.File(name); }

  TempDir m_dir;
  std::string m_rom;
};

TEST_F(TruthfulMessages, DashWritesToStandardOutputWhatAFileWouldHold) {
  const std::string edited = FixtureRom().Put16(EnemyAt(3) + 33, 77).WriteTo(File("edited.smc"));
  // The patch must exist before the table below runs, because both apply-ips commands read it.
  ASSERT_EQ(RunCliArgs({"make-ips", edited, m_rom, File("p.ips")}).code, 0);
  // Two argument lists for one command, alike but for the target: a path in one, a dash in the
  // other.
  struct Case {
    std::vector<std::string> toFile;
    std::vector<std::string> toOut;
  };
  const Case cases[] = {
      {{"dump", "enemies", m_rom, File("out")}, {"dump", "enemies", m_rom, "-"}},
      {{"export", "items", m_rom, File("out")}, {"export", "items", m_rom, "-"}},
      {{"make-ips", edited, m_rom, File("out")}, {"make-ips", edited, m_rom, "-"}},
      {{"make-bps", edited, m_rom, File("out")}, {"make-bps", edited, m_rom, "-"}},
      {{"apply-ips", m_rom, File("p.ips"), "--output", File("out")}, {"apply-ips", m_rom, File("p.ips"), "--output", "-"}},
      {{"remove-header", m_rom, File("out")}, {"remove-header", m_rom, "-"}},
      {{"sprite", m_rom, "3", File("out")}, {"sprite", m_rom, "3", "-"}},
      {{"demo-rom", File("out")}, {"demo-rom", "-"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.toFile[0]);
    // All rows write the same file, so this run has to come first and succeed; otherwise the bytes
    // compared below would be those left by the row before.
    ASSERT_EQ(RunCliArgs(c.toFile).code, 0);
    CliResult out = RunCliArgs(c.toOut);
    EXPECT_EQ(out.code, 0) << out.err;
    EXPECT_EQ(TextBytes(out.out), ReadFileBytes(File("out")));
    EXPECT_FALSE(fs::exists(File("-")));
  }
}

TEST_F(TruthfulMessages, DashAsTheCsvOfImportIsStandardInputAndNoRomIsDash) {
  // The stream takes the place of standard input: the index column picks enemy 3 and the hp column
  // sets its field to 77.
  std::istringstream in("index,hp\n3,77\n");
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(RunCli({"import", "enemies", m_rom, "-"}, in, out, err), 0) << err.str();
  EXPECT_EQ(out.str(), "1 record changed\n");
  // A dash stands where a ROM belongs in each row. The import row has one in the CSV's place too,
  // where it is allowed, and is still refused for the ROM.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"info", "-"}, {"show", "enemy", "-", "3"}, {"diff", m_rom, "-"}, {"import", "enemies", "-", "-"},
           {"apply-ips", "-", File("p.ips")}, {"checksum", "-"}}) {
    CliResult result = RunCliArgs(args);
    EXPECT_EQ(result.code, 2) << args[0];
    EXPECT_EQ(result.err, "tobrel-cli: a ROM can't be read from standard input\n") << args[0];
  }
}

// The real program, with its standard output sent to a full disk.
int ExitWithFullOutput(const std::string& arguments) {
  // /dev/full fails a write with a no-space error. The single quotes let the shell take a path
  // with spaces as one word, and the callers quote the paths in their arguments likewise.
  const std::string command = "'" TOBREL_CLI_PATH "' " + arguments + " >/dev/full 2>/dev/null";
  // system() returns a wait status, not an exit code. A program ended by a signal gives -1, which
  // equals none of the statuses the test expects.
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(TruthfulMessages, OutputThatCantBeWrittenIsTroubleForTheAnsweringCommands) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  const std::string edited = FixtureRom().Put16(EnemyAt(3) + 33, 77).WriteTo(File("edited.smc"));
  EXPECT_EQ(ExitWithFullOutput("diff '" + edited + "' '" + m_rom + "'"), 2);  // not "different"
  // Equal images get the status of trouble as well, since the answer never reached its reader.
  EXPECT_EQ(ExitWithFullOutput("diff '" + m_rom + "' '" + m_rom + "'"), 2);
  EXPECT_EQ(ExitWithFullOutput("checksum '" + m_rom + "'"), 2);
  // For the same failure show exits with 1, where diff and checksum exit with 2.
  EXPECT_EQ(ExitWithFullOutput("show psi '" + m_rom + "'"), 1);
}

TEST_F(TruthfulMessages, SmallerCases) {
  // A file too small to hold a copier header has none.
  WriteFileBytes(File("one.smc"), {7});
  EXPECT_EQ(FirstLines(RunCliArgs({"info", File("one.smc")}).out, 4), "kind: Unrecognized\nheader: none\nsize: 1\npossessed: no\n");

  // The checksum and its complement are one line, not loose bytes beside it.
  const std::string sum = FixtureRom().Put16(kChecksumComplementOffset, 0x1234).Put16(kChecksumOffset, 0xEDCB)
                              .WriteTo(File("sum.smc"));
  // The edited image is named first, so the arrow runs from m_rom's value to the new one. $1234
  // and $EDCB add up to $FFFF, as a complement and its checksum do, and setting both words still
  // counts as one difference.
  EXPECT_EQ(RunCliArgs({"diff", sum, m_rom}).out, "checksum: $0000 -> $EDCB\n1 difference\n");

  // A quote inside a name is shown as \" between the quotes around it.
  const std::string quoted = FixtureRom().PutGameString(EnemyAt(3) + 1, "Say \"Hi\"", kEnemyNameWidth)
                                 .WriteTo(File("quoted.smc"));
  EXPECT_EQ(RunCliArgs({"diff", quoted, m_rom}).out,
            "enemy 3 \"Say \\\"Hi\\\"\": name \"Starman Jr\" -> \"Say \\\"Hi\\\"\"\n1 difference\n");

  // A CSV value is compared as the value it stores: 051 for a stored 51 changes nothing.
  FixtureRom().Put16(EnemyAt(3) + 33, 51).WriteTo(m_rom);
  // Taken after the stored 51 is written and before the import, so both describe the image the
  // import finds.
  const auto before = ReadFileBytes(m_rom);
  const auto modified = fs::last_write_time(m_rom);
  WriteFileBytes(File("hp.csv"), TextBytes("index,hp\n3,051\n"));
  CliResult same = RunCliArgs({"import", "enemies", m_rom, File("hp.csv"), "--no-backup"});
  EXPECT_EQ(same.code, 0) << same.err;
  EXPECT_EQ(same.out, "0 records changed\n");
  EXPECT_EQ(ReadFileBytes(m_rom), before);
  // Equal bytes alone would also pass if the import wrote the same contents back; the unchanged
  // time tells the two apart.
  EXPECT_EQ(fs::last_write_time(m_rom), modified);
}

TEST_F(TruthfulMessages, TheImportPreviewRunsOnEveryImageTheImportTakes) {
  for (const char* title : {"MOTHER-2       ", "SOMETHING ELSE "}) {
    SCOPED_TRACE(title);
    RomFixture rom = FixtureRom();
    rom.Title(title);
    rom.WriteTo(m_rom);
    WriteFileBytes(File("hp.csv"), TextBytes("index,hp\n3,77\n"));
    CliResult preview = RunCliArgs({"import", "enemies", m_rom, File("hp.csv"), "--dry-run"});
    EXPECT_EQ(preview.code, 0) << preview.err;
    // The old value, 1234, is what the fixture holds for enemy 3, so the preview has to read the
    // image as well as the CSV.
    EXPECT_NE(preview.out.find("hp 1234 -> 77"), std::string::npos) << preview.out;
  }
}

}  // namespace
}  // namespace tobrel::cli::testing
