// Replacing a sprite's picture in the loaded ROM: only the picture's bytes, one step
// of the edit history, nothing for a refused or unchanged picture.
#include "core/session/picture_replacement.h"

#include <gtest/gtest.h>

#include <span>

#include "core/gfx/sprite_picture.h"
#include "core/gfx/sprite_table.h"
#include "core/gfx/tile_encoder.h"
#include "core/session/edit_steps.h"
#include "core/session/rom_session.h"
#include "support/recording_feedback.h"
#include "support/rom_fixture.h"

namespace tobrel {
namespace {

using testing::ReadFileBytes;
using testing::RecordingFeedback;
using testing::RomFixture;
using testing::TempDir;

// Sprite 0 shows entry 104 (16 x 24 at 0x11D700, palette 0), as do eight others.
constexpr int kSprite = 0;
constexpr int kEntry = 104;
constexpr std::uint32_t kOffset = 0x11D700;
constexpr std::size_t kBytes = 32 * 2 * 3;

// An EarthBound image whose sprite pictures are all colour 1, and the same picture as
// a file drawn with another palette, with a diagonal of colour 9 on it.
RomFixture SpriteRom() {
  RomFixture rom;
  rom.EarthBound();
  SpritePixels ones;
  ones.fill(1);
  for (int entry = 100; entry <= 108; ++entry) {
    EXPECT_TRUE(PlaceSpritePicture(std::span<std::uint8_t>(rom.Bytes()), entry, ones));
  }
  return rom;
}

PictureFile DiagonalPicture() {
  PictureFile file;
  file.width = 16;
  file.height = 24;
  file.indexed = true;
  // Colours of no sprite palette: the indexes are the colour numbers.
  for (std::uint32_t i = 0; i < 16; ++i) file.paletteColours.push_back(0x123400 + i);
  file.paletteAlpha.assign(16, 255);
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 16; ++x) file.indexes.push_back(x == y ? 9 : 1);
  }
  return file;
}

struct PictureRom {
  explicit PictureRom(const RomFixture& rom, const std::string& name = "rom.smc")
      : path(rom.WriteTo(dir.File(name))) {
    if (!LoadRom(workspace, path, feedback)) ADD_FAILURE() << "fixture did not load";
  }
  PictureReplaceResult Replace(const PictureFile& file) {
    return ReplaceSpritePicture(workspace, kSprite, file, "new.png", feedback);
  }
  TempDir dir;
  std::string path;
  Workspace workspace;
  RecordingFeedback feedback;
};

TEST(ReplaceSpritePicture, WritesOnlyThePicturesBytesAsOneStepThatUndoTakesBack) {
  for (bool headerless : {false, true}) {
    SCOPED_TRACE(headerless ? "headerless" : "headered");
    RomFixture rom = SpriteRom();
    if (headerless) rom.Bytes().erase(rom.Bytes().begin(), rom.Bytes().begin() + 512);
    const std::uint32_t offset = headerless ? kOffset - 512 : kOffset;
    PictureRom loaded(rom);

    const PictureReplaceResult result = loaded.Replace(DiagonalPicture());
    EXPECT_EQ(result.outcome, PictureReplaceOutcome::Replaced);
    EXPECT_EQ(result.spriteIndex, kEntry);
    EXPECT_EQ(result.message,
              "Replaced picture 104 (shown by sprites 0, 103, 104, 106, 381, 439, 440, 441, 456).");
    EXPECT_TRUE(loaded.feedback.warnings.empty());

    // The same picture by what the program now reads; the file differs only there.
    const PictureFile exact = ExactSpritePicture(loaded.workspace.rom, kSprite);
    EXPECT_EQ(exact.indexes, DiagonalPicture().indexes);
    const std::vector<std::uint8_t> after = ReadFileBytes(loaded.path);
    for (std::size_t i = 0; i < after.size(); ++i) {
      if (i < offset || i >= offset + kBytes) {
        ASSERT_EQ(after[i], rom.Bytes()[i]) << "byte " << i;
      }
    }
    EXPECT_NE(after, rom.Bytes());

    EXPECT_EQ(loaded.workspace.door.History().UndoLabel(), "Replace picture 104");
    EXPECT_TRUE(UndoEdit(loaded.workspace, loaded.feedback));
    EXPECT_EQ(ReadFileBytes(loaded.path), rom.Bytes());
  }
}

TEST(ReplaceSpritePicture, ARefusedOrUnchangedPictureWritesNothing) {
  PictureRom loaded(SpriteRom());
  PictureFile unchanged = DiagonalPicture();
  for (std::uint8_t& index : unchanged.indexes) index = 1;
  PictureFile wrongSize = DiagonalPicture();
  wrongSize.height = 16;
  wrongSize.indexes.resize(16 * 16);

  const PictureReplaceResult same = loaded.Replace(unchanged);
  EXPECT_EQ(same.outcome, PictureReplaceOutcome::Unchanged);
  EXPECT_EQ(same.message, "The picture is unchanged; nothing was written.");

  const PictureReplaceResult refused = loaded.Replace(wrongSize);
  EXPECT_EQ(refused.outcome, PictureReplaceOutcome::Refused);
  EXPECT_EQ(refused.message,
            "new.png is 16 x 16 pixels; sprite 0 is 16 x 24 (or the 64 x 80 preview)");

  EXPECT_FALSE(loaded.workspace.door.History().CanUndo());
  EXPECT_TRUE(loaded.feedback.warnings.empty());
  EXPECT_EQ(ReadFileBytes(loaded.path), SpriteRom().Bytes());
}

TEST(ReplaceSpritePicture, AnImageTooShortForThePictureIsToldSoAndKept) {
  RomFixture rom = SpriteRom();
  rom.Bytes().resize(kOffset + kBytes - 1);
  PictureRom loaded(rom);
  const PictureReplaceResult result = loaded.Replace(DiagonalPicture());
  EXPECT_EQ(result.outcome, PictureReplaceOutcome::Failed);
  ASSERT_EQ(loaded.feedback.warnings.size(), 1u);
  EXPECT_EQ(loaded.feedback.warnings[0].text,
            "The ROM is too short to hold picture 104; nothing was written.");
  EXPECT_EQ(ReadFileBytes(loaded.path), rom.Bytes());
}

TEST(PictureReplacedText, NamesOneSpriteOrMany) {
  EXPECT_EQ(PictureReplacedText(0), "Replaced picture 0 (shown by sprite 7).");
  EXPECT_EQ(PictureReplacedText(749), "Replaced picture 749 (shown by sprites 51, 345, 379, 380).");
}

}  // namespace
}  // namespace tobrel
