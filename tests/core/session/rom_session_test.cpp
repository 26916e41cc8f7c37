/*
 * Checks how a ROM file is loaded into a Workspace and closed again, and how the possession quiz
 * edits the loaded image. Each test that needs a file writes a fixture into its own temporary
 * folder, makes the calls, and then reads the outcome from the workspace, the file and the
 * RecordingFeedback, which collects warnings, sounds and refreshes. A workspace loaded for writing
 * keeps its file locked until it is closed, so several tests depend on the order of loading and
 * closing. The recent list outlives a close, while the image and the position in the enemy list
 * are reset.
 */
#include "core/session/rom_session.h"

#include <gtest/gtest.h>

#include "core/session/edit_steps.h"

#include <sys/stat.h>
#include <chrono>
#include <filesystem>
#include <thread>

#include "core/enemies/enemy_list_order.h"
#include "core/session/possession.h"
#include "support/recording_feedback.h"
#include "support/rom_fixture.h"
#include "support/table_offsets.h"

namespace tobrel {
namespace {

using testing::ReadFileBytes;
using testing::RecordingFeedback;
using testing::RomFixture;
using testing::TempDir;

TEST(LoadRom, LoadsARecognisedImageQuietly) {
  TempDir dir;
  std::string path = RomFixture().EarthBound().WriteTo(dir.File("eb.smc"));
  Workspace workspace;
  RecordingFeedback feedback;
  ASSERT_TRUE(LoadRom(workspace, path, feedback));
  EXPECT_TRUE(workspace.rom.loaded);
  EXPECT_EQ(workspace.rom.kind, RomKind::EarthBound);
  EXPECT_EQ(workspace.rom.size, testing::kFixtureRomSize);
  EXPECT_TRUE(feedback.warnings.empty());
  EXPECT_EQ(feedback.sounds, std::vector<Sound>{Sound::RomLoaded});
  EXPECT_EQ(workspace.recentRoms.Entry(1), path);
}

TEST(LoadRom, EntersARelativePathAsAnAbsoluteOne) {
  TempDir dir;
  std::string path = RomFixture().EarthBound().WriteTo(dir.File("eb.smc"));
  const std::filesystem::path before = std::filesystem::current_path();
  // The working folder belongs to the whole process, so it is put back before the ASSERT below: a
  // failed ASSERT leaves the test at once, and later tests would then run in a folder meant to be
  // temporary.
  std::filesystem::current_path(dir.File(""));
  Workspace workspace;
  RecordingFeedback feedback;
  const bool loaded = LoadRom(workspace, "./eb.smc", feedback);
  std::filesystem::current_path(before);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(workspace.recentRoms.Entry(1), path);
}

TEST(LoadRom, WarnsAboutUnrecognisedAndMother2Images) {
  TempDir dir;
  std::string other = RomFixture(100).WriteTo(dir.File("other.sfc"));
  std::string mother = RomFixture().Title("MOTHER-2       ").WriteTo(dir.File("m2.smc"));
  Workspace workspace;
  RecordingFeedback feedback;
  ASSERT_TRUE(LoadRom(workspace, other, feedback));
  // Loading over an open ROM needs no close first; LoadRom does that itself.
  ASSERT_TRUE(LoadRom(workspace, mother, feedback));
  ASSERT_EQ(feedback.warnings.size(), 2u);
  EXPECT_EQ(feedback.warnings[0].text,
            other + "\n\n This is an unrecognized ROM image.  Please be aware that editing this "
                    "ROM will most likely make it unplayable.  Make sure to create a backup "
                    "before editing.");
  // rfind with position 0 can match at the start alone, so this tests how the text begins.
  EXPECT_EQ(feedback.warnings[1].text.rfind("You have loaded a Mother 2 ROM.  However", 0), 0u);
  EXPECT_NE(feedback.warnings[1].text.find("楽しみにして下さい!"), std::string::npos);
  EXPECT_EQ(workspace.rom.kind, RomKind::Mother2);
  // The second load closed the first image without the close sound.
  EXPECT_EQ(feedback.sounds, (std::vector<Sound>{Sound::RomLoaded, Sound::RomLoaded}));
}

// The old image is let go even though the new file can't be opened: afterwards nothing is loaded,
// and just the recent list still has the old path.
TEST(LoadRom, AFailedOpenLeavesNoRomAndTheRecentListAlone) {
  TempDir dir;
  std::string path = RomFixture().EarthBound().WriteTo(dir.File("eb.smc"));
  Workspace workspace;
  RecordingFeedback feedback;
  ASSERT_TRUE(LoadRom(workspace, path, feedback));
  // Counted after the good load, so that a refresh from the failed one would show as a difference.
  const int refreshes = feedback.stateChanges;
  EXPECT_FALSE(LoadRom(workspace, dir.File("missing.smc"), feedback));
  EXPECT_EQ(feedback.stateChanges, refreshes);  // the status line keeps its old text
  EXPECT_FALSE(workspace.rom.loaded);
  EXPECT_EQ(workspace.rom.kind, RomKind::NoRom);
  EXPECT_EQ(workspace.rom.size, 0u);
  ASSERT_EQ(feedback.warnings.size(), 1u);
  EXPECT_EQ(feedback.warnings[0].text,
            "Error reading file.\n" + dir.File("missing.smc") + "\nNo such file or directory");
  EXPECT_EQ(workspace.recentRoms.Entry(1), path);
  EXPECT_EQ(workspace.recentRoms.Entry(2), "");
}

// A file without write permission isn't an error. It loads without a warning, and the user is told
// at the first attempt to change it.
TEST(LoadRom, AReadOnlyFileIsLoadedForReadingAndNeverWritten) {
  TempDir dir;
  std::string path = RomFixture().EarthBound().WriteTo(dir.File("clean.smc"));
  ::chmod(path.c_str(), 0444);
  const std::vector<std::uint8_t> before = ReadFileBytes(path);
  Workspace workspace;
  RecordingFeedback feedback;
  ASSERT_TRUE(LoadRom(workspace, path, feedback));
  EXPECT_TRUE(feedback.warnings.empty());
  EXPECT_TRUE(RomIsReadOnly(workspace));
  EXPECT_TRUE(RomFileIsReadOnly(path));
  EXPECT_EQ(workspace.recentRoms.Entry(1), path);
  {
    // The change is refused when it is begun, with the warning given there. The block ends its
    // life before the ROM is closed.
    RomChange change(workspace.door, "Fix the checksum", feedback);
    EXPECT_FALSE(change.IsOpen());
  }
  ASSERT_EQ(feedback.warnings.size(), 1u);
  EXPECT_EQ(feedback.warnings[0].text, kRomReadOnlyText);
  CloseRom(workspace, feedback);
  EXPECT_FALSE(RomIsReadOnly(workspace));
  EXPECT_EQ(ReadFileBytes(path), before);

  // Writable again, it loads for writing as any other.
  ::chmod(path.c_str(), 0644);
  EXPECT_FALSE(RomFileIsReadOnly(path));
  // Whether the ROM is read-only is found out anew at each load and doesn't stick to the
  // workspace.
  ASSERT_TRUE(LoadRom(workspace, path, feedback));
  EXPECT_FALSE(RomIsReadOnly(workspace));
  EXPECT_TRUE(workspace.rom.stream.IsWritable());
}

// Two workspaces in one process play the two programs. The lock must therefore hold between two
// openings of a file in the same process, which a classic POSIX record lock, owned by the process,
// doesn't do by itself.
TEST(LoadRom, ARomLoadedByAnotherTobrelIsNotLoadedAgainUntilItIsClosed) {
  TempDir dir;
  std::string path = RomFixture().EarthBound().WriteTo(dir.File("eb.smc"));
  Workspace first;
  Workspace second;
  RecordingFeedback feedback;
  ASSERT_TRUE(LoadRom(first, path, feedback));
  EXPECT_FALSE(LoadRom(second, path, feedback));
  EXPECT_FALSE(second.rom.loaded);
  ASSERT_EQ(feedback.warnings.size(), 1u);
  EXPECT_EQ(feedback.warnings[0].text, "This ROM is open in another Tobrel. Close it there first.");
  // Only reading takes no lock.
  EXPECT_TRUE(LoadRomForReading(second, path, feedback));
  CloseRom(first, feedback);
  // The second workspace still has the file open for reading here; loading it again for writing
  // works as soon as the first has let go of the lock.
  EXPECT_TRUE(LoadRom(second, path, feedback));
}

// A Tobrel that waited for the lock while the holder replaced the file whole (a patch
// applied in place) loads the new file, not the one it had opened before.
TEST(LoadRom, AfterWaitingForTheLockLoadsTheFileThatReplacedTheOneItOpened) {
  TempDir dir;
  // 33 is the offset of the 16-bit hp in an enemy's entry. The old file has 30 there and the new
  // one 77, so the value loaded tells which file was read.
  const std::uint32_t hp = testing::EnemyEntryAt(5) + 33;
  std::string path = RomFixture().EarthBound().Put16(hp, 30).WriteTo(dir.File("eb.smc"));
  Workspace holder;
  RecordingFeedback holderFeedback;
  ASSERT_TRUE(OpenRomForWriting(holder, path, holderFeedback, 0));

  Workspace waiting;
  RecordingFeedback feedback;
  bool loaded = false;
  // The wait allowed here is far longer than the time the holder keeps the lock, so the load ends
  // by getting the lock and not by giving up.
  std::thread load([&] { loaded = LoadRom(waiting, path, feedback, 5000); });
  // Gives the thread time to open the old file and start waiting. Should it start late, it opens
  // the new file directly and the checks below still hold.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // Written under another name and then renamed over the path, so the path leads to a different
  // file while both workspaces have the old one open. Writing into the old file would change it
  // under them and show nothing.
  RomFixture().EarthBound().Put16(hp, 77).WriteTo(dir.File("eb.new"));
  std::filesystem::rename(dir.File("eb.new"), path);
  // The lock is released after the rename. The other way round, the waiting load could finish with
  // the old file.
  CloseRomStream(holder);
  // Has to come before loaded is read: the flag is a plain bool set by the other thread, and join
  // makes its value visible here.
  load.join();

  ASSERT_TRUE(loaded);
  // The list has an order of its own, so enemy 5 is looked up and its number isn't used as the
  // index.
  const int position = FindEnemyPosition(waiting.enemies, 5);
  EXPECT_EQ(waiting.enemies[static_cast<std::size_t>(position)].hp, 77);
  EnemyForm form = ShowEnemy(waiting.enemies, waiting.items, position);
  form.hp = "88";
  EXPECT_GE(ApplyEnemyEdit(waiting, position, form, feedback), 0);
  // An edit on stale data would be reported as a file changed on disk. None is, so what was loaded
  // agrees with the file now at the path.
  EXPECT_TRUE(feedback.changedOnDisk.empty());
}

TEST(LoadRom, ANamedPipeIsRefusedAtOnce) {
  TempDir dir;
  std::string fifo = dir.File("eb.smc");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  Workspace workspace;
  RecordingFeedback feedback;
  EXPECT_FALSE(LoadRom(workspace, fifo, feedback));
  ASSERT_EQ(feedback.warnings.size(), 1u);
  // The path appears twice: once as the file the error is about, and again at the start of the
  // reason.
  EXPECT_EQ(feedback.warnings[0].text, "Error reading file.\n" + fifo + "\n" + fifo + " is not a regular file.");
}

TEST(CloseRom, SoundsOnlyWhenAnImageWasOpen) {
  TempDir dir;
  std::string path = RomFixture().EarthBound().WriteTo(dir.File("eb.smc"));
  Workspace workspace;
  RecordingFeedback feedback;
  // Set to something other than 0, so that the reset below can be seen.
  workspace.enemyListPosition = 3;
  CloseRom(workspace, feedback);
  EXPECT_TRUE(feedback.sounds.empty());
  // Without an image the state is still reset and the status line refreshed.
  EXPECT_EQ(feedback.stateChanges, 1);
  EXPECT_EQ(workspace.enemyListPosition, 0);
  ASSERT_TRUE(LoadRom(workspace, path, feedback));
  workspace.enemyListPosition = 7;
  CloseRom(workspace, feedback);
  EXPECT_EQ(feedback.sounds.back(), Sound::RomClosed);
  EXPECT_EQ(workspace.enemyListPosition, 0);
  EXPECT_EQ(workspace.rom.kind, RomKind::NoRom);
}

// The first argument of QuizOutcomeFor says whether the ROM is marked, the second whether the
// answer was right. The four calls go through the combinations in an order that marks the file
// once and clears it once.
TEST(Possession, QuizOutcomesMarkAndUnmarkTheFile) {
  TempDir dir;
  std::string path = RomFixture().EarthBound().WriteTo(dir.File("eb.smc"));
  Workspace workspace;
  RecordingFeedback feedback;
  ASSERT_TRUE(LoadRom(workspace, path, feedback));
  RomImage& image = workspace.rom;
  // Drops the sound of the load, so the list compared at the end holds the quiz's sounds alone.
  feedback.sounds.clear();

  EXPECT_FALSE(HasPossessionMark(image));
  EXPECT_TRUE(CarryOutQuizEdit(workspace, QuizOutcomeFor(false, true), feedback));  // right answer, no mark
  EXPECT_FALSE(HasPossessionMark(image));
  QuizOutcome possess = QuizOutcomeFor(false, false);
  EXPECT_EQ(possess.title, "Boo!");
  EXPECT_TRUE(CarryOutQuizEdit(workspace, possess, feedback));
  EXPECT_TRUE(HasPossessionMark(image));
  // The mark must not touch what a ROM is recognised by, or a possessed ROM would no longer load
  // as EarthBound.
  EXPECT_EQ(IdentifyRom(image.stream), RomKind::EarthBound);
  CarryOutQuizEdit(workspace, QuizOutcomeFor(true, false), feedback);  // wrong answer, marked
  EXPECT_TRUE(HasPossessionMark(image));
  QuizOutcome unpossess = QuizOutcomeFor(true, true);
  EXPECT_EQ(unpossess.text, "Uaahg.  You got me!");
  CarryOutQuizEdit(workspace, unpossess, feedback);
  // CloseRom would add its closing sound to the list compared below; this closes the file without
  // one.
  CloseRomStream(workspace);

  std::vector<std::uint8_t> bytes = ReadFileBytes(path);
  // Taking the mark away writes four spaces (0x20) in its place.
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 66000, bytes.begin() + 66004),
            (std::vector<std::uint8_t>{0x20, 0x20, 0x20, 0x20}));
  // Four outcomes were carried out but just two sounded: those that change nothing are silent.
  EXPECT_EQ(feedback.sounds, (std::vector<Sound>{Sound::RomPossessed, Sound::RomUnpossessed}));
  EXPECT_FALSE(QuizApplies(RomKind::Unrecognized));
  EXPECT_TRUE(QuizApplies(RomKind::Mother2));
}

