/*
 * Writes one demo image and checks it from two sides: through the program's own loaders, which
 * fill a Workspace or a RomImage, and through the raw bytes of the file at known offsets. The
 * tests of the DemoRom suite share that image by its path, and the repeatability test writes a
 * second one beside it. The error text of the shared write is kept in a static member, so a test
 * can stop on it before it judges the contents. The test of failed writes uses a directory of its
 * own.
 */
#include "core/demo/demo_rom.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "core/enemies/enemy_table.h"
#include "core/gfx/sprite_groups.h"
#include "core/gfx/sprite_picture.h"
#include "core/gfx/tile_decoder.h"
#include "core/rom/game_string.h"
#include "core/session/rom_session.h"
#include "support/recording_feedback.h"
#include "support/rom_fixture.h"
#include "support/table_offsets.h"

namespace tobrel {
namespace {

using testing::ReadFileBytes;
using testing::RecordingFeedback;
using testing::TempDir;

// One demo image for the whole suite: building it is the slow part.
class DemoRom : public ::testing::Test {
 protected:
  // gtest calls this once, before the first test of the suite. Each test runs in a new fixture
  // object, so what it makes has to live in static members.
  static void SetUpTestSuite() {
    s_dir = new TempDir;
    s_path = s_dir->File("demo.smc");
    s_error = WriteDemoRom(s_path, OutputGuard{}, DemoRomForm::Headered);
  }
  static void TearDownTestSuite() {
    // Held by pointer so that the directory object ends here, with the suite, and not among the
    // other statics at program exit.
    delete s_dir;
    s_dir = nullptr;
  }

