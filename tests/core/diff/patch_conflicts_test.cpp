/*
 * Builds small IPS and BPS patches against one fixture ROM, runs FindPatchConflicts on them and
 * compares the report as text. The patches are written with file offsets, which count the 512-byte
 * header, while the report gives cartridge offsets, so a record at 0x2F0008 is reported from
 * $2EFE08. A change made by one patch alone is no conflict, and one that the patches make alike is
 * listed but not counted. The last tests check the wording of a line and the naming of patches
 * directly, without a ROM.
 */
#include "core/diff/patch_conflicts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/enemies/enemy_table.h"
#include "core/items/item_table.h"
#include "support/patch_builders.h"
#include "support/rom_fixture.h"
#include "support/table_offsets.h"

namespace tobrel {
namespace {

using testing::BpsPatchBetween;
using testing::EnemyEntryAt;
using testing::IpsPatch;
using testing::ItemEntryAt;
using testing::RomFixture;
using testing::TempDir;
using testing::WriteFileBytes;
using Bytes = std::vector<std::uint8_t>;

// Low byte first, as the tables store words: 999, or 0x03E7, becomes E7 03. IPS records need the
// raw bytes, where the fixture's Put16 takes the number.
Bytes Le16(std::uint16_t value) {
  return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
}

// The image the patches are made for. It is built afresh on each call, so a test can change one
// copy into a patch's target and still use another as the source.
RomFixture Rom() {
  RomFixture rom;
  rom.EarthBound()
      .PutGameString(EnemyEntryAt(5) + 1, "Spiteful Crow", kEnemyNameWidth)
      .Put16(EnemyEntryAt(5) + 33, 20)
      .PutGameString(ItemEntryAt(17), "Cracked Bat", kItemNameWidth)
      .Put16(ItemEntryAt(17) + kItemCostField, 18);
  return rom;
}

// Turns a report into the printed lines, in report order, so a test checks contents, wording and
// order in one comparison.
std::vector<std::string> LinesOf(const ConflictReport& report) {
  std::vector<std::string> lines;
  for (const Conflict& c : report.conflicts) lines.push_back(ConflictLine(c));
  return lines;
}

// Three patches on one ROM: two set enemy 5's HP apart, two set item 17's cost alike,
// two write over the same bytes outside the tables, and two lengthen the image.
TEST(FindPatchConflicts, FindsFieldsAndBytesMoreThanOnePatchChanges) {
  TempDir dir;
  const std::string rom = Rom().WriteTo(dir.File("rom.smc"));
  // The fixture's size counts the header, so this file offset is reported as $300000, the first
  // byte past the cartridge's end.
  const std::uint32_t end = static_cast<std::uint32_t>(testing::kFixtureRomSize);
  // a.ips: HP 999, 16 bytes 0x11 at 0x2F0000, and 4 bytes 0xAA past the end (0 before).
  WriteFileBytes(dir.File("a.ips"), IpsPatch({{EnemyEntryAt(5) + 33, Le16(999)},
                                              {0x2F0000, Bytes(16, 0x11)},
                                              {end + 16, Bytes(4, 0xAA)}}));
  // b.bps: renamed, HP 1200, cost 40, and 32 bytes 0xAA past the end.
  RomFixture b = Rom();
  b.PutGameString(EnemyEntryAt(5) + 1, "Spiteful Cow", kEnemyNameWidth)
      .Put16(EnemyEntryAt(5) + 33, 1200)
      .Put16(ItemEntryAt(17) + kItemCostField, 40);
  // Fills the 32 added bytes with 0xAA. Resizing comes after the table edits, which lie in the
  // part that both sizes have.
  b.Bytes().resize(end + 32, 0xAA);
  WriteFileBytes(dir.File("b.bps"), BpsPatchBetween(Rom().Bytes(), b.Bytes()));
  // c.ips: cost 40 too, and 16 bytes 0x22 at 0x2F0008.
  WriteFileBytes(dir.File("c.ips"),
                 IpsPatch({{ItemEntryAt(17) + kItemCostField, Le16(40)}, {0x2F0008, Bytes(16, 0x22)}}));

  ConflictReport report =
      FindPatchConflicts(rom, {dir.File("a.ips"), dir.File("b.bps"), dir.File("c.ips")});

  // The new enemy name is missing from the expected lines because only b.bps changes it, and the
  // enemy is therefore shown under the ROM's own name. The byte ranges cover just the overlap:
  // a.ips writes $2EFE00-$2EFE0F and c.ips $2EFE08-$2EFE17, which leaves $2EFE08-$2EFE0F.
  ASSERT_TRUE(report.ok) << report.error;
  EXPECT_EQ(LinesOf(report), (std::vector<std::string>{
                                 "enemy 5 \"Spiteful Crow\": hp: a.ips 999, b.bps 1200",
                                 "item 17 \"Cracked Bat\": cost: b.bps 40, c.ips 40 (same value)",
                                 "bytes $2EFE08-$2EFE0F: a.ips, c.ips",
                                 "bytes $300000-$300013: a.ips, b.bps",
                             }));
  // Four lines but three conflicts: the cost both patches set to 40 isn't counted.
  EXPECT_EQ(report.Count(), 3u);
  const Conflict& overlap = report.conflicts[2];
  EXPECT_EQ(overlap.values[0].value, "1111111111111111");
  EXPECT_EQ(overlap.values[1].value, "2222222222222222");
  const Conflict& grown = report.conflicts[3];
  // a.ips starts 16 bytes past the old end, so the gap before its data reads as zeros: 32 hex
  // digits of 0, then the four bytes AA. The range stops where a.ips stops, after 20 bytes,
  // although b.bps goes on to 32.
  EXPECT_EQ(grown.values[0].value, std::string(32, '0') + "AAAAAAAA");
  EXPECT_EQ(grown.values[1].value, std::string(40, 'A'));
  EXPECT_TRUE(report.notices.empty());
  EXPECT_EQ(ConflictReportText(report).substr(ConflictReportText(report).rfind("bytes $3")),
            "bytes $300000-$300013: a.ips, b.bps\n3 conflicts\n");

  // Alone, the two that agree conflict in nothing that counts.
  ConflictReport agreeing = FindPatchConflicts(rom, {dir.File("b.bps"), dir.File("c.ips")});
  ASSERT_TRUE(agreeing.ok) << agreeing.error;
  // The agreement is still printed, while the count and the closing line treat it as nothing to
  // settle.
  EXPECT_EQ(agreeing.Count(), 0u);
  EXPECT_EQ(ConflictReportText(agreeing),
            "item 17 \"Cracked Bat\": cost: b.bps 40, c.ips 40 (same value)\nno conflicts\n");
}

TEST(FindPatchConflicts, BytesCutOffAlikeAreTheSameValue) {
  TempDir dir;
  const std::string rom = Rom().WriteTo(dir.File("rom.smc"));
  const std::uint32_t shorter = static_cast<std::uint32_t>(testing::kFixtureRomSize) - 1024;
  // An IPS patch without records, followed by a three-byte size, high byte first, to which the
  // image is cut. The size is 0x2FFE00 here, so the bytes 2F FE 00 come after the end mark.
  Bytes truncate = testing::Join(
      {testing::TextBytes("PATCHEOF"),
       {static_cast<std::uint8_t>(shorter >> 16), static_cast<std::uint8_t>(shorter >> 8),
        static_cast<std::uint8_t>(shorter)}});
  // The two files need the same name in different folders: their names alone wouldn't tell them
  // apart, so the line below shows the whole paths.
  std::filesystem::create_directory(dir.File("one"));
  std::filesystem::create_directory(dir.File("two"));
  WriteFileBytes(dir.File("one/cut.ips"), truncate);
  WriteFileBytes(dir.File("two/cut.ips"), truncate);

  ConflictReport report =
      FindPatchConflicts(rom, {dir.File("one/cut.ips"), dir.File("two/cut.ips")});

  ASSERT_TRUE(report.ok) << report.error;
  ASSERT_EQ(report.conflicts.size(), 1u);
  EXPECT_EQ(ConflictLine(report.conflicts[0]), "bytes $2FFC00-$2FFFFF: " + dir.File("one/cut.ips") +
                                                   ", " + dir.File("two/cut.ips") +
                                                   " (same value)");
  EXPECT_EQ(report.conflicts[0].values[0].value, "removed");
}

// A patch whose last run ends at the ROM's old end, where its growth starts, has two
// runs meeting at one offset; the other patch must be seen to overlap either. Each patch
// also writes runs elsewhere, so the sweep sorts many edges.
TEST(FindPatchConflicts, SeesOverlapsWhereOnePatchsRunsMeet) {
  TempDir dir;
  const std::string rom = Rom().WriteTo(dir.File("rom.smc"));
  const std::uint32_t end = static_cast<std::uint32_t>(testing::kFixtureRomSize);
  using Records = std::vector<std::pair<std::uint32_t, Bytes>>;
  // Adds 12 runs of 8 bytes, 0x40 apart. The two patches start 0x20 apart, so a's fillers lie at
  // 0x00-0x07 of each step and b's at 0x20-0x27 and they never meet. They are appended after the
  // records near the end, so a patch's records aren't in address order.
  auto withFillers = [](Records records, std::uint32_t first) {
    for (std::uint32_t k = 0; k < 12; ++k) records.push_back({first + 0x40 * k, Bytes(8, 0x11)});
    return records;
  };
  struct Case {
    Records a;
    Records b;
    std::vector<std::string> lines;
  };
  // A write of 8 bytes from end - 4 counts as two runs, $2FFFFC-$2FFFFF over old bytes and
  // $300000-$300003 as growth. The first two rows let the other patch touch only the later or only
  // the earlier of them. In the last two both runs are overlapped, which gives two lines, split at
  // the old end, even where one record spans it.
  const Case cases[] = {
      {{{end - 4, Bytes(8, 0x33)}},
       {{end, Bytes(4, 0x44)}},
       {"bytes $300000-$300003: a.ips, b.ips"}},
      {{{end - 4, Bytes(8, 0x33)}},
       {{end - 8, Bytes(8, 0x44)}},
       {"bytes $2FFFFC-$2FFFFF: a.ips, b.ips"}},
      {{{end - 4, Bytes(8, 0x33)}},
       {{end - 4, Bytes(8, 0x44)}},
       {"bytes $2FFFFC-$2FFFFF: a.ips, b.ips", "bytes $300000-$300003: a.ips, b.ips"}},
      {{{end - 2, Bytes(2, 0x33)}, {end, Bytes(2, 0x55)}},
       {{end - 16, Bytes(20, 0x44)}},
       {"bytes $2FFFFE-$2FFFFF: a.ips, b.ips", "bytes $300000-$300001: a.ips, b.ips"}},
  };
  for (const Case& c : cases) {
    WriteFileBytes(dir.File("a.ips"), IpsPatch(withFillers(c.a, 0x2F0000)));
    WriteFileBytes(dir.File("b.ips"), IpsPatch(withFillers(c.b, 0x2F0020)));
    ConflictReport report = FindPatchConflicts(rom, {dir.File("a.ips"), dir.File("b.ips")});
    ASSERT_TRUE(report.ok) << report.error;
    EXPECT_EQ(LinesOf(report), c.lines) << c.lines.front();
  }
}

TEST(ConflictLine, NamesEachKindAsTheChangeReportDoes) {
  // Fills a Conflict by hand, so the wording is tested apart from the search. An index of -1 and
  // an empty name or field are left out of the line, and gameText puts the values in quotes.
  auto conflict = [](DifferenceKind kind, std::string table, int index, std::string name,
                     std::string field, bool gameText, std::vector<PatchValue> values) {
    Conflict c;
    c.kind = kind;
    c.table = std::move(table);
    c.index = index;
    c.name = std::move(name);
    c.field = std::move(field);
    c.gameText = gameText;
    c.values = std::move(values);
    return c;
  };
  struct Case {
    Conflict conflict;
    std::string line;
  };
  const Case cases[] = {
      {conflict(DifferenceKind::Field, "enemy", 5, "Crow", "name", true,
                {{"a.ips", "Cow"}, {"b.bps", "Owl"}}),
       "enemy 5 \"Crow\": name: a.ips \"Cow\", b.bps \"Owl\""},
      {conflict(DifferenceKind::Field, "psi", 3, "", "", true,
                {{"a.ips", "Boom"}, {"b.ips", "Bang"}}),
       "psi 3: a.ips \"Boom\", b.ips \"Bang\""},
      {conflict(DifferenceKind::Sprite, "sprite", 17, "", "picture", false,
                {{"a.ips", "$1A2B3C4D"}, {"b.ips", "$00000001"}}),
       "sprite 17: picture: a.ips $1A2B3C4D, b.ips $00000001"},
      {conflict(DifferenceKind::Checksum, "checksum", -1, "", "", false,
                {{"a.ips", "$1234"}, {"b.ips", "$5678"}}),
       "checksum: a.ips $1234, b.ips $5678"},
  };
  for (const Case& c : cases) EXPECT_EQ(ConflictLine(c.conflict), c.line);
  EXPECT_EQ(ConflictCountText(1), "1 conflict");
}

// Only the names that clash keep the path they were given with; b.bps is shortened although others
// in the list are not.
TEST(PatchNames, AreFileNamesUnlessTwoAreAlike) {
  EXPECT_EQ(PatchNames({"x/a.ips", "y/b.bps", "z/a.ips"}),
            (std::vector<std::string>{"x/a.ips", "b.bps", "z/a.ips"}));
}

}  // namespace
}  // namespace tobrel
