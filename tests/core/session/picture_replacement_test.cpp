// Replacing a frame of a sprite's group in the loaded ROM: exactly the frame's bytes,
// one step of the edit history, nothing for a refused or unchanged picture.
#include "core/session/picture_replacement.h"

#include <gtest/gtest.h>

#include "core/demo/demo_rom.h"
#include "core/gfx/sprite_picture.h"
#include "core/session/edit_steps.h"
#include "core/session/rom_session.h"
#include "support/recording_feedback.h"
#include "support/rom_fixture.h"
#include "support/sprite_groups_fixture.h"

namespace tobrel {
namespace {

using namespace testing;

// A palette picture of w x h pixels with a diagonal of colour 9 on colour 1, and a
// column of colour 4 at the left so that a mirrored frame shows.
PictureFile DiagonalPicture(int w, int h) {
  // The file is built in memory, so no image decoder is involved. For 16 x 24 it holds 384
  // indexes, one per pixel.
  PictureFile file;
  file.width = w;
  file.height = h;
  file.indexed = true;
  // Colours of no sprite palette: the indexes are the colour numbers.
  for (std::uint32_t i = 0; i < 16; ++i) file.paletteColours.push_back(0x123400 + i);
  file.paletteAlpha.assign(16, 255);
  // Row by row from the top. The left column wins over the diagonal, so the top left pixel is 4,
  // not 9, and in a 16 x 24 picture rows 16 to 23 have no 9 at all, because x stops at 15.
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) file.indexes.push_back(x == 0 ? 4 : x == y ? 9 : 1);
  }
  return file;
}

// A loaded copy of a fixture, in a folder of its own. The order of the fields matters: members are
// initialised in the order they are declared, and the initialiser of path calls dir.File, so dir
// has to stay above path. Destruction runs the other way round, so the workspace goes before the
// folder its ROM lies in.
struct PictureRom {
  explicit PictureRom(const RomFixture& rom) : path(rom.WriteTo(dir.File("rom.smc"))) {
    // ASSERT_TRUE can't be used here, since it returns from the function, which a constructor
    // doesn't allow. ADD_FAILURE records the failure and the test goes on.
    if (!LoadRom(workspace, path, feedback)) ADD_FAILURE() << "fixture did not load";
  }
  // With frame left at -1 the call picks the frame the sprite is previewed by, such as frame 4 for
  // sprite 2. The name "new.png" shows up again in the message for a picture of the wrong size.
  PictureReplaceResult Replace(int sprite, const PictureFile& file, int frame = -1) {
    return ReplaceSpritePicture(workspace, sprite, file, "new.png", feedback, frame);
  }
  TempDir dir;
  std::string path;
  Workspace workspace;
  RecordingFeedback feedback;
};

// The offsets at which two images differ.
std::vector<std::size_t> Changed(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  std::vector<std::size_t> at;
  // The offsets come out in ascending order, so callers can take front() and back() as the lowest
  // and highest changed byte. Just the length both images share is compared.
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    if (a[i] != b[i]) at.push_back(i);
  }
  return at;
}

// Runs once for each form of the file, because the same frame lies 512 bytes further on when there
// is a copier header.
TEST(ReplaceSpritePicture, WritesOnlyTheFramesBytesNamesItsSharersAndUndoTakesItBack) {
  for (bool headerless : {false, true}) {
    SCOPED_TRACE(headerless ? "headerless" : "headered");
    RomFixture rom = SpriteGroupsRom();
    // The fixture is built with its header, so the headerless form is made by cutting off the
    // first 512 bytes. kFrameB.at counts from the end of that header, hence the 512 added back
    // below for the headered form.
    if (headerless) rom.Bytes().erase(rom.Bytes().begin(), rom.Bytes().begin() + 512);
    const std::size_t frameAt = kFrameB.at + (headerless ? 0 : 512);
    PictureRom loaded(rom);

    // Sprite 2 previews frame B, which group 0 has too.
    const PictureReplaceResult result = loaded.Replace(2, DiagonalPicture(16, 24));
    EXPECT_EQ(result.outcome, PictureReplaceOutcome::Replaced);
    EXPECT_EQ(result.frame, 4);
    EXPECT_EQ(result.message, "Replaced frame 4 of sprite 2 (shared with sprite 0).");
    EXPECT_TRUE(loaded.feedback.warnings.empty());

    const std::vector<std::uint8_t> after = ReadFileBytes(loaded.path);
    const std::vector<std::size_t> changed = Changed(rom.Bytes(), after);
    ASSERT_FALSE(changed.empty());
    // A range is checked rather than a count, since a new byte may happen to equal the old one.
    // The frame is 16 x 24 pixels at two pixels a byte: 384 / 2 = 192 bytes.
    EXPECT_GE(changed.front(), frameAt);
    EXPECT_LT(changed.back(), frameAt + 192);
    std::vector<std::uint8_t> frame(after.begin() + static_cast<std::ptrdiff_t>(frameAt),
                                    after.begin() + static_cast<std::ptrdiff_t>(frameAt + 192));
    // 2 and 3 are the frame's size in tiles of 8 x 8 pixels, which gives 16 x 24; false asks for
    // the frame as stored, not mirrored.
    const std::vector<int> drawn = FixtureDecode(frame, 2, 3, false);
    const PictureFile picture = DiagonalPicture(16, 24);
    EXPECT_EQ(drawn, std::vector<int>(picture.indexes.begin(), picture.indexes.end()));

    EXPECT_EQ(loaded.workspace.door.History().UndoLabel(), "Replace frame 4 of sprite 2");
    EXPECT_TRUE(UndoEdit(loaded.workspace, loaded.feedback));
    // Comparing the whole file shows that a single undo step covers all that the replacement
    // wrote.
    EXPECT_EQ(ReadFileBytes(loaded.path), rom.Bytes());
  }
}

