#include "core/diff/rom_diff.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/enemies/enemy_table.h"
#include "core/gfx/sprite_table.h"
#include "core/items/item_table.h"
#include "core/misc/misc_text.h"
#include "core/misc/psi_names.h"
#include "core/misc/teleports.h"
#include "core/rom/rom_image.h"
#include "core/session/possession.h"
#include "support/rom_fixture.h"
#include "support/table_offsets.h"

namespace tobrel {
namespace {

using testing::EnemyEntryAt;
using testing::ItemEntryAt;
using testing::RomFixture;
using testing::TempDir;

constexpr std::uint32_t kChecksumAt = kTitleOffset + 30;
// A file offset far from every table; its cartridge offset is 512 lower.
constexpr std::uint32_t kFreeAt = 0x2FF000;

std::uint32_t TeleportAt(int n) { return kTeleportsOffset + kTeleportEntrySize * static_cast<std::uint32_t>(n); }
std::uint32_t PhoneAt(int n) { return kPhoneListOffset + kPhoneEntrySize * static_cast<std::uint32_t>(n); }

// The un-edited image: a few named records with known values.
RomFixture Unedited() {
  RomFixture rom;
  rom.EarthBound()
      .PutGameString(EnemyEntryAt(5) + 1, "Spiteful Crow", kEnemyNameWidth)
      .Put16(EnemyEntryAt(5) + 33, 20)
      .PutGameString(ItemEntryAt(17), "Cracked Bat", kItemNameWidth)
      .Put16(ItemEntryAt(17) + kItemCostField, 18)
      .PutGameString(kPsiNamesOffset + 3 * 25, "Rockin", kPsiNameWidth)
      .PutGameString(TeleportAt(2), "Onett", kTeleportNameWidth)
      .Put16(TeleportAt(2) + kTeleportXField, 100)
      .PutGameString(PhoneAt(1), "Mom", kPhoneNameWidth)
      .PutGameString(kAilmentNamesOffset + 2 * 16, "Cold", kShortTextWidth)
      .PutGameString(kBattleMenuOffset + 4 * 16, "Bash", kShortTextWidth)
      .Put16(kChecksumAt, 0x1234);
  return rom;
}

struct EditCase {
  const char* what;
  std::function<void(RomFixture&)> edit;
  std::vector<std::string> lines;
};

std::vector<std::string> LinesOf(const RomDiff& diff) {
  std::vector<std::string> lines;
  for (const Difference& d : diff.differences) lines.push_back(DifferenceLine(d));
  return lines;
}

RomDiff Compare(const RomFixture& edited, const RomFixture& unedited, const TempDir& dir) {
  return DiffRomFiles(edited.WriteTo(dir.File("edited.smc")),
                      unedited.WriteTo(dir.File("unedited.smc")));
}

TEST(RomDiff, EachEditGivesExactlyItsLine) {
  const std::vector<EditCase> cases = {
      {"a number", [](RomFixture& r) { r.Put16(EnemyEntryAt(5) + 33, 900); },
       {"enemy 5 \"Spiteful Crow\": hp 20 -> 900"}},
      {"a name, named as in the edited image",
       [](RomFixture& r) { r.PutGameString(EnemyEntryAt(5) + 1, "Spiteful Cow", kEnemyNameWidth); },
       {"enemy 5 \"Spiteful Cow\": name \"Spiteful Crow\" -> \"Spiteful Cow\""}},
      {"a choice", [](RomFixture& r) { r.Put8(EnemyEntryAt(5) + 27, 2); },
       {"enemy 5 \"Spiteful Crow\": type 0 -> 2"}},
      {"an address", [](RomFixture& r) { r.Put32(EnemyEntryAt(5) + 45, 0xC7A1B2); },
       {"enemy 5 \"Spiteful Crow\": startText $0 -> $C7A1B2"}},
      {"bytes after a name's end", [](RomFixture& r) { r.Put8(EnemyEntryAt(5) + 1 + 20, 0x41); },
       {"enemy 5 \"Spiteful Crow\": name \"Spiteful Crow\" -> \"Spiteful Crow\" (bytes differ)"}},
      {"a control character, escaped as show escapes it",
       [](RomFixture& r) { r.Put8(EnemyEntryAt(5) + 1 + 13, 48 + 1); },
       {"enemy 5 \"Spiteful Crow\\x01\": name \"Spiteful Crow\" -> \"Spiteful Crow\\x01\""}},
      {"an item number", [](RomFixture& r) { r.Put16(ItemEntryAt(17) + kItemCostField, 40); },
       {"item 17 \"Cracked Bat\": cost 18 -> 40"}},
      {"a check box", [](RomFixture& r) { r.Put8(ItemEntryAt(17) + kItemOwnershipField, kOwnerNess); },
       {"item 17 \"Cracked Bat\": ness 0 -> 1"}},
      {"a PSI name",
       [](RomFixture& r) { r.PutGameString(kPsiNamesOffset + 3 * 25, "Boom", kPsiNameWidth); },
       {"psi 3: \"Rockin\" -> \"Boom\""}},
      {"a teleport coordinate", [](RomFixture& r) { r.Put16(TeleportAt(2) + kTeleportXField, 120); },
       {"teleport 2 \"Onett\": x 100 -> 120"}},
      {"a phone name", [](RomFixture& r) { r.PutGameString(PhoneAt(1), "Mum", kPhoneNameWidth); },
       {"phone 1 \"Mum\": name \"Mom\" -> \"Mum\""}},
      {"an ailment name",
       [](RomFixture& r) { r.PutGameString(kAilmentNamesOffset + 2 * 16, "Hot", kShortTextWidth); },
       {"ailment 2 \"Hot\": text \"Cold\" -> \"Hot\""}},
      {"a battle menu text",
       [](RomFixture& r) { r.PutGameString(kBattleMenuOffset + 4 * 16, "Hit", kShortTextWidth); },
       {"battlemenu 4 \"Hit\": text \"Bash\" -> \"Hit\""}},
      {"a sprite tile", [](RomFixture& r) { r.Put8(SpriteTable[12].fileOffset + 40, 7); },
       {"sprite 12: picture changed"}},
      {"the possession mark",
       [](RomFixture& r) { r.PutBytes(kPossessionMarkOffset, {'B', 'o', 'o', '!'}); },
       {"possession mark: added"}},
      {"the checksum", [](RomFixture& r) { r.Put16(kChecksumAt, 0x5678); },
       {"checksum: $1234 -> $5678"}},
      {"bytes outside the tables, less than 16 equal bytes apart",
       [](RomFixture& r) {
         for (std::uint32_t i : {0u, 1u, 2u, 3u, 4u, 5u, 10u, 11u, 12u, 13u, 14u, 15u}) r.Put8(kFreeAt + i, 1);
       },
       {"bytes $2FEE00-$2FEE0F: 12 differ"}},
      {"runs 15 equal bytes apart merge, 16 apart do not",
       [](RomFixture& r) { r.Put8(kFreeAt, 1).Put8(kFreeAt + 16, 1).Put8(kFreeAt + 33, 1); },
       {"bytes $2FEE00-$2FEE10: 2 differ", "bytes $2FEE21-$2FEE21: 1 differ"}},
      {"an unnamed byte inside an enemy entry", [](RomFixture& r) { r.Put8(EnemyEntryAt(5) + 86, 1); },
       {"bytes $159813-$159813: 1 differ"}},
      {"a longer image",
       [](RomFixture& r) { r.Bytes().resize(r.Bytes().size() + 0x100000, 0xAA); },
       {"bytes $300000-$3FFFFF: only in EDITED"}},
  };
  TempDir dir;
  const RomFixture unedited = Unedited();
  for (const EditCase& c : cases) {
    RomFixture edited = Unedited();
    c.edit(edited);
    RomDiff diff = Compare(edited, unedited, dir);
    ASSERT_TRUE(diff.ok) << c.what << ": " << diff.error;
    EXPECT_EQ(LinesOf(diff), c.lines) << c.what;
  }
}

TEST(RomDiff, ReportsInTableOrderAndCountsTheLines) {
  TempDir dir;
  RomFixture edited = Unedited();
  edited.Put16(kChecksumAt, 0x5678)
      .Put16(ItemEntryAt(17) + kItemCostField, 40)
      .Put16(EnemyEntryAt(5) + 33, 900)
      .Put8(EnemyEntryAt(5) + 60, 7);
  RomDiff diff = Compare(edited, Unedited(), dir);
  ASSERT_TRUE(diff.ok) << diff.error;
  EXPECT_EQ(DiffReportText(diff.differences),
            "enemy 5 \"Spiteful Crow\": hp 20 -> 900\n"
            "enemy 5 \"Spiteful Crow\": speed 0 -> 7\n"
            "item 17 \"Cracked Bat\": cost 18 -> 40\n"
            "checksum: $1234 -> $5678\n"
            "4 differences\n");
}

TEST(RomDiff, ShorterEditedImageAndTheRemovedMark) {
  TempDir dir;
  RomFixture unedited = Unedited();
  unedited.PutBytes(kPossessionMarkOffset, {'B', 'o', 'o', '!'});
  RomFixture edited = Unedited();
  edited.Bytes().resize(edited.Bytes().size() - 16);
  RomDiff diff = Compare(edited, unedited, dir);
  ASSERT_TRUE(diff.ok) << diff.error;
  EXPECT_EQ(LinesOf(diff), (std::vector<std::string>{"possession mark: removed",
                                                     "bytes $2FFFF0-$2FFFFF: only in UNEDITED"}));
}

TEST(RomDiff, IdenticalImagesHaveNoDifferences) {
  TempDir dir;
  RomDiff diff = Compare(Unedited(), Unedited(), dir);
  ASSERT_TRUE(diff.ok) << diff.error;
  EXPECT_TRUE(diff.differences.empty());
  EXPECT_EQ(DiffReportText(diff.differences), "no differences\n");
  EXPECT_EQ(DifferenceCountText(1), "1 difference");
}

TEST(RomDiff, HeaderedAndHeaderlessCopiesCompareEqual) {
  TempDir dir;
  RomFixture headered = Unedited();
  headered.Put16(EnemyEntryAt(5) + 33, 900);
  std::vector<std::uint8_t> bytes(headered.Bytes().begin() + 512, headered.Bytes().end());
  testing::WriteFileBytes(dir.File("headerless.sfc"), bytes);
  RomDiff same = DiffRomFiles(dir.File("headerless.sfc"), headered.WriteTo(dir.File("a.smc")));
  ASSERT_TRUE(same.ok) << same.error;
  EXPECT_TRUE(same.differences.empty());
  RomDiff edited = DiffRomFiles(dir.File("headerless.sfc"), Unedited().WriteTo(dir.File("b.smc")));
  ASSERT_TRUE(edited.ok) << edited.error;
  EXPECT_EQ(LinesOf(edited), (std::vector<std::string>{"enemy 5 \"Spiteful Crow\": hp 20 -> 900"}));
}

TEST(RomDiff, TroubleIsNamedAndGivesNoReport) {
  TempDir dir;
  std::string good = Unedited().WriteTo(dir.File("good.smc"));
  std::string other = RomFixture().Title("SOMETHING ELSE ").WriteTo(dir.File("other.smc"));
  struct Trouble {
    std::string edited, unedited, error;
  };
  for (const Trouble& t : std::vector<Trouble>{
           {dir.File("missing.smc"), good, dir.File("missing.smc") + ": No such file or directory"},
           {good, dir.Path().string(),
            dir.Path().string() + ": " + dir.Path().string() + " is not a regular file."},
           {good, other, other + ": not an EarthBound image"},
       }) {
    RomDiff diff = DiffRomFiles(t.edited, t.unedited);
    EXPECT_FALSE(diff.ok);
    EXPECT_EQ(diff.error, t.error);
    EXPECT_TRUE(diff.differences.empty());
  }
}

}  // namespace
}  // namespace tobrel
