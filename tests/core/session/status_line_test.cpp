/*
 * Checks the one-line status text at two levels: first as a function of a tree node and a
 * RomStatus filled in by hand, then as read from a workspace whose ROM came from a fixture file.
 * That last test loads the ROM, reads the line, closes the ROM and reads the line again, so its
 * steps depend on their order. Between the two levels, the messages for a written patch file are
 * checked.
 */
#include "core/session/status_line.h"

#include <gtest/gtest.h>

#include "core/session/possession.h"
#include "core/session/rom_session.h"
#include "support/recording_feedback.h"
#include "support/rom_fixture.h"

namespace tobrel {
namespace {

using testing::RecordingFeedback;
using testing::RomFixture;
using testing::TempDir;

TEST(StatusLineText, DescribesEveryNode) {
  struct Case {
    TreeNode node;
    const char* text;
  };
  const Case cases[] = {
      {TreeNode::None, "Tobrel!"},
      {TreeNode::Enemies, "Modify Enemy Attributes"},
      {TreeNode::Items, "Modify Item Attributes"},
      {TreeNode::Psi, "Modify PSI and PSI-related attributes"},
      {TreeNode::Names, "Modify PSI names"},
      {TreeNode::Teleport, "Modify teleport location and names"},
      {TreeNode::Text, "Modify game text"},
      {TreeNode::About, "About Tobrel"},
      {TreeNode::Help, "View the Tobrel help file"},
  };
  for (const Case& c : cases) {
    // Only the root's line tells the header and the checksum.
    EXPECT_EQ(StatusLineText(c.node, {RomKind::EarthBound, 1234, true, true, false}), c.text);
    // With the other two flags off and the last one set, the suffix still appears, so possession
    // is told at each node in the table.
    EXPECT_EQ(StatusLineText(c.node, {RomKind::EarthBound, 1234, false, false, true}),
              std::string(c.text) + " - Possessed!");
  }
}

TEST(StatusLineText, RootShowsKindHeaderSizeAndChecksum) {
  struct Case {
    RomStatus status;
    const char* text;
  };
  // The flags after the size are, in order: no header, bad checksum, possessed. 4294967295 is the
  // largest 32-bit size and has to print unsigned.
  const Case cases[] = {
      {{RomKind::NoRom, 0}, "Tobrel! - No ROM loaded - 0 bytes"},
      {{RomKind::Unrecognized, 100}, "Tobrel! - Unrecognized ROM - 100 bytes"},
      {{RomKind::EarthBound, 3146240}, "Tobrel! - EarthBound ROM - 3146240 bytes"},
      {{RomKind::Mother2, 4294967295u}, "Tobrel! - Mother 2 ROM - 4294967295 bytes"},
      {{RomKind::EarthBound, 3145728, true}, "Tobrel! - EarthBound ROM (no header) - 3145728 bytes"},
      {{RomKind::Mother2, 3145728, true}, "Tobrel! - Mother 2 ROM (no header) - 3145728 bytes"},
      {{RomKind::EarthBound, 3146240, false, true, true},
       "Tobrel! - EarthBound ROM - 3146240 bytes - bad checksum - Possessed!"},
  };
  for (const Case& c : cases) EXPECT_EQ(StatusLineText(TreeNode::Root, c.status), c.text);
}

TEST(IpsWrittenStatusText, NamesThePatchAndItsSize) {
  EXPECT_EQ(IpsWrittenStatusText("/roms/fix.ips", 20), "IPS patch written: /roms/fix.ips (20 bytes)");
  // This size needs more than 32 bits; cut to 32 it would print as 705032704.
  EXPECT_EQ(IpsWrittenStatusText("a b.ips", 5000000000u), "IPS patch written: a b.ips (5000000000 bytes)");
  EXPECT_EQ(BpsWrittenStatusText("/roms/fix.bps", 31), "BPS patch written: /roms/fix.bps (31 bytes)");
}

TEST(StatusLineFor, ReadsTheMarkOnlyFromALoadedImage) {
  TempDir dir;
  std::string path = RomFixture()
                         .EarthBound()
                         .PutBytes(kPossessionMarkOffset, {'B', 'o', 'o', '!'})
                         .WriteTo(dir.File("possessed.smc"));
  Workspace workspace;
  RecordingFeedback feedback;
  ASSERT_TRUE(LoadRom(workspace, path, feedback));
  EXPECT_EQ(StatusLineFor(TreeNode::Enemies, workspace.rom),
            "Modify Enemy Attributes - Possessed!");
  EXPECT_EQ(StatusLineFor(TreeNode::Root, workspace.rom),
            "Tobrel! - EarthBound ROM - " + std::to_string(testing::kFixtureRomSize) +
                " bytes - bad checksum - Possessed!");

  CloseRom(workspace, feedback);
  // The node is the one that read "Possessed!" before the close, so the mark must not outlive the
  // loaded image.
  EXPECT_EQ(StatusLineFor(TreeNode::Enemies, workspace.rom), "Modify Enemy Attributes");
  EXPECT_EQ(StatusLineFor(TreeNode::Root, workspace.rom), "Tobrel! - No ROM loaded - 0 bytes");
}

}  // namespace
}  // namespace tobrel