// Pointer 6 draws frame A mirrored, so the picture has to be flipped before it is stored. The
// column of colour 4 makes this visible: it is at the left of the picture and at the right of the
// stored bytes.
TEST(ReplaceSpritePicture, AMirroredFrameTakesThePictureMirroredBackSoTheGameShowsIt) {
  const RomFixture rom = SpriteGroupsRom();
  PictureRom loaded(rom);
  const PictureFile picture = DiagonalPicture(16, 24);
  const PictureReplaceResult result = loaded.Replace(0, picture, 6);
  ASSERT_EQ(result.outcome, PictureReplaceOutcome::Replaced) << result.message;
  EXPECT_EQ(result.message, "Replaced frame 6 of sprite 0 (shared with sprite 2).");
  const std::vector<std::uint8_t> after = ReadFileBytes(loaded.path);
  const std::vector<std::uint8_t> frame(after.begin() + 512 + kFrameA.at, after.begin() + 512 + kFrameA.at + 192);
  const std::vector<int> expected(picture.indexes.begin(), picture.indexes.end());
  EXPECT_EQ(FixtureDecode(frame, 2, 3, true), expected);   // as pointer 6 draws it
  EXPECT_NE(FixtureDecode(frame, 2, 3, false), expected);  // stored the other way round
  // Reads the frame back through the same pointer, so the flip on reading has to cancel the flip
  // on writing.
  EXPECT_EQ(ExactSpritePicture(loaded.workspace.rom, 0, 6).indexes, picture.indexes);
}

TEST(ReplaceSpritePicture, AGroupTableMovedByItsAddressSequenceIsWrittenThere) {
  RomFixture rom = SpriteGroupsRom();
  // The groups' table and group 1 moved; the old group 1 is damaged.
  std::vector<std::uint8_t> table(rom.Bytes().begin() + 512 + kFixtureGroupTable,
                                  rom.Bytes().begin() + 512 + kFixtureGroupTable + 464 * 4);
  // An entry has 4 bytes, so entry 1 starts at byte 4, lowest byte first: 00 40 EE is 0xEE4000,
  // and less 0xC00000 that is the offset 0x2E4000. The table is changed before it is copied to its
  // new place; the old one still leads to the damaged group.
  table[4] = 0x00, table[5] = 0x40, table[6] = 0xEE;  // group 1 at 0x2E4000
  rom.PutBytes(512 + 0x2E0000, table);
  const FixtureGroup group1 = FixtureGroups()[1];
  rom.PutBytes(512 + 0x2E4000, std::vector<std::uint8_t>(rom.Bytes().begin() + 512 + group1.at,
                                                         rom.Bytes().begin() + 512 + group1.at + 17));
  rom.Put8(512 + group1.at, 0);
  // This makes the copy at 0x2E0000 the table in use. If the old table were followed, sprite 1
  // would lead to the group damaged just above.
  rom.PutBytes(512 + 0x1DF9, {0xA9, 0x00, 0x00, 0x85, 0x0A, 0xA9, 0xEE, 0x00, 0x85, 0x0C});
  PictureRom loaded(rom);
  const PictureReplaceResult result = loaded.Replace(1, DiagonalPicture(32, 32), 2);
  ASSERT_EQ(result.outcome, PictureReplaceOutcome::Replaced) << result.message;
  EXPECT_EQ(result.message, "Replaced frame 2 of sprite 1.");
  const std::vector<std::size_t> changed = Changed(rom.Bytes(), ReadFileBytes(loaded.path));
  ASSERT_FALSE(changed.empty());
  // The two 512s differ in meaning. The first skips the copier header; the one added at the end of
  // the range is the frame's size, 32 x 32 pixels at two a byte.
  EXPECT_GE(changed.front(), 512 + kFrameD.at);
  EXPECT_LT(changed.back(), 512 + kFrameD.at + 512);
}

