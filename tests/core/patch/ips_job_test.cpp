/*
 * Runs the IPS job from start to end: it compares an open edited ROM with a copy on disk, writes a
 * patch, and reports through a progress object and a feedback recorder. The tests cover the
 * written patch, the order in which unsuitable copies are refused, the size limit of the format,
 * paths that can't be written and paths that lead to one of the ROMs. After each run on the test's
 * own thread, the recorder holds either one sound or one warning. Another test polls the atomic
 * progress from a second thread while the job works.
 */
#include "core/patch/patch_job.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <thread>
#include <vector>

#include "core/patch/ips_patcher.h"
#include "core/patch/ips_writer.h"
#include "support/recording_feedback.h"
#include "support/rom_fixture.h"

namespace tobrel {
namespace {

using testing::ReadFileBytes;
using testing::RecordingFeedback;
using testing::RomFixture;
using testing::TempDir;

// Directory iteration has no defined order, so the paths are sorted to make two listings
// comparable.
std::vector<std::filesystem::path> FolderContent(const TempDir& dir) {
  std::vector<std::filesystem::path> content;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
    content.push_back(entry.path());
  }
  std::sort(content.begin(), content.end());
  return content;
}

TEST(ProgressPercent, IsTruncatedAndStaysWithinTheBar) {
  struct Case {
    std::int32_t bytesDone;
    std::int32_t total;
    int percent;
  };
  // A total of 0 must give 0 instead of dividing by it. Truncation keeps 3145728 of 3146240, which
  // is 99.98 percent, at 99, so the bar shows 100 only once all bytes are done.
  const Case cases[] = {
      {0, 0, 0},
      {500, 0, 0},
      {0, 3000000, 0},
      {1, 3, 33},
      {2, 3, 66},
      {3145728, 3146240, 99},
      {3146240, 3146240, 100},
      {2000000000, 2000000000, 100},  // no overflow in bytesDone × 100
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProgressPercent(c.bytesDone, c.total), c.percent) << c.bytesDone << " of " << c.total;
  }
}

TEST(RunIpsJob, WritesThePatchPlaysTheSoundAndFinishes) {
  TempDir dir;
  RomFixture original = RomFixture().EarthBound();
  std::string copyPath = original.WriteTo(dir.File("copy.smc"));
  RomFixture editedImage = original;
  // The two edits lie far apart, and 66000 is above 65535, so its record needs all three bytes of
  // an IPS offset.
  editedImage.PutBytes(66000, {'B', 'o', 'o', '!'}).Put8(0, 0x42);
  std::string editedPath = editedImage.WriteTo(dir.File("edited.smc"));
  RomStream edited;
  ASSERT_TRUE(edited.Open(editedPath));
  IpsProgress progress;
  RecordingFeedback feedback;

  EXPECT_EQ(RunIpsJob(edited, copyPath, dir.File("edit.ips"), progress, feedback),
            IpsJobResult::Written);

  EXPECT_TRUE(feedback.warnings.empty());
  EXPECT_EQ(feedback.sounds, std::vector<Sound>{Sound::IpsWritten});
  EXPECT_EQ(progress.total.load(), static_cast<std::int32_t>(testing::kFixtureRomSize));
  EXPECT_EQ(progress.bytesDone.load(), progress.total.load());
  EXPECT_EQ(ProgressPercent(progress.bytesDone, progress.total), 100);
  EXPECT_TRUE(progress.finished.load());
  // IPS patches are applied in place, so the buffer starts as the original image and must end as
  // the edited one.
  std::vector<std::uint8_t> patched = original.Bytes();
  std::string reason;
  ASSERT_TRUE(ApplyIpsPatch(ReadFileBytes(dir.File("edit.ips")), patched, reason)) << reason;
  EXPECT_TRUE(patched == editedImage.Bytes());
}

