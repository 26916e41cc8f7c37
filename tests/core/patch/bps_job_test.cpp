/*
 * Runs the whole BPS job on files in a temporary folder: an open edited ROM, the path of an
 * unedited copy and the path of the patch to write. One test applies the finished patch to the
 * original and expects the edited image back. The other walks through refusals and checks that a
 * single warning appears, no sound plays and both ROMs keep their bytes. In both tests progress
 * must end up finished, whatever the result.
 */
#include "core/patch/patch_job.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "core/patch/bps_patcher.h"
#include "support/recording_feedback.h"
#include "support/rom_fixture.h"

namespace tobrel {
namespace {

using testing::ReadFileBytes;
using testing::RecordingFeedback;
using testing::RomFixture;
using testing::TempDir;

TEST(RunBpsJob, WritesAPatchForImagesOfAnyLength) {
  TempDir dir;
  RomFixture original = RomFixture(1 << 16).EarthBound();
  std::string copyPath = original.WriteTo(dir.File("copy.smc"));
  RomFixture editedImage = RomFixture(original).Put8(0x200, 0x42);
  // The edited image becomes 4096 bytes longer than the copy. Unequal lengths must not stop this
  // job, unlike the IPS job, which answers DifferentSize.
  editedImage.Bytes().resize((1 << 16) + 4096, 0x33);
  std::string editedPath = editedImage.WriteTo(dir.File("edited.smc"));
  RomStream edited;
  ASSERT_TRUE(edited.Open(editedPath));
  IpsProgress progress;
  RecordingFeedback feedback;

  EXPECT_EQ(RunBpsJob(edited, copyPath, dir.File("edit.bps"), progress, feedback),
            BpsJobResult::Written);

  EXPECT_TRUE(feedback.warnings.empty());
  EXPECT_EQ(feedback.sounds, std::vector<Sound>{Sound::IpsWritten});
  EXPECT_EQ(ProgressPercent(progress.bytesDone, progress.total), 100);
  EXPECT_TRUE(progress.finished.load());
  std::vector<std::uint8_t> patched;
  // Applying the patch to the original bytes proves its content; the job's own result only says
  // that it was written.
  BpsApplyOutcome outcome =
      ApplyBpsPatch(ReadFileBytes(dir.File("edit.bps")), original.Bytes(), patched);
  EXPECT_EQ(outcome.status, BpsApplyStatus::Applied) << outcome.reason;
  EXPECT_TRUE(patched == editedImage.Bytes());
}

// In the first four cases both ROMs are of the same kind, so only the patch path can cause the
// refusal. The last case uses a fresh path, so only the copy's title can.
TEST(RunBpsJob, RefusesAPatchPathThatIsEitherRomAndAnotherKind) {
  enum class Patch { Edited, Copy, LinkToEdited, HardLinkToCopy, Fresh };
  struct Case {
    const char* name;
    Patch patch;
    const char* copyTitle;
    const char* message;
    BpsJobResult result;
  };
  const Case cases[] = {
      {"the edited ROM", Patch::Edited, "EARTH BOUND (J)", kPatchIsRomText,
       BpsJobResult::PatchIsRom},
      {"the copy", Patch::Copy, "EARTH BOUND (J)", kPatchIsRomText, BpsJobResult::PatchIsRom},
      {"a link to the edited ROM", Patch::LinkToEdited, "EARTH BOUND (J)", kPatchIsRomText,
       BpsJobResult::PatchIsRom},
      {"a hard link to the copy", Patch::HardLinkToCopy, "EARTH BOUND (J)", kPatchIsRomText,
       BpsJobResult::PatchIsRom},
      {"another kind", Patch::Fresh, "MOTHER-2       ", kNotCompatibleText,
       BpsJobResult::NotCompatible},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // Byte 5 makes the two images differ, so a ROM overwritten with the other one's content would
    // be noticed below.
    RomFixture editedImage = RomFixture(4096).EarthBound().Put8(5, 1);
    RomFixture copyImage = RomFixture(4096).Title(c.copyTitle);
    std::string editedPath = editedImage.WriteTo(dir.File("edited.smc"));
    std::string copyPath = copyImage.WriteTo(dir.File("copy.smc"));
    std::string patchPath = dir.File("edit.bps");
    switch (c.patch) {
      case Patch::Edited:
        patchPath = editedPath;
        break;
      case Patch::Copy:
        patchPath = copyPath;
        break;
      // The two link cases have a path that differs from both ROM paths as text, so comparing
      // strings would miss them. The job has to find out which file the path leads to.
      case Patch::LinkToEdited:
        std::filesystem::create_symlink(editedPath, patchPath);
        break;
      case Patch::HardLinkToCopy:
        std::filesystem::create_hard_link(copyPath, patchPath);
        break;
      case Patch::Fresh:
        break;
    }
    RomStream edited;
    ASSERT_TRUE(edited.Open(editedPath));
    IpsProgress progress;
    RecordingFeedback feedback;

    EXPECT_EQ(RunBpsJob(edited, copyPath, patchPath, progress, feedback), c.result);

    ASSERT_EQ(feedback.warnings.size(), 1u);
    EXPECT_EQ(feedback.warnings[0].text, c.message);
    EXPECT_EQ(feedback.warnings[0].title, "Warning");
    EXPECT_TRUE(feedback.sounds.empty());
    EXPECT_TRUE(progress.finished.load());
    EXPECT_TRUE(ReadFileBytes(editedPath) == editedImage.Bytes());
    EXPECT_TRUE(ReadFileBytes(copyPath) == copyImage.Bytes());
    // Only the fresh path can be tested for absence; in the other cases it names a ROM or a link
    // that existed before the job ran.
    if (c.patch == Patch::Fresh) {
      EXPECT_FALSE(std::filesystem::exists(patchPath));
    }
  }
}

}  // namespace
}  // namespace tobrel
