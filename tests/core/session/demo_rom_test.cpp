/*
 * Writes the demo ROM once and then looks at it through the loader, the record tables, the raw
 * bytes and the sprite decoder. It must load without warnings, hold distinct names, keep the
 * game's layout and give every overworld sprite a picture. The fixture's tests share one file and
 * leave it as it is; the one that builds a second image gives it another name. The last test does
 * without the fixture and makes the write fail.
 */
#include "core/session/demo_rom.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "core/session/rom_session.h"
#include "core/enemies/enemy_table.h"
#include "core/gfx/sprite_table.h"
#include "core/gfx/tile_decoder.h"
#include "core/rom/game_string.h"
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
  // Runs once before the first test of the suite. The folder is held by pointer so that
  // TearDownTestSuite can delete it at a set moment, not at program exit.
  static void SetUpTestSuite() {
    s_dir = new TempDir;
    s_path = s_dir->File("demo.smc");
    s_error = WriteDemoRom(s_path, OutputGuard{}, DemoRomForm::Headered);
  }
  static void TearDownTestSuite() {
    delete s_dir;
    s_dir = nullptr;
  }

  static TempDir* s_dir;
  static std::string s_path;
  // What WriteDemoRom returned: empty on success, otherwise the reason. It is kept so that a test
  // can report it instead of failing later on a file that isn't there.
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
  // Three times 1,048,576 bytes is 3,145,728; the 512 bytes of the header make 3,146,240.
  EXPECT_EQ(workspace.rom.size, 3146240u);
  EXPECT_TRUE(feedback.warnings.empty());
}

TEST_F(DemoRom, FillsEveryTableWithNamedPlausibleRecords) {
  ASSERT_EQ(s_error, "");
  Workspace workspace;
  RecordingFeedback feedback;
  ASSERT_TRUE(LoadRom(workspace, s_path, feedback));

  std::set<std::string> enemyNames;
  for (const EnemyRecord& enemy : workspace.enemies) {
    // The cast makes the index print as a number even if its type is a single byte.
    SCOPED_TRACE(static_cast<int>(enemy.index));
    EXPECT_FALSE(enemy.name.empty());
    EXPECT_LE(enemy.name.size(), 24u) << "the editor keeps 24 characters";
    EXPECT_GT(enemy.hp, 0);
    EXPECT_GT(enemy.level, 0);
    EXPECT_LT(enemy.outsidePicture, kOverworldSpriteCount);
    EXPECT_LT(enemy.music, 192);
    EXPECT_LE(enemy.itemFrequency, 7);
    EXPECT_LE(enemy.type, 2);
    EXPECT_LE(enemy.actionOrder, 3);
    for (int slot = 0; slot < 4; ++slot) {
      EXPECT_LT(enemy.actions[static_cast<std::size_t>(slot)], 319);
      // A call for help names an existing enemy by its index plus one.
      if (enemy.actions[static_cast<std::size_t>(slot)] == 62) {
        // 0 is left out because it would stand for no enemy; the highest index plus one is
        // kEnemyCount.
        EXPECT_GE(enemy.arguments[static_cast<std::size_t>(slot)], 1);
        EXPECT_LE(enemy.arguments[static_cast<std::size_t>(slot)], kEnemyCount);
      }
    }
    enemyNames.insert(enemy.name);
  }
  // A set drops duplicates, so this size is reached only if no two enemies share a name.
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
  // The null enemy, the store table and the entries around the phone list are checked in the raw
  // bytes, at offsets of a headered file.
  const std::vector<std::uint8_t> bytes = ReadFileBytes(s_path);
  // The null enemy in front of enemy 0 holds a name of its own.
  const std::uint32_t nullEnemy = EnemyEntryAt(0) - kEnemyEntrySize;
  // The name starts one byte into the entry, after the flag.
  EXPECT_NE(bytes[nullEnemy + 1], 0);
  // Some enemies are stronger than one byte holds, and the new fields hold their lists' values.
  int wide = 0;
  for (const EnemyRecord& enemy : workspace.enemies) {
    // The comparison adds 1 for each enemy with a value above 255.
    wide += enemy.offense > 255 || enemy.defense > 255;
    EXPECT_GE(enemy.gender, 1);
    EXPECT_LE(enemy.gender, 3);
    EXPECT_LE(enemy.fireVulnerability, 3);
    EXPECT_LE(enemy.hypnosisVulnerability, 3);
  }
  EXPECT_GT(wide, 0);
  // The store table after item 253: item numbers, 0 for an empty slot.
  int stocked = 0;
  // 66 * 7 = 462 slots of one byte each.
  for (std::uint32_t b = 0; b < 66 * 7; ++b) {
    EXPECT_LT(bytes[ItemEntryAt(kItemCount) + b], kItemCount);
    stocked += bytes[ItemEntryAt(kItemCount) + b] != 0;
  }
  // More than 66 filled slots in 462, so a table with next to nothing in it fails.
  EXPECT_GT(stocked, 66);
  // The list after "Do Nothing", ended by a 0 word; the last text fits its 12 bytes.
  const std::uint32_t list = BattleMenuTextAt(10) + kLastBattleMenuWidth;
  EXPECT_NE(bytes[list] | bytes[list + 1] << 8, 0);
  // Words are two bytes, low byte first: three words from the start of the list, then the 0 that
  // ends it.
  EXPECT_EQ(bytes[list + 6] | bytes[list + 7] << 8, 0);
  // The contacts carry event flags; the empty entries around them are zeros.
  EXPECT_NE(bytes[PhoneEntryAt(0) + 25] | bytes[PhoneEntryAt(0) + 26] << 8, 0);
  for (std::uint32_t b = 0; b < kPhoneEntrySize; ++b) {
    // Entry -1 lies just before the list; the next check takes the entry just after it.
    EXPECT_EQ(bytes[PhoneEntryAt(-1) + b], 0);
    EXPECT_EQ(bytes[PhoneEntryAt(kPhoneEntryCount) + b], 0);
  }
}