// Each case fails one check, or two to show which is reported first. The kind is tested before the
// size: a copy that differs in both gives NotCompatible.
TEST(RunIpsJob, ChecksTheCopyInOrderAndWritesNothingWhenOneFails) {
  struct Case {
    const char* name;
    RomFixture copy;
    bool writeCopy;
    const char* message;
    IpsJobResult result;
  };
  const std::size_t kSize = testing::kFixtureRomSize;
  std::vector<Case> cases;
  // The fixture here is only a placeholder, since writeCopy is false and no file is made from it.
  cases.push_back({"missing copy", RomFixture(16), false, kSourceUnreadableText,
                   IpsJobResult::SourceUnreadable});
  cases.push_back({"other kind, same size", RomFixture(kSize).Title("MOTHER-2       "), true,
                   kNotCompatibleText, IpsJobResult::NotCompatible});
  cases.push_back({"other kind and size (kind first)", RomFixture(kSize + 1), true,
                   kNotCompatibleText, IpsJobResult::NotCompatible});
  cases.push_back({"same kind, other size", RomFixture(kSize + 512).EarthBound(), true,
                   kDifferentSizeText, IpsJobResult::DifferentSize});
  const std::string title = "EARTH BOUND (J)";
  // This copy is 512 bytes shorter, the length of a copier header, and has its title at 0xFFC0,
  // where an image without that header keeps it. Its size differs too, but the job must give the
  // more exact HeaderMismatch rather than DifferentSize.
  cases.push_back({"the same kind without a copier header",
                   RomFixture(kSize - 512).PutBytes(0xFFC0, {title.begin(), title.end()}), true,
                   kHeaderMismatchText, IpsJobResult::HeaderMismatch});
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::string editedPath = RomFixture(kSize).EarthBound().WriteTo(dir.File("edited.smc"));
    std::string copyPath = dir.File("copy.smc");
    if (c.writeCopy) c.copy.WriteTo(copyPath);
    RomStream edited;
    ASSERT_TRUE(edited.Open(editedPath));
    IpsProgress progress;
    // A leftover count from an earlier run; the job must set it back to 0 even when it refuses the
    // copy.
    progress.bytesDone = 77;
    RecordingFeedback feedback;

    EXPECT_EQ(RunIpsJob(edited, copyPath, dir.File("edit.ips"), progress, feedback), c.result);

    ASSERT_EQ(feedback.warnings.size(), 1u);
    EXPECT_EQ(feedback.warnings[0].text, c.message);
    EXPECT_EQ(feedback.warnings[0].title, "Warning");
    EXPECT_TRUE(feedback.sounds.empty());
    EXPECT_FALSE(std::filesystem::exists(dir.File("edit.ips")));
    EXPECT_EQ(progress.bytesDone.load(), 0);
    EXPECT_EQ(progress.total.load(), 3000000);
    // A caller that waits for this flag would wait forever if a refusal didn't set it.
    EXPECT_TRUE(progress.finished.load());
  }
}

// IPS offsets have three bytes and so reach 2^24 = 16777216 positions. Both files are one byte
// longer than that and otherwise identical, so comparing them gives no other reason to refuse.
TEST(RunIpsJob, RefusesImagesLargerThan16MiB) {
  TempDir dir;
  for (const char* name : {"edited.smc", "copy.smc"}) {
    RomFixture(0).WriteTo(dir.File(name));
    std::filesystem::resize_file(dir.File(name), (std::uintmax_t{16} << 20) + 1);
  }
  RomStream edited;
  ASSERT_TRUE(edited.Open(dir.File("edited.smc")));
  IpsProgress progress;
  RecordingFeedback feedback;

  EXPECT_EQ(RunIpsJob(edited, dir.File("copy.smc"), dir.File("edit.ips"), progress, feedback),
            IpsJobResult::TooLarge);

  ASSERT_EQ(feedback.warnings.size(), 1u);
  EXPECT_EQ(feedback.warnings[0].text,
            "The ROM is 16777217 bytes long. An IPS patch can only describe the first 16777216 "
            "bytes (16 MiB) of a file, so no patch was written.");
  EXPECT_TRUE(feedback.sounds.empty());
  EXPECT_FALSE(std::filesystem::exists(dir.File("edit.ips")));
  EXPECT_TRUE(progress.finished.load());
}

