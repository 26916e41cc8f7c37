/*
 * Writes reports to real files in a temporary folder, and once to a stream, and checks what is
 * left behind. A refused or failed write has to return false, give one warning and leave the old
 * bytes alone. The guard tests ask CheckOutputTarget for its verdict first and then let
 * WriteReportFile act on the same path, so the two have to agree.
 */
#include "core/text/report_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <sstream>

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

TEST(WriteReportFile, AReportThatFailsKeepsTheOneThatWasThere) {
  TempDir dir;
  std::string path = dir.File("enemies.txt");
  RecordingFeedback feedback;
  ASSERT_TRUE(WriteReportFile(path, "old report\n", OutputGuard{}, feedback));
  {
    // The failure lasts only for this block, so the old report is read back with writing normal
    // again. The warning expected below ends in the system's text for EFBIG.
    testing::WritesFail writesFail;
    EXPECT_FALSE(WriteReportFile(path, std::string(100000, 'x'), OutputGuard{}, feedback));
  }
  EXPECT_EQ(ReadFileText(path), "old report\n");
  ASSERT_EQ(feedback.warnings.size(), 1u);
  EXPECT_EQ(feedback.warnings[0].text, "Could not write to \"" + path + "\": File too large");
}

TEST(WriteReportFile, GoesToAStreamWhole) {
  std::ostringstream out;
  RecordingFeedback feedback;
  EXPECT_TRUE(WriteReportFile(OutputTarget::Stream(out), "a report\n", OutputGuard{}, feedback));
  EXPECT_EQ(out.str(), "a report\n");
}

// The output guard: the loaded ROM, the job's inputs and anything but a regular file are
// never written over, however they are named; a link is followed, even to nothing yet.
TEST(OutputGuard, RefusesTheLoadedRomTheInputsAndWhatIsNoRegularFile) {
  TempDir dir;
  const std::string rom = RomFixture(64, 7).WriteTo(dir.File("eb.smc"));
  const std::string input = RomFixture(64, 9).WriteTo(dir.File("in.ips"));
  fs::create_symlink(rom, dir.File("link.txt"));
  // A hard link shares no path with the input, so comparing names, even resolved ones, can't catch
  // it; only the file's identity can.
  fs::create_hard_link(input, dir.File("hard.txt"));
  fs::create_directory(dir.Path() / "folder");
  // Opening a pipe for writing normally blocks until a reader comes, and there is none here, so
  // the refusal has to come before any such open or the test hangs.
  ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0600), 0);
  const OutputGuard guard{rom, {input}};
  struct Case {
    std::string path;
    OutputRefusal refusal;
  };
  const Case cases[] = {
      {rom, OutputRefusal::LoadedRom},
      {dir.File("link.txt"), OutputRefusal::LoadedRom},
      {dir.File("./eb.smc"), OutputRefusal::LoadedRom},
      {input, OutputRefusal::Input},
      {dir.File("hard.txt"), OutputRefusal::Input},
      {dir.File("folder"), OutputRefusal::NotRegular},
      {dir.File("pipe"), OutputRefusal::NotRegular},
      {"/dev/null", OutputRefusal::NotRegular},
      {dir.File("new.txt"), OutputRefusal::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(CheckOutputTarget(c.path, guard), c.refusal);
    // Made anew for each case, so the single warning counted below belongs to this path.
    RecordingFeedback feedback;
    EXPECT_EQ(WriteReportFile(c.path, "report", guard, feedback), c.refusal == OutputRefusal::None);
    if (c.refusal != OutputRefusal::None) {
      ASSERT_EQ(feedback.warnings.size(), 1u);
      EXPECT_EQ(feedback.warnings[0].text, OutputRefusalText(c.refusal, c.path));
    }
  }
  EXPECT_EQ(OutputRefusalText(OutputRefusal::LoadedRom, rom),
            "The file can't be written over the loaded ROM. Choose another file name.");
  EXPECT_EQ(OutputRefusalText(OutputRefusal::Input, input),
            "The file can't be written over one of the files it is made from. Choose another file name.");
  // Three refused names led to the ROM and two to the input; both still hold their 64 fill bytes.
  EXPECT_EQ(ReadFileBytes(rom), std::vector<std::uint8_t>(64, 7));
  EXPECT_EQ(ReadFileBytes(input), std::vector<std::uint8_t>(64, 9));
}

TEST(OutputGuard, ADanglingLinkIsFollowedAndItsTargetMade) {
  TempDir dir;
  fs::create_directory(dir.Path() / "sub");
  // The link's text is relative, so it resolves from the link's own folder, not the working
  // directory. Only "sub" exists beforehand; made.txt doesn't.
  fs::create_symlink("sub/made.txt", dir.Path() / "link.txt");
  RecordingFeedback feedback;
  ASSERT_TRUE(WriteReportFile(dir.File("link.txt"), "report", OutputGuard{}, feedback));
  // symlink_status looks at the link itself. Renaming a finished file onto the link's path would
  // have put a regular file in its place and failed here.
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir.Path() / "link.txt")));
  EXPECT_EQ(ReadFileText(dir.Path() / "sub" / "made.txt"), "report");
}

}  // namespace
}  // namespace tobrel
