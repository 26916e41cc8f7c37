// Every writer of a new file goes through the output guard: never over the loaded ROM,
// never over anything but a regular file, a link followed even to a file not there yet.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "core/demo/demo_rom.h"
#include "core/enemies/enemy_dump.h"
#include "core/items/item_dump.h"
#include "core/patch/bps_writer.h"
#include "core/patch/ips_writer.h"
#include "core/patch/patch_file_apply.h"
#include "core/rom/copier_header.h"
#include "core/session/rom_session.h"
#include "core/settings/settings_file.h"
#include "core/text/report_file.h"
#include "support/patch_builders.h"
#include "support/recording_feedback.h"
#include "support/rom_fixture.h"

namespace tobrel {
namespace {

namespace fs = std::filesystem;
using testing::ReadFileBytes;
using testing::RecordingFeedback;
using testing::RomFixture;
using testing::TempDir;

// One writer: writes to `target` with the guard; gives the message it failed with, or
// "" when it wrote.
struct Writer {
  const char* name;
  std::function<std::string(const std::string& target, const OutputGuard& guard, const TempDir& dir)> write;
};

std::string Warned(const RecordingFeedback& feedback) {
  return feedback.warnings.empty() ? std::string() : feedback.warnings.back().text;
}

const Writer kWriters[] = {
    {"report", [](const std::string& target, const OutputGuard& guard, const TempDir&) {
       RecordingFeedback feedback;
       WriteReportFile(target, "report\n", guard, feedback);
       return Warned(feedback);
     }},
    {"enemy dump", [](const std::string& target, const OutputGuard& guard, const TempDir&) {
       RecordingFeedback feedback;
       DumpEnemies(EnemyTable{}, target, {}, guard, feedback);
       return Warned(feedback);
     }},
    {"item dump", [](const std::string& target, const OutputGuard& guard, const TempDir&) {
       RecordingFeedback feedback;
       DumpItems(ItemTable{}, target, guard, feedback);
       return Warned(feedback);
     }},
    {"IPS patch", [](const std::string& target, const OutputGuard& guard, const TempDir& dir) {
       RomStream edited;
       RomStream copy;
       edited.OpenForReading(dir.File("a.smc"));
       copy.OpenForReading(dir.File("b.smc"));
       std::atomic<std::int32_t> done{0};
       return IpsWriter(edited, copy, target, guard, done).error;
     }},
    {"BPS patch", [](const std::string& target, const OutputGuard& guard, const TempDir& dir) {
       RomStream edited;
       RomStream copy;
       edited.OpenForReading(dir.File("a.smc"));
       copy.OpenForReading(dir.File("b.smc"));
       IpsProgress progress;
       return BpsWriter(edited, copy, target, guard, progress).error;
     }},
    {"patched image", [](const std::string& target, const OutputGuard& guard, const TempDir& dir) {
       return ApplyPatchFile(dir.File("b.smc"), dir.File("p.ips"), PatchKind::Ips, target, guard).error;
     }},
    {"converted image", [](const std::string& target, const OutputGuard& guard, const TempDir& dir) {
       return ChangeCopierHeader(dir.File("b.smc"), target, guard, CopierHeaderChange::Remove);
     }},
    {"demo ROM", [](const std::string& target, const OutputGuard& guard, const TempDir&) {
       return WriteDemoRom(target, guard, DemoRomForm::Headered);
     }},
};

// What the writers read: two images that differ in one byte and a patch of it.
void WriteWriterInputs(const TempDir& dir) {
  RomFixture rom;
  rom.EarthBound();
  rom.WriteTo(dir.File("b.smc"));
  rom.Put8(0x1000, 1).WriteTo(dir.File("a.smc"));
  testing::WriteFileBytes(dir.File("p.ips"), testing::IpsPatch({{0x1000, {1}}}));
}

TEST(OutputGuardOfEveryWriter, RefusesTheLoadedRomAndWhatIsNoFileAndFollowsLinks) {
  for (const Writer& writer : kWriters) {
    SCOPED_TRACE(writer.name);
    TempDir dir;
    WriteWriterInputs(dir);
    const std::string loaded = RomFixture(64, 7).WriteTo(dir.File("loaded.smc"));
    const OutputGuard guard{loaded, {}};

    fs::create_symlink(loaded, dir.Path() / "to-loaded");
    for (const std::string& target : {loaded, dir.File("to-loaded")}) {
      EXPECT_EQ(writer.write(target, guard, dir), kOverLoadedRomText) << target;
    }
    EXPECT_EQ(ReadFileBytes(loaded), std::vector<std::uint8_t>(64, 7));

    ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0600), 0);
    EXPECT_EQ(writer.write(dir.File("pipe"), guard, dir), dir.File("pipe") + " is not a regular file.");

    fs::create_symlink("made", dir.Path() / "dangling");
    EXPECT_EQ(writer.write(dir.File("dangling"), guard, dir), "");
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir.Path() / "dangling")));
    EXPECT_TRUE(fs::is_regular_file(dir.Path() / "made"));
  }
}

// A ROM another Tobrel has loaded holds that Tobrel's edits: no job replaces it, links
// followed, while a file nobody holds is replaced as ever.
TEST(OutputGuardOfEveryWriter, RefusesAFileAnotherTobrelHasOpen) {
  for (const Writer& writer : kWriters) {
    SCOPED_TRACE(writer.name);
    TempDir dir;
    WriteWriterInputs(dir);
    const std::string locked = RomFixture(64, 7).WriteTo(dir.File("locked.smc"));
    fs::create_symlink(locked, dir.Path() / "to-locked");
    {
      Workspace other;
      RecordingFeedback feedback;
      ASSERT_TRUE(OpenRomForWriting(other, locked, feedback, 0));
      for (const std::string& target : {locked, dir.File("to-locked")}) {
        EXPECT_EQ(writer.write(target, OutputGuard{}, dir),
                  target + " is open in another Tobrel, so it can't be replaced.");
      }
      EXPECT_EQ(ReadFileBytes(locked), std::vector<std::uint8_t>(64, 7));
      CloseRomStream(other);
    }
    EXPECT_EQ(writer.write(locked, OutputGuard{}, dir), "");
    EXPECT_NE(ReadFileBytes(locked), std::vector<std::uint8_t>(64, 7));
  }
}

// The settings file is a new file like any other: a link planted in its place never
// leads the list over a ROM a Tobrel has open.
TEST(OutputGuardOfEveryWriter, TheSettingsFileIsNeverWrittenOverAnOpenRom) {
  TempDir dir;
  RomFixture fixture;
  fixture.EarthBound();
  const std::string rom = fixture.WriteTo(dir.File("game.smc"));
  fs::create_symlink(rom, dir.Path() / "tobrel.ini");
  Workspace workspace;
  RecordingFeedback feedback;
  ASSERT_TRUE(LoadRom(workspace, rom, feedback));
  EXPECT_FALSE(SaveSettings(workspace.recentRoms, dir.File("tobrel.ini")));
  EXPECT_EQ(ReadFileBytes(rom), fixture.Bytes());
  CloseRomStream(workspace);
}

}  // namespace
}  // namespace tobrel