// 5 GiB is 5368709120 and doesn't fit in 32 bits; cut down, it would appear as 1073741824. The
// exact number in the message shows that the full length was kept, and the copy that is one byte
// longer must still count as a different size.
TEST(RunIpsJob, ComparesAndNamesTheWholeLengthOfImagesPast4GiB) {
  TempDir dir;
  const std::uintmax_t huge = std::uintmax_t{5} << 30;
  const struct {
    std::uintmax_t copySize;
    IpsJobResult result;
    const char* text;
  } cases[] = {
      {huge + 1, IpsJobResult::DifferentSize, nullptr},
      {huge, IpsJobResult::TooLarge, "The ROM is 5368709120 bytes long."},
  };
  for (const auto& c : cases) {
    std::error_code ec;
    // Writing both files anew makes them empty again before they are extended, so no round depends
    // on the sizes left by the one before.
    RomFixture(0).WriteTo(dir.File("edited.smc"));
    RomFixture(0).WriteTo(dir.File("copy.smc"));
    std::filesystem::resize_file(dir.File("edited.smc"), huge, ec);  // sparse
    if (!ec) std::filesystem::resize_file(dir.File("copy.smc"), c.copySize, ec);
    // Not every file system or disk can take such files, so a failure to extend them skips the
    // test instead of failing it.
    if (ec) GTEST_SKIP() << "no room for sparse 5 GiB files: " << ec.message();
    RomStream edited;
    ASSERT_TRUE(edited.Open(dir.File("edited.smc")));
    IpsProgress progress;
    RecordingFeedback feedback;
    EXPECT_EQ(RunIpsJob(edited, dir.File("copy.smc"), dir.File("edit.ips"), progress, feedback),
              c.result);
    ASSERT_EQ(feedback.warnings.size(), 1u);
    if (c.text != nullptr) {
      // Searching backwards from position 0 can only match at the start, so this checks that the
      // message begins with the text.
      EXPECT_EQ(feedback.warnings[0].text.rfind(c.text, 0), 0u);
    }
    EXPECT_FALSE(std::filesystem::exists(dir.File("edit.ips")));
  }
}

TEST(RunIpsJob, ReportsAPatchThatCannotBeWrittenAndLeavesNothingBehind) {
  TempDir dir;
  RomFixture image = RomFixture().EarthBound();
  std::string copyPath = image.WriteTo(dir.File("copy.smc"));
  // The copy is already on disk, so the change to byte 5 only reaches the edited file and the job
  // has a difference to write.
  std::string editedPath = image.Put8(5, 5).WriteTo(dir.File("edited.smc"));
  std::filesystem::create_directory(dir.File("a folder.ips"));
  // One path is an existing folder, the other lies in a folder that doesn't exist, so neither can
  // become a patch file.
  const std::string patchPaths[] = {dir.File("a folder.ips"), dir.File("missing/edit.ips")};
  for (const std::string& patchPath : patchPaths) {
    SCOPED_TRACE(patchPath);
    // Comparing the folder before and after also catches a temporary file under whatever name.
    std::vector<std::filesystem::path> before = FolderContent(dir);
    RomStream edited;
    ASSERT_TRUE(edited.Open(editedPath));
    IpsProgress progress;
    RecordingFeedback feedback;

    EXPECT_EQ(RunIpsJob(edited, copyPath, patchPath, progress, feedback), IpsJobResult::Failed);

    ASSERT_EQ(feedback.warnings.size(), 1u);
    EXPECT_NE(feedback.warnings[0].text.find(patchPath), std::string::npos);
    EXPECT_TRUE(feedback.sounds.empty());
    EXPECT_TRUE(progress.finished.load());
    EXPECT_EQ(FolderContent(dir), before);
  }
}