TEST_F(DemoRom, EveryOverworldSpriteShowsAPictureThatFillsItsSize) {
  ASSERT_EQ(s_error, "");
  RomImage image;
  RomStream& stream = image.stream;
  ASSERT_TRUE(stream.OpenForReading(s_path));
  SpritePixels pixels{};
  for (int number = 0; number < kOverworldSpriteCount; ++number) {
    SCOPED_TRACE(number);
    SpriteSize size = DecodeSprite(
        image, static_cast<int>(OverworldSpriteMap[static_cast<std::size_t>(number)]), pixels);
    // Sizes are in tiles of 8 by 8 pixels. A sprite of 2 by 3 tiles has 384 pixels, so more than
    // 128 and fewer than 384 of them must be drawn.
    int drawn = 0;
    for (int y = 0; y < size.height * 8; ++y) {
      // Rows stand 64 pixels apart in the buffer whatever the sprite's width, so only its own part
      // of each row is counted.
      for (int x = 0; x < size.width * 8; ++x)
        drawn += pixels[static_cast<std::size_t>(y * 64 + x)] != 0;
    }
    // Not blank, and not a solid block of the colour of bytes past the end either.
    EXPECT_GT(drawn, size.width * size.height * 64 / 3);
    EXPECT_LT(drawn, size.width * size.height * 64);
  }
}

TEST_F(DemoRom, IsTheSameEveryTime) {
  ASSERT_EQ(s_error, "");
  std::string again = s_dir->File("again.smc");
  ASSERT_EQ(WriteDemoRom(again, OutputGuard{}, DemoRomForm::Headered), "");
  // Compared inside EXPECT_TRUE so that a failure doesn't print the contents of two images.
  EXPECT_TRUE(ReadFileBytes(again) == ReadFileBytes(s_path));
}

TEST(WriteDemoRom, AFailedWriteSaysWhyAndLeavesTheTargetAsItWas) {
  TempDir dir;
  // WriteDemoRom doesn't create missing folders: the write must fail and leave nothing behind.
  std::string missingFolder = dir.File("no/such/folder/demo.smc");
  EXPECT_NE(WriteDemoRom(missingFolder, OutputGuard{}, DemoRomForm::Headered), "");
  EXPECT_FALSE(std::filesystem::exists(missingFolder));

  // An existing folder in the target's place can't be replaced by a file, and the message has to
  // name it.
  std::string folder = dir.File("folder");
  std::filesystem::create_directory(folder);
  std::string error = WriteDemoRom(folder, OutputGuard{}, DemoRomForm::Headered);
  EXPECT_NE(error.find(folder), std::string::npos) << error;
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  // No part-written file may be left inside either.
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path() / "folder"));
}

}  // namespace
}  // namespace tobrel
