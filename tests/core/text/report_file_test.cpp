#include "core/text/report_file.h"

#include <gtest/gtest.h>

#include "support/recording_feedback.h"
#include "support/rom_fixture.h"

namespace tobrel {
namespace {

using testing::ReadFileText;
using testing::RecordingFeedback;
using testing::RomFixture;
using testing::TempDir;

TEST(WriteReportFile, AReportThatFailsKeepsTheOneThatWasThere) {
  TempDir dir;
  std::string path = dir.File("enemies.txt");
  RecordingFeedback feedback;
  ASSERT_TRUE(WriteReportFile(path, "old report\n", feedback));
  {
    testing::WritesFail writesFail;
    EXPECT_FALSE(WriteReportFile(path, std::string(100000, 'x'), feedback));
  }
  EXPECT_EQ(ReadFileText(path), "old report\n");
  ASSERT_EQ(feedback.warnings.size(), 1u);
  EXPECT_EQ(feedback.warnings[0].text, "Could not write to \"" + path + "\": File too large");
}

TEST(WriteReportFile, TheLoadedRomIsNeverAReport) {
  TempDir dir;
  std::string rom = RomFixture(64, 7).WriteTo(dir.File("eb.smc"));
  std::filesystem::create_symlink(rom, dir.File("link.txt"));
  RecordingFeedback feedback;
  for (const std::string& path : {rom, dir.File("link.txt"), dir.File("./eb.smc")}) {
    EXPECT_FALSE(WriteReportFile(path, "report", feedback, rom)) << path;
  }
  EXPECT_EQ(testing::ReadFileBytes(rom), std::vector<std::uint8_t>(64, 7));
  ASSERT_EQ(feedback.warnings.size(), 3u);
  EXPECT_EQ(feedback.warnings[0].text,
            "The report can't be written over the loaded ROM. Choose another file name.");
  EXPECT_TRUE(WriteReportFile(dir.File("report.txt"), "report", feedback, rom));
}

}  // namespace
}  // namespace tobrel
