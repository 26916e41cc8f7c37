// A headerless image is read, edited and drawn exactly as its headered form, each byte
// 512 lower.
#include <gtest/gtest.h>

#include "core/session/edit_steps.h"

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "core/gfx/sprite_render.h"
#include "support/sprite_groups_fixture.h"
#include "core/gfx/tile_encoder.h"
#include "core/rom/checksum.h"
#include "core/rom/game_string.h"
#include "core/session/possession.h"
#include "core/session/rom_session.h"
#include "core/session/status_line.h"
#include "support/recording_feedback.h"
#include "support/rom_fixture.h"

namespace tobrel {
namespace {

using testing::ReadFileBytes;
using testing::RecordingFeedback;
using testing::RomFixture;
using testing::TempDir;

// An index in the ROM's table, not a position in the workspace's list.
constexpr int kEnemy = 4;
constexpr int kItem = 6;
constexpr int kPicture = 1;  // an overworld sprite number

// Offset in a headered file; the headerless image has the same byte 512 lower.
std::uint32_t EnemyAt(int index) { return kEnemyTableOffset + kEnemyEntrySize * static_cast<std::uint32_t>(index); }
std::uint32_t ItemAt(int index) { return kItemTableOffset + kItemEntrySize * static_cast<std::uint32_t>(index); }

// One known record in every table and a picture for one sprite, at the offsets of a
// headered image.
RomFixture HeaderedFixture() {
  // Starts from the sprite fixture so that kPicture has something to draw. The entry numbers used
  // here (PSI 2, teleport 3, phone 1, ailment 5, menu text 7) come back in the cases and edits
  // below and must be changed together with them.
  RomFixture rom = testing::SpriteGroupsRom();
  rom.EarthBound()
      .PutGameString(EnemyAt(kEnemy) + 1, "Mole", kEnemyNameWidth)
      .Put16(EnemyAt(kEnemy) + 33, 77)
      .PutGameString(ItemAt(kItem), "Spoon", kItemNameWidth)
      .Put16(ItemAt(kItem) + kItemCostField, 120)
      .PutGameString(kPsiNamesOffset + 2 * kPsiNameWidth, "Zap", kPsiNameWidth)
      .PutGameString(kTeleportsOffset + 3 * kTeleportEntrySize, "Town", kTeleportNameWidth)
      .Put16(kTeleportsOffset + 3 * kTeleportEntrySize + kTeleportXField, 11)
      .PutGameString(kPhoneListOffset + kPhoneEntrySize, "Home", kPhoneNameWidth)
      .Put32(kPhoneListOffset + kPhoneEntrySize + kPhonePointerField, 0xC7A100)
      .PutGameString(kAilmentNamesOffset + 5 * kShortTextWidth, "Dizzy", kShortTextWidth)
      .PutGameString(kBattleMenuOffset + 7 * kShortTextWidth, "Bash", kShortTextWidth);
  return rom;
}

std::vector<std::uint8_t> WithoutHeader(const std::vector<std::uint8_t>& bytes) {
  // The braces build the vector from the iterator range, not from two elements, since an iterator
  // can't become a byte. The input must be at least as long as the header.
  return {bytes.begin() + kCopierHeaderSize, bytes.end()};
}

// Searches by index because a record's position in the list need not match it. The reference leads
// into the workspace, so a write through it changes the loaded record itself.
EnemyRecord& Enemy(Workspace& w, int index) {
  for (EnemyRecord& r : w.enemies) {
    if (r.index == index) return r;
  }
  throw std::runtime_error("no such enemy");
}
ItemRecord& Item(Workspace& w, int index) {
  for (ItemRecord& r : w.items) {
    if (r.index == index) return r;
  }
  throw std::runtime_error("no such item");
}

class HeaderlessImage : public ::testing::Test {
 protected:
  // Members are set up in the order they are declared: the folder first, then the bytes, then the
  // file written from them into that folder. Moving a declaration would break this chain. The
  // headerless file is cut from the same bytes, so the header is the only difference between the
  // two.
  HeaderlessImage()
      : m_headered(HeaderedFixture()),
        m_headeredPath(m_headered.WriteTo(m_dir.File("headered.smc"))),
        m_headerlessPath(m_dir.File("headerless.sfc")) {
    testing::WriteFileBytes(m_headerlessPath, WithoutHeader(m_headered.Bytes()));
  }