TEST(RunIpsJob, RunsOnAWorkerWhileAnotherThreadPollsTheProgress) {
  TempDir dir;
  RomFixture image = RomFixture(6 * 1024 * 1024).EarthBound();
  std::string copyPath = image.WriteTo(dir.File("copy.smc"));
  // The edit is in the very last byte, so the job has to compare all 6 MiB to find it.
  std::string editedPath = image.Put8(6 * 1024 * 1024 - 1, 1).WriteTo(dir.File("edited.smc"));
  RomStream edited;
  ASSERT_TRUE(edited.Open(editedPath));
  IpsProgress progress;
  RecordingFeedback feedback;

  // The lambda uses the test's locals by reference, so the thread must be joined before any of
  // them goes out of scope.
  std::thread worker(
      [&] { RunIpsJob(edited, copyPath, dir.File("edit.ips"), progress, feedback); });
  std::int32_t last = 0;
  bool rising = true;
  // Only the atomic members of progress are read while the worker runs. The loop ends when
  // finished is set, and each count must be at least as large as the one before.
  while (!progress.finished.load()) {
    std::int32_t now = progress.bytesDone.load();
    rising = rising && now >= last;
    last = now;
    std::this_thread::yield();
  }
  // The recorder's sounds may only be read after the join, which makes the worker's writes visible
  // to this thread.
  worker.join();

  EXPECT_TRUE(rising);
  EXPECT_EQ(progress.bytesDone.load(), 6 * 1024 * 1024);
  EXPECT_EQ(feedback.sounds, std::vector<Sound>{Sound::IpsWritten});
}

}  // namespace
}  // namespace tobrel

namespace tobrel {
namespace {

TEST(RunIpsJob, APatchPathNamingEitherRomIsRefusedAndBothStayAsTheyWere) {
  TempDir dir;
  // The folder has to exist, or the path through "sub/.." below would not resolve to the edited
  // ROM.
  std::filesystem::create_directory(dir.Path() / "sub");
  std::string editedPath = testing::RomFixture().EarthBound().Put8(0, 1).WriteTo(dir.File("edited.smc"));
  std::string copyPath = testing::RomFixture().EarthBound().WriteTo(dir.File("copy.smc"));
  std::filesystem::create_symlink(editedPath, dir.File("link.ips"));
  std::filesystem::create_hard_link(copyPath, dir.File("hard.ips"));
  const std::vector<std::uint8_t> edited = testing::ReadFileBytes(editedPath);
  const std::vector<std::uint8_t> copy = testing::ReadFileBytes(copyPath);
  // Two of the paths name a ROM directly, one takes a detour through a folder, and two reach a ROM
  // through a symbolic or hard link. Only the first two would be caught by comparing path text.
  for (const std::string& patch : {editedPath, copyPath, dir.File("sub/../edited.smc"),
                                   dir.File("link.ips"), dir.File("hard.ips")}) {
    RomStream stream;
    ASSERT_TRUE(stream.Open(editedPath));
    IpsProgress progress;
    testing::RecordingFeedback feedback;
    EXPECT_EQ(RunIpsJob(stream, copyPath, patch, progress, feedback), IpsJobResult::PatchIsRom) << patch;
    ASSERT_EQ(feedback.warnings.size(), 1u);
    EXPECT_EQ(feedback.warnings[0].text, "The patch file can't be one of the two ROMs.");
    EXPECT_TRUE(progress.finished.load());
  }
  EXPECT_EQ(testing::ReadFileBytes(editedPath), edited);
  EXPECT_EQ(testing::ReadFileBytes(copyPath), copy);
  // The link itself must survive as well; replacing it with a patch file would leave both ROMs
  // intact but still fail here.
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("link.ips")));
}

}  // namespace
}  // namespace tobrel