  static TempDir* s_dir;
  static std::string s_path;
  static std::string s_error;
};

TempDir* DemoRom::s_dir = nullptr;
std::string DemoRom::s_path;
std::string DemoRom::s_error;

TEST_F(DemoRom, LoadsQuietlyAsAnEarthBoundImageOfThreeMebibytesAndAHeader) {
  ASSERT_EQ(s_error, "");
  Workspace workspace;
  RecordingFeedback feedback;
  ASSERT_TRUE(LoadRom(workspace, s_path, feedback));
  EXPECT_EQ(workspace.rom.kind, RomKind::EarthBound);
  // 3 * 1048576 bytes of cartridge plus the 512 of the header.
  EXPECT_EQ(workspace.rom.size, 3146240u);
  EXPECT_TRUE(feedback.warnings.empty());
}

TEST_F(DemoRom, FillsEveryTableWithNamedPlausibleRecords) {
  ASSERT_EQ(s_error, "");
  Workspace workspace;
  RecordingFeedback feedback;
  ASSERT_TRUE(LoadRom(workspace, s_path, feedback));

  // A set drops duplicates, so a size equal to the record count further down proves that no two
  // enemies share a name. The items are checked the same way.
  std::set<std::string> enemyNames;
  for (const EnemyRecord& enemy : workspace.enemies) {
    SCOPED_TRACE(static_cast<int>(enemy.index));
    EXPECT_FALSE(enemy.name.empty());
    EXPECT_LE(enemy.name.size(), 24u) << "the editor keeps 24 characters";
    EXPECT_GT(enemy.hp, 0);
    EXPECT_GT(enemy.level, 0);
    // The field is the number of a sprite group, so it must stay below their count.
    EXPECT_LT(enemy.outsidePicture, kSpriteGroupCount);
    EXPECT_LT(enemy.music, 192);
    EXPECT_LE(enemy.itemFrequency, 7);
    EXPECT_LE(enemy.type, 2);
    EXPECT_LE(enemy.actionOrder, 3);
    for (int slot = 0; slot < 4; ++slot) {
      EXPECT_LT(enemy.actions[static_cast<std::size_t>(slot)], 319);
      // A call for help names an existing enemy by its index plus one.
      if (enemy.actions[static_cast<std::size_t>(slot)] == 62) {
        // With the index stored plus one, enemy 0 is written as 1 and the last enemy as
        // kEnemyCount, which is why the upper bound is inclusive.
        EXPECT_GE(enemy.arguments[static_cast<std::size_t>(slot)], 1);
        EXPECT_LE(enemy.arguments[static_cast<std::size_t>(slot)], kEnemyCount);
      }
    }
    enemyNames.insert(enemy.name);
  }
  EXPECT_EQ(enemyNames.size(), static_cast<std::size_t>(kEnemyCount));

  std::set<std::string> itemNames;
  for (const ItemRecord& item : workspace.items) {
    EXPECT_FALSE(item.name.empty());
    EXPECT_LE(item.name.size(), 24u);
    EXPECT_LT(item.effect, 319);
    itemNames.insert(item.name);
  }
  EXPECT_EQ(itemNames.size(), static_cast<std::size_t>(kItemCount));

  for (const PsiNameRecord& psi : workspace.psiNames) EXPECT_NE(GameText(psi.name), "");
  for (const TeleportRecord& teleport : workspace.teleports) {
    EXPECT_NE(GameText(teleport.name), "");
    EXPECT_GT(teleport.x, 0);
    EXPECT_GT(teleport.y, 0);
  }
  for (const PhoneEntry& phone : workspace.phoneList) {
    EXPECT_NE(GameText(phone.name), "");
    EXPECT_NE(phone.pointer, 0u);
  }
  for (const ShortTextRecord& ailment : workspace.ailmentNames)
    EXPECT_NE(GameText(ailment.text), "");
  for (const ShortTextRecord& entry : workspace.battleMenu) EXPECT_NE(GameText(entry.text), "");
}

TEST_F(DemoRom, IsLaidOutAsTheGameIs) {
  using namespace testing;
  Workspace workspace;
  RecordingFeedback feedback;
  ASSERT_TRUE(LoadRomForReading(workspace, s_path, feedback));
  // The whole file, header included: the table offsets used below count from the file's start, not
  // from the cartridge's.
  const std::vector<std::uint8_t> bytes = ReadFileBytes(s_path);
  // The null enemy in front of enemy 0 holds a name of its own.
  const std::uint32_t nullEnemy = EnemyEntryAt(0) - kEnemyEntrySize;
  // The name starts at byte 1 of an entry, so a first character other than 0 is enough to show
  // that there is one.
  EXPECT_NE(bytes[nullEnemy + 1], 0);
  // Some enemies are stronger than one byte holds, and the new fields hold their lists' values.
  int wide = 0;
  for (const EnemyRecord& enemy : workspace.enemies) {
    // Adds 1 for an enemy with either value above 255, and no more than 1 if both are.
    wide += enemy.offense > 255 || enemy.defense > 255;
    EXPECT_GE(enemy.gender, 1);
    EXPECT_LE(enemy.gender, 3);
    EXPECT_LE(enemy.fireVulnerability, 3);
    EXPECT_LE(enemy.hypnosisVulnerability, 3);
  }
  EXPECT_GT(wide, 0);
  // The store table after item 253: item numbers, 0 for an empty slot.
  int stocked = 0;
  // 66 stores of 7 one-byte slots each, directly behind the last item record.
  for (std::uint32_t b = 0; b < 66 * 7; ++b) {
    EXPECT_LT(bytes[ItemEntryAt(kItemCount) + b], kItemCount);
    stocked += bytes[ItemEntryAt(kItemCount) + b] != 0;
  }
  // More filled slots than stores, out of 462 in all.
  EXPECT_GT(stocked, 66);
  // The list after "Do Nothing", ended by a 0 word; the last text fits its 12 bytes.
  const std::uint32_t list = BattleMenuTextAt(10) + kLastBattleMenuWidth;
  // The words are stored low byte first, and the shift binds tighter than the or. The word at
  // offset 0 must be in use and the one at offset 6, the fourth, must be the end.
  EXPECT_NE(bytes[list] | bytes[list + 1] << 8, 0);
  EXPECT_EQ(bytes[list + 6] | bytes[list + 7] << 8, 0);
  // The contacts carry event flags; the empty entries around them are zeros.
  EXPECT_NE(bytes[PhoneEntryAt(0) + 25] | bytes[PhoneEntryAt(0) + 26] << 8, 0);
  // Index -1 is the entry just before the first contact and kPhoneEntryCount the one just after
  // the last.
  for (std::uint32_t b = 0; b < kPhoneEntrySize; ++b) {
    EXPECT_EQ(bytes[PhoneEntryAt(-1) + b], 0);
    EXPECT_EQ(bytes[PhoneEntryAt(kPhoneEntryCount) + b], 0);
  }
}

TEST_F(DemoRom, KeepsItsSpritesAsTheGameDoes) {
  ASSERT_EQ(s_error, "");
  const std::vector<std::uint8_t> bytes = ReadFileBytes(s_path);
  // Reads a little-endian number of the given width at a cartridge offset; the 512 added skips the
  // file's header. The bytes A9 3F 13 read with width 3 give 0x133FA9.
  auto at = [&](std::uint32_t cartridge, int width) {
    std::uint32_t value = 0;
    for (int i = 0; i < width; ++i) value |= static_cast<std::uint32_t>(bytes[512 + cartridge + static_cast<std::uint32_t>(i)]) << (8 * i);
    return value;
  };
  // The code loads the group table's address at 0x1DF9 and its other places.
  for (std::uint32_t code : {0x1DF9u, 0x1E79u, 0x7A8Bu, 0x4B1D0u, 0x1FE0u}) {
    // A9 is the 65816's load of an immediate value, so these are loads of $133F and, five bytes
    // on, of $00EF. Together they form the address $EF133F, which is cartridge offset 0x2F133F,
    // where the table is read next.
    EXPECT_EQ(at(code, 3), 0x133FA9u) << code;
    EXPECT_EQ(at(code + 5, 3), 0x00EFA9u) << code;
  }
  // Groups one after another from 0x2F1A7F, frames from 0x110000 in the group's bank.
  EXPECT_EQ(at(0x2F133F, 4), 0xEF1A7Fu);
  RomImage image;
  ASSERT_TRUE(OpenRomImage(image, s_path, RomAccess::Read));
  std::set<std::uint64_t> frames;
  bool shared = false, mirrored = false;
  std::uint32_t lowest = 0xFFFFFFFF;
  for (int number = 0; number < kSpriteGroupCount; ++number) {
    SCOPED_TRACE(number);
    const SpriteGroup group = ReadSpriteGroup(image, number);
    ASSERT_TRUE(group.ok);
    EXPECT_GE(group.FrameCount(), 8);
    if (number > 0) {
      const SpriteGroup previous = ReadSpriteGroup(image, number - 1);
      // A group takes 9 bytes and 2 more for each frame, so one with 8 frames is followed by the
      // next after 25 bytes. A gap or an overlap between neighbours fails here.
      EXPECT_EQ(group.at, previous.at + 9 + 2u * static_cast<std::uint64_t>(previous.FrameCount()));
    }
    for (int f = 0; f < group.FrameCount(); ++f) {
      const std::optional<SpriteFrame> frame = FrameOfGroup(image, group, f);
      ASSERT_TRUE(frame);
      mirrored = mirrored || frame->mirrored;
      // Kept over all frames of all groups, so that the check after the loop can require the first
      // frame to lie exactly at the start of the area, while the next line bounds its end.
      lowest = std::min(lowest, static_cast<std::uint32_t>(frame->at));
      EXPECT_LE(frame->at + frame->ByteCount(), 0x155000u);
    }
    // The preview is a picture that fills its size: not blank, not a solid block.
    const std::optional<SpriteFrame> shown = FrameOfGroup(image, group, group.PreviewFrame());
    // The insert fails when an earlier group already previews the frame at this offset.
    if (!frames.insert(shown->at).second) shared = true;
    const SpritePixels pixels = DecodeSpriteFrame(image, *shown);
    int drawn = 0;
    for (int y = 0; y < group.height * 8; ++y) {
      // Rows of the decoded picture are 64 pixels apart whatever the group's width, which is
      // counted in tiles of 8 pixels. Pixel value 0 counts as not drawn.
      for (int x = 0; x < group.width * 8; ++x) drawn += pixels[static_cast<std::size_t>(y * 64 + x)] != 0;
    }
    // For a group of 2 by 3 tiles, 384 pixels, the drawn ones must number more than 128 and fewer
    // than 384.
    EXPECT_GT(drawn, group.width * group.height * 64 / 3);
    EXPECT_LT(drawn, group.width * group.height * 64);
  }
  EXPECT_EQ(lowest, 0x110000u);
  EXPECT_TRUE(shared);
  EXPECT_TRUE(mirrored);
  EXPECT_EQ(SpritesSharingFrame(image, FrameOfGroup(image, ReadSpriteGroup(image, 7), 4)->at),
            (std::vector<int>{1, 7, 435}));
  // 8 palettes at 0x30000, colour 1 white.
  for (int p = 0; p < 8; ++p) EXPECT_EQ(ReadSpritePalette(image, p)[1], 0xFFFFFFu);
}

TEST_F(DemoRom, IsTheSameEveryTime) {
  ASSERT_EQ(s_error, "");
  std::string again = s_dir->File("again.smc");
  // Written under another name in the same run, so contents that depended on the path or on a
  // changing seed would show up as a difference.
  ASSERT_EQ(WriteDemoRom(again, OutputGuard{}, DemoRomForm::Headered), "");
  EXPECT_TRUE(ReadFileBytes(again) == ReadFileBytes(s_path));
}

TEST(WriteDemoRom, AFailedWriteSaysWhyAndLeavesTheTargetAsItWas) {
  TempDir dir;
  // None of the parent folders exist, and the failed write must not leave the target behind.
  std::string missingFolder = dir.File("no/such/folder/demo.smc");
  EXPECT_NE(WriteDemoRom(missingFolder, OutputGuard{}, DemoRomForm::Headered), "");
  EXPECT_FALSE(std::filesystem::exists(missingFolder));

  std::string folder = dir.File("folder");
  // A folder already stands at the target's path, so the image can't take its place. The folder
  // must survive, with no partly written file left inside it.
  std::filesystem::create_directory(folder);
  std::string error = WriteDemoRom(folder, OutputGuard{}, DemoRomForm::Headered);
  EXPECT_NE(error.find(folder), std::string::npos) << error;
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path() / "folder"));
}

}  // namespace
}  // namespace tobrel