  TempDir m_dir;
  RomFixture m_headered;
  std::string m_headeredPath;
  std::string m_headerlessPath;
};

TEST_F(HeaderlessImage, LoadsEveryTableFromTheSameRecords) {
  struct Case {
    const char* table;
    // Gives the value as text, so that names and numbers from different record types fit one list.
    std::function<std::string(Workspace&)> read;
    std::string expected;
  };
  const Case cases[] = {
      {"enemy name", [](Workspace& w) { return Enemy(w, kEnemy).name; }, "Mole"},
      {"enemy hp", [](Workspace& w) { return std::to_string(Enemy(w, kEnemy).hp); }, "77"},
      {"item name", [](Workspace& w) { return Item(w, kItem).name; }, "Spoon"},
      {"item cost", [](Workspace& w) { return std::to_string(Item(w, kItem).cost); }, "120"},
      {"PSI name", [](Workspace& w) { return GameText(w.psiNames[2].name); }, "Zap"},
      {"teleport name", [](Workspace& w) { return GameText(w.teleports[3].name); }, "Town"},
      {"teleport x", [](Workspace& w) { return std::to_string(w.teleports[3].x); }, "11"},
      {"phone name", [](Workspace& w) { return GameText(w.phoneList[1].name); }, "Home"},
      {"phone pointer", [](Workspace& w) { return std::to_string(w.phoneList[1].pointer); }, std::to_string(0xC7A100)},
      {"ailment name", [](Workspace& w) { return GameText(w.ailmentNames[5].text); }, "Dizzy"},
      {"battle menu text", [](Workspace& w) { return GameText(w.battleMenu[7].text); }, "Bash"},
  };
  // Both files go through the same expectations, with no case for either form.
  for (const std::string& path : {m_headeredPath, m_headerlessPath}) {
    SCOPED_TRACE(path);
    Workspace workspace;
    RecordingFeedback feedback;
    ASSERT_TRUE(LoadRom(workspace, path, feedback));
    EXPECT_TRUE(feedback.warnings.empty());
    // The game must be recognized without the header as well.
    EXPECT_EQ(workspace.rom.kind, RomKind::EarthBound);
    for (const Case& c : cases) EXPECT_EQ(c.read(workspace), c.expected) << c.table;
  }
}

TEST_F(HeaderlessImage, EditsLandOnTheSameFieldsEachByte512Lower) {
  // Knows nothing of the header: the records and the stream must lead each write to the right
  // byte.
  auto edit = [](Workspace& w) {
    RomStream& s = w.rom.stream;
    RecordingFeedback stepFeedback;
    // Opened before the first write, so that all of them belong to one change; Finish ends it and
    // tells whether it went through.
    RomChange change(w.door, "edit", stepFeedback);
    WriteHp(Enemy(w, kEnemy), s, 999);
    WriteName(Enemy(w, kEnemy), s, "Vole");
    WriteItemCost(Item(w, kItem), s, 4321);
    WriteItemName(Item(w, kItem), s, "Fork");
    WritePsiName(w.psiNames[2], s, "Zip");
    WriteTeleportName(w.teleports[3], s, "City");
    WriteTeleportY(w.teleports[3], s, 300);
    WritePhoneName(w.phoneList[1], s, "Work");
    WritePhonePointer(w.phoneList[1], s, 0xC7A180);
    WriteAilmentName(w.ailmentNames[5], s, "Numb");
    WriteBattleMenuText(w.battleMenu[7], s, "Wait");
    WritePossessionMark(w.rom);
    EXPECT_TRUE(change.Finish());
  };
  std::vector<std::vector<std::uint8_t>> results;
  for (const std::string& path : {m_headeredPath, m_headerlessPath}) {
    Workspace workspace;
    RecordingFeedback feedback;
    ASSERT_TRUE(LoadRom(workspace, path, feedback));
    edit(workspace);
    // Read back while the image is still open, at the place that fits its form.
    EXPECT_TRUE(HasPossessionMark(workspace.rom));
    // Closed before the file is read, so the bytes compared are the final ones.
    CloseRom(workspace, feedback);
    results.push_back(ReadFileBytes(path));
  }
  const std::vector<std::uint8_t>& headered = results[0];
  // 999 is 0x03E7.
  EXPECT_EQ(headered[EnemyAt(kEnemy) + 33], 0xE7);  // 999, low byte
  // 4321 is 0x10E1.
  EXPECT_EQ(headered[ItemAt(kItem) + kItemCostField], 0xE1);  // 4321, low byte
  EXPECT_EQ(headered[kPossessionMarkOffset], 'B');
  // Without this, edits that wrote nothing at all would still pass the comparison below.
  EXPECT_NE(headered, m_headered.Bytes());
  // One comparison covers every edit: a byte written 512 too high or too low in the headerless
  // file would show up here.
  EXPECT_EQ(results[1], WithoutHeader(headered));
}

TEST_F(HeaderlessImage, DrawsTheSameSprites) {
  std::vector<SpritePreview> previews;
  for (const std::string& path : {m_headeredPath, m_headerlessPath}) {
    RomImage rom;
    // Drawing needs only the image opened for reading, so no tables are loaded.
    ASSERT_TRUE(OpenRomImage(rom, path, RomAccess::Read));
    previews.push_back(RenderSpritePreview(rom, kPicture));
  }
  // The fixture gives the frame's place as an offset in the headered file, so it is compared with
  // the headered preview only.
  EXPECT_EQ(previews[0].frameAt, static_cast<std::int64_t>(testing::kFrameC.at));
  // The preview has 64 * 80 = 5120 pixels. If all were 0, two blank pictures would pass as equal
  // on the next line.
  EXPECT_NE(std::count(previews[0].pixels.begin(), previews[0].pixels.end(), 0u), 64 * 80);
  EXPECT_EQ(previews[0].pixels, previews[1].pixels);
}

TEST_F(HeaderlessImage, StatusLineSaysNoHeaderAndBadChecksum) {
  Workspace workspace;
  RecordingFeedback feedback;
  ASSERT_TRUE(LoadRom(workspace, m_headerlessPath, feedback));
  // The data begins with the file's first byte, as there is no header to skip.
  EXPECT_EQ(workspace.rom.cartridgeStart, 0u);
  // The fixture's size counts the 512 bytes of the header that were cut off.
  const std::string size = std::to_string(testing::kFixtureRomSize - 512);
  EXPECT_EQ(StatusLineFor(TreeNode::Root, workspace.rom),
            "Tobrel! - EarthBound ROM (no header) - " + size + " bytes - bad checksum");
  std::optional<ChecksumState> state;
  // Once the checksum is right, the status line drops its last part and stays otherwise the same.
  EXPECT_EQ(FixChecksumEdit(workspace, feedback, state), ChecksumFixResult::Fixed);
  EXPECT_EQ(StatusLineFor(TreeNode::Root, workspace.rom),
            "Tobrel! - EarthBound ROM (no header) - " + size + " bytes");
  // A close forgets where the last image's data started.
  CloseRom(workspace, feedback);
  // The default is a headered image, so the 0 of this one must not carry over to the next load.
  EXPECT_EQ(workspace.rom.cartridgeStart, kCopierHeaderSize);
}

}  // namespace
}  // namespace tobrel