TEST(Possession, EachAnswerHasItsOwnMessageActionAndSound) {
  EXPECT_STREQ(kQuizQuestion,
               "OK, Pop Quiz.  \"A Beatles song, XXXterday.\"\nCan you fill the blanks?");
  EXPECT_STREQ(kQuizTitle, "Quiz");
  struct Case {
    bool marked;
    bool yes;
    const char* text;
    const char* title;
    QuizAction action;
    // Empty for the two outcomes without an action, so a sound goes with a change to the ROM.
    std::optional<Sound> sound;
  };
  // Both values of marked with both answers, so the table is complete. An action follows when the
  // answer calls for a change: a right one clears an existing mark, a wrong one sets a missing
  // mark.
  const Case cases[] = {
      {true, true, "Uaahg.  You got me!", "Unpossessing...", QuizAction::Unpossess,
       Sound::RomUnpossessed},
      {true, false, "Buzzzzt. \"A Beatles song, Noterday.\"  Wrong!", "Boo!", QuizAction::None,
       std::nullopt},
      {false, true, "That's correct.  I'm impressed!", "Hehehe....", QuizAction::None,
       std::nullopt},
      {false, false, "Buzzzzt. \"A Beatles song, Noterday.\"  Wrong!  I will now possess your ROM!",
       "Boo!", QuizAction::Possess, Sound::RomPossessed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.marked ? "marked" : "unmarked") + (c.yes ? ", yes" : ", no"));
    const QuizOutcome outcome = QuizOutcomeFor(c.marked, c.yes);
    EXPECT_EQ(outcome.text, c.text);
    EXPECT_EQ(outcome.title, c.title);
    EXPECT_EQ(outcome.action, c.action);
    EXPECT_EQ(outcome.sound, c.sound);
  }
}

}  // namespace
}  // namespace tobrel
