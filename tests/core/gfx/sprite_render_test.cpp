// Overworld sprites read as the game keeps them: the group pointer table, the group
// headers and frames, the ROM's palettes; previews checked against a decoder written
// from the game's facts.
#include "core/gfx/sprite_render.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/gfx/sprite_groups.h"
#include "core/gfx/sprite_picture.h"
#include "support/rom_fixture.h"
#include "support/sprite_groups_fixture.h"

namespace tobrel {
namespace {

using namespace testing;

// A fixture written to a file and opened as an image. The file is a snapshot: changes made to the
// RomFixture afterwards don't reach it, so a test must change first and open second, or open
// again.
struct OpenedRom {
  explicit OpenedRom(const RomFixture& rom) {
    // A constructor can't use ASSERT, which returns a value-less result from the function, so a
    // failure is recorded and the test goes on.
    if (!OpenRomImage(image, rom.WriteTo(dir.File("rom.smc")), RomAccess::Read)) ADD_FAILURE() << "not opened";
  }
  // Must stay before image: members are destroyed in reverse order, so the image goes before the
  // folder that holds its file.
  TempDir dir;
  RomImage image;
};

// Takes the bytes straight from the fixture, without the image reader under test. The first 512
// bytes are skipped because frame.at counts from behind them. A tile takes 32 bytes, so a frame of
// 2 x 3 tiles gives 192. The range isn't checked; the frame must lie inside the fixture.
std::vector<std::uint8_t> FrameBytes(const RomFixture& rom, const FixtureFrame& frame) {
  const auto begin = rom.Bytes().begin() + 512 + frame.at;
  return {begin, begin + 32 * frame.width * frame.height};
}

// The address sequence at 0x1DF9 pointing the code at a group table at `address`.
void PointGroupTableTo(RomFixture& rom, std::uint32_t address) {
  // The address is split in two: its low 16 bits, low byte first, go into the second and third
  // bytes, and its bank into the seventh. For 0xEE0000 these are 0x00, 0x00 and 0xEE.
  rom.PutBytes(512 + 0x1DF9, {0xA9, static_cast<std::uint8_t>(address), static_cast<std::uint8_t>(address >> 8), 0x85,
                              0x0A, 0xA9, static_cast<std::uint8_t>(address >> 16), 0x00, 0x85, 0x0C});
}

TEST(SpriteGroups, PreviewsShowTheGroupsFrameInItsPaletteAsTheGameDrawsIt) {
  const RomFixture rom = SpriteGroupsRom();
  OpenedRom opened(rom);
  struct Case {
    int sprite;
    FixtureFrame frame;
    bool mirrored;
    int palette;
  };
  const Case cases[] = {
      {0, kFrameB, false, 0},  // pointer 4
      {1, kFrameC, false, 3},  // four frames: pointer 0
      {2, kFrameB, false, 6},  // group 0's frame in its own palette
      {3, kFrameE, true, 7},   // pointer 4 is drawn mirrored
      {7, kFrameF, false, 4},  // 8 x 8 tiles
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("sprite " + std::to_string(c.sprite));
    const SpritePreview preview = RenderSpritePreview(opened.image, c.sprite);
    const int w = 8 * c.frame.width, h = 8 * c.frame.height;
    ASSERT_EQ(preview.pictureWidth, w);
    ASSERT_EQ(preview.pictureHeight, h);
    // The picture is centred in the 64 x 80 box: frame B, 16 x 24 pixels, lies at (64 - 16) / 2 =
    // 24 and (80 - 24) / 2 = 28.
    EXPECT_EQ(preview.pictureLeft, (64 - w) / 2);
    EXPECT_EQ(preview.pictureTop, (80 - h) / 2);
    EXPECT_EQ(preview.frameAt, static_cast<std::int64_t>(c.frame.at));
    // The expected colours come from the fixture's own decoder, so an error in the renderer can't
    // hide in both sides of the comparison.
    const std::vector<int> colours = FixtureDecode(FrameBytes(rom, c.frame), c.frame.width, c.frame.height, c.mirrored);
    for (int y = 0; y < 80; ++y) {
      for (int x = 0; x < 64; ++x) {
        const int px = x - preview.pictureLeft, py = y - preview.pictureTop;
        std::uint32_t expected = 0;  // the black box, and colour 0 shows it
        if (px >= 0 && px < w && py >= 0 && py < h) {
          const int colour = colours[static_cast<std::size_t>(py * w + px)];
          if (colour != 0) expected = FixtureRgb(FixturePaletteWord(c.palette, colour));
        }
        ASSERT_EQ(preview.At(x, y), expected) << "at " << x << ", " << y;
      }
    }
  }
}

TEST(SpriteGroups, WhatLiesOutsideTheImageOrIsNoGroupShowsNoPicture) {
  const SpritePreview none = PlaceholderPreview("no picture");
  struct Case {
    const char* name;
    int sprite;
    std::function<void(RomFixture&)> change;
  };
  // Sprites 4, 5, 6 and 8 are already bad in the fixture; the other cases spoil a good one.
  // Address 0xC00000 is offset 0, so a table at 0xEFFFFE starts at 0x2FFFFE, and in an image cut
  // to 0x300000 bytes just two of the four bytes of entry 0 remain.
  const std::vector<Case> cases = {
      {"an entry pointing past the end", 4, [](RomFixture&) {}},
      {"width 0", 5, [](RomFixture&) {}},
      {"a bank past the end", 6, [](RomFixture&) {}},
      {"no entry", 8, [](RomFixture&) {}},
      {"height over 8 tiles", 0, [](RomFixture& r) { r.Put8(512 + kFixtureFirstGroup, 9); }},
      {"a frame past the end", 7, [](RomFixture& r) { r.Bytes().resize(512 + kFrameF.at + 100); }},
      {"a group table moved past the end", 0, [](RomFixture& r) { PointGroupTableTo(r, 0xFF0000); }},
      {"a table entry past the end", 0, [](RomFixture& r) { PointGroupTableTo(r, 0xEFFFFE); r.Bytes().resize(512 + 0x300000); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Built anew for each case, so one change can't reach the next, and changed before it is
    // written out and opened.
    RomFixture rom = SpriteGroupsRom();
    c.change(rom);
    OpenedRom opened(rom);
    EXPECT_EQ(RenderSpritePreview(opened.image, c.sprite).pixels, none.pixels);
    // The preview, the frame target and the exact picture must all refuse the same groups.
    EXPECT_FALSE(SpriteFrameTarget(opened.image, c.sprite, -1).has_value());
    EXPECT_TRUE(ExactSpritePicture(opened.image, c.sprite).indexes.empty());
  }
}

TEST(SpriteGroups, FramesAreCountedToTheNextGroupAndEightWhereItDoesNotFollow) {
  RomFixture rom = SpriteGroupsRom();
  OpenedRom opened(rom);
  EXPECT_EQ(ReadSpriteGroup(opened.image, 0).FrameCount(), 8);
  EXPECT_EQ(ReadSpriteGroup(opened.image, 1).FrameCount(), 4);
  EXPECT_EQ(ReadSpriteGroup(opened.image, 3).FrameCount(), 8);  // group 4 points outside
  EXPECT_EQ(ReadSpriteGroup(opened.image, 7).FrameCount(), 8);  // group 8 has no entry
  // A next group that lies before this one doesn't bound it.
  rom.Put32(512 + kFixtureGroupTable + 4 * 8, 0xEF1A7F);
  // Opened again because the first image still has the old entry.
  OpenedRom before(rom);
  EXPECT_EQ(ReadSpriteGroup(before.image, 7).FrameCount(), 8);
  // The last group has 8, but never more than lie inside the image.
  RomFixture last = SpriteGroupsRom();
  // 463 is the last of the 464 groups, so no entry after it can bound its frames.
  last.Put32(512 + kFixtureGroupTable + 4 * 463, 0xC00000u + kFixtureFirstGroup);
  // Group 463 now lies before this one and doesn't bound it either, which leaves the end of the
  // image at 0x300000 as the only limit.
  last.Put32(512 + kFixtureGroupTable + 4 * 462, 0xC00000u + 0x2FFFF0);
  last.Put8(512 + 0x2FFFF0, 1).Put8(512 + 0x2FFFF1, 0x10).Put8(512 + 0x2FFFF8, 0xD1);
  OpenedRom end(last);
  EXPECT_EQ(ReadSpriteGroup(end.image, 463).FrameCount(), 8);
  // The header takes 0x2FFFF0 to 0x2FFFF8, and the 7 bytes left hold three pointers of two bytes;
  // the odd byte doesn't count.
  EXPECT_EQ(ReadSpriteGroup(end.image, 462).FrameCount(), 3);  // 7 bytes after the header
  // A next group right after the header: no frames, so no picture.
  RomFixture empty = SpriteGroupsRom();
  // The header is 9 bytes long, so group 1 starts exactly where group 0's first frame pointer
  // would be.
  empty.Put32(512 + kFixtureGroupTable + 4 * 1, 0xC00000u + kFixtureFirstGroup + 9);
  OpenedRom none(empty);
  EXPECT_EQ(ReadSpriteGroup(none.image, 0).FrameCount(), 0);
  EXPECT_EQ(RenderSpritePreview(none.image, 0).pixels, PlaceholderPreview("no picture").pixels);
}

TEST(SpriteGroups, AGroupTableMovedByItsAddressSequenceIsReadThere) {
  RomFixture rom = SpriteGroupsRom();
  // The table copied to 0x2E0000 and the code pointed there; the old place cleared.
  std::vector<std::uint8_t> table(rom.Bytes().begin() + 512 + kFixtureGroupTable,
                                  rom.Bytes().begin() + 512 + kFixtureGroupTable + 464 * 4);
  rom.PutBytes(512 + 0x2E0000, table);
  // With the old table zeroed, a reader that still went there could not find the frames expected
  // below.
  rom.PutBytes(512 + kFixtureGroupTable, std::vector<std::uint8_t>(464 * 4, 0));
  // 0xEE0000 is 0xC00000 plus the new offset 0x2E0000.
  PointGroupTableTo(rom, 0xEE0000);
  OpenedRom opened(rom);
  // The move is noticed when the image is opened, and the group lookups below depend on it.
  EXPECT_EQ(opened.image.locations.spriteGroups.place, TablePlace::Moved);
  EXPECT_EQ(RenderSpritePreview(opened.image, 1).frameAt, static_cast<std::int64_t>(kFrameC.at));
  EXPECT_EQ(SpritesSharingFrame(opened.image, kFrameB.at), (std::vector<int>{0, 2}));
}

TEST(SpriteGroups, SharedFramesAreShownOnceByTheLowestSpriteNumber) {
  OpenedRom opened(SpriteGroupsRom());
  std::vector<int> shown;
  for (const ShownSprite& s : ShownSprites(opened.image)) shown.push_back(s.sprite);
  EXPECT_EQ(shown, (std::vector<int>{0, 1, 3, 7}));  // 2 previews group 0's frame
  // A sprite counts as sharing a frame when its group has it anywhere, not just as the preview:
  // the previews of 0 and 2 show frame B, yet both are listed for frame A.
  EXPECT_EQ(SpritesSharingFrame(opened.image, kFrameA.at), (std::vector<int>{0, 2}));
  EXPECT_EQ(SpritesSharingFrame(opened.image, kFrameE.at), (std::vector<int>{3}));
  std::vector<std::uint64_t> frames;
  for (const SpriteFramePlace& place : AllSpriteFrames(opened.image)) frames.push_back(place.frame.at);
  // Frame A is drawn by several pointers of group 0, and sprite 2 uses that group as well, but it
  // is listed once. The comparison fixes the order too.
  EXPECT_EQ(frames, (std::vector<std::uint64_t>{kFrameA.at, kFrameB.at, kFrameC.at, kFrameD.at, kFrameE.at, kFrameF.at}));
}

TEST(SpriteGroups, ExactAndGroupPicturesAreIndexedInTheGroupsPaletteAsDrawn) {
  const RomFixture rom = SpriteGroupsRom();
  OpenedRom opened(rom);
  const PictureFile exact = ExactSpritePicture(opened.image, 0, 6);  // frame A mirrored
  ASSERT_EQ(exact.width, 16);
  ASSERT_EQ(exact.height, 24);
  const std::vector<int> mirrored = FixtureDecode(FrameBytes(rom, kFrameA), 2, 3, true);
  EXPECT_EQ(std::vector<int>(exact.indexes.begin(), exact.indexes.end()), mirrored);
  EXPECT_EQ(exact.paletteColours[5], FixtureRgb(FixturePaletteWord(0, 5)));
  // Colour 0 is the transparent one.
  EXPECT_EQ(exact.paletteAlpha[0], 0);

  const PictureFile group = SpriteGroupPicture(opened.image, 0);
  // The eight frames stand side by side, each 16 pixels wide, which makes a row of 128.
  ASSERT_EQ(group.width, 8 * 16);
  ASSERT_EQ(group.height, 24);
  const std::vector<int> front = FixtureDecode(FrameBytes(rom, kFrameB), 2, 3, false);
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 16; ++x) {
      const std::size_t i = static_cast<std::size_t>(y * 16 + x);
      // Frame 4 starts at column 4 * 16 = 64 and frame 7 at column 112. Frame 7 shows the same
      // mirrored tiles as frame 6 above.
      ASSERT_EQ(group.indexes[static_cast<std::size_t>(y * 128 + 4 * 16 + x)], front[i]);
      ASSERT_EQ(group.indexes[static_cast<std::size_t>(y * 128 + 7 * 16 + x)], mirrored[i]);
    }
  }
  // Sprite 4's entry points past the end of the image, which gives a picture of no size.
  EXPECT_EQ(SpriteGroupPicture(opened.image, 4).width, 0);
}

TEST(RenderSpritePreview, NumbersOutsideTheGroupsAndAClosedStreamGiveTheEmptyBox) {
  OpenedRom opened(SpriteGroupsRom());
  // 464 is the first number past the last group, 463.
  for (int number : {-1, 464, 65535}) {
    SCOPED_TRACE("number " + std::to_string(number));
    const SpritePreview preview = RenderSpritePreview(opened.image, number);
    // -1 stands for no frame, since 0 would be a valid offset.
    EXPECT_EQ(preview.frameAt, -1);
    EXPECT_EQ(preview.pixels, SpritePreview{}.pixels);
  }
  // Never opened, so the preview has to come back empty without a stream to read from.
  RomImage closed;
  EXPECT_EQ(RenderSpritePreview(closed, 0).pixels, SpritePreview{}.pixels);
}

}  // namespace
}  // namespace tobrel