// All cases run on one loaded ROM, so the checks after the loop on history, warnings and file hold
// for the five together.
TEST(ReplaceSpritePicture, ARefusedOrUnchangedPictureWritesNothing) {
  const RomFixture rom = SpriteGroupsRom();
  PictureRom loaded(rom);
  // Read from the ROM before any replacement, so it is the very picture the frame already holds.
  PictureFile unchanged = ExactSpritePicture(loaded.workspace.rom, 3);
  struct Case {
    const char* what;
    int sprite;
    int frame;
    PictureFile file;
    PictureReplaceOutcome outcome;
    std::string message;
  };
  const Case cases[] = {
      {"unchanged", 3, -1, unchanged, PictureReplaceOutcome::Unchanged, "The picture is unchanged; nothing was written."},
      {"wrong size", 0, -1, DiagonalPicture(16, 16), PictureReplaceOutcome::Refused,
       "new.png is 16 x 16 pixels; sprite 0 is 16 x 24 (or the 64 x 80 preview)"},
      {"no such frame", 1, 4, DiagonalPicture(32, 32), PictureReplaceOutcome::Refused,
       "sprite 1 has no frame 4 (its frames are 0 to 3)"},
      {"group outside the image", 4, -1, DiagonalPicture(16, 24), PictureReplaceOutcome::Refused,
       "Sprite 4 has no picture: its group or frame is not inside this ROM, so nothing was written."},
      {"not a group", 5, -1, DiagonalPicture(16, 24), PictureReplaceOutcome::Refused,
       "Sprite 5 has no picture: its group or frame is not inside this ROM, so nothing was written."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PictureReplaceResult result = loaded.Replace(c.sprite, c.file, c.frame);
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(result.message, c.message);
  }
  EXPECT_FALSE(loaded.workspace.door.History().CanUndo());
  // A refusal is told through the result's message alone; the caller decides how to show it.
  EXPECT_TRUE(loaded.feedback.warnings.empty());
  EXPECT_EQ(ReadFileBytes(loaded.path), rom.Bytes());
}

// Each frame is a field of its own: on the demo image, replacing one changes exactly
// its bytes, whichever group, pointer or mirroring reaches it.
TEST(ReplaceSpritePicture, OnTheDemoImageAFrameChangesOnlyItsOwnBytes) {
  TempDir dir;
  const std::string path = dir.File("demo.smc");
  ASSERT_EQ(WriteDemoRom(path, OutputGuard{}, DemoRomForm::Headered), "");
  Workspace workspace;
  RecordingFeedback feedback;
  ASSERT_TRUE(LoadRom(workspace, path, feedback));
  // Names a frame by sprite and pointer number. Several pairs may lead to the same bytes, as 7 and
  // 435 do for frame 4.
  struct Case {
    int sprite;
    int frame;
  };
  // Previews, a side frame, a mirrored pointer, a shared frame, a 16-frame group's
  // last pointer, the last group.
  for (const Case& c : {Case{0, 4}, Case{7, 0}, Case{7, 6}, Case{435, 4}, Case{19, 15}, Case{463, 7}}) {
    SCOPED_TRACE("sprite " + std::to_string(c.sprite) + " frame " + std::to_string(c.frame));
    // Taken before the replacement, so the place and size expected don't depend on what the
    // replacement reports.
    const std::optional<SpritePictureTarget> target = SpriteFrameTarget(workspace.rom, c.sprite, c.frame);
    ASSERT_TRUE(target);
    PictureFile picture = ExactSpritePicture(workspace.rom, c.sprite, c.frame);
    // 15 - index flips all four bits of a colour number, for example 9 (1001) to 6 (0110). No
    // pixel keeps its value, so each stored byte of the frame must change.
    for (std::uint8_t& index : picture.indexes) index = static_cast<std::uint8_t>(15 - index);
    // Read afresh for each case, because the edits of earlier cases stay in the file.
    const std::vector<std::uint8_t> before = ReadFileBytes(path);
    const PictureReplaceResult result = ReplaceSpritePicture(workspace, c.sprite, picture, "x.png", feedback, c.frame);
    ASSERT_EQ(result.outcome, PictureReplaceOutcome::Replaced) << result.message;
    const std::vector<std::size_t> changed = Changed(before, ReadFileBytes(path));
    const std::size_t start = 512 + target->frame.at;
    // The count together with the first and last offset pins the change to one unbroken run: no
    // byte inside is missed and none outside is touched.
    ASSERT_EQ(changed.size(), target->frame.ByteCount());  // every bit inverted
    EXPECT_EQ(changed.front(), start);
    EXPECT_EQ(changed.back(), start + target->frame.ByteCount() - 1);
    EXPECT_EQ(ExactSpritePicture(workspace.rom, c.sprite, c.frame).indexes, picture.indexes);
  }
}

// The list of sprites passed in may hold the replaced sprite itself, which the text leaves out:
// {1, 7, 435} names 1 and 435, and {7} leaves nobody to name, so the brackets go too.
TEST(PictureReplacedText, NamesTheSharersButNotTheReplacedSprite) {
  EXPECT_EQ(PictureReplacedText(7, 4, {1, 7, 435}), "Replaced frame 4 of sprite 7 (shared with sprites 1, 435).");
  EXPECT_EQ(PictureReplacedText(7, 0, {7}), "Replaced frame 0 of sprite 7.");
}

}  // namespace
}  // namespace tobrel
