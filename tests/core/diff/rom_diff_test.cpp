/*
 * Compares an edited image with an unedited one and checks the differences as printed lines, with
 * the unedited value left of the arrow. Most tests write both fixtures to files for DiffRomFiles;
 * two load bytes into ComparableImage objects and call CompareImages, which also hands back the
 * exact runs of bytes that no named line covers. The last test feeds CompareImageFiles a sink that
 * gets each difference as it is found. Fixture edits use file offsets with the 512-byte header,
 * and the reported ranges are cartridge offsets without it.
 */
#include "core/diff/rom_diff.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/enemies/enemy_table.h"
#include "core/files/replacing_file.h"
#include "support/sprite_groups_fixture.h"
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

// A file offset, two bytes after that of the complement.
constexpr std::uint32_t kChecksumAt = kTitleOffset + 30;
// A file offset far from every table; its cartridge offset is 512 lower.
constexpr std::uint32_t kFreeAt = 0x2FF000;

// File offset of teleport record n, for use with the fixture's Put calls.
std::uint32_t TeleportAt(int n) { return kTeleportsOffset + kTeleportEntrySize * static_cast<std::uint32_t>(n); }
std::uint32_t PhoneAt(int n) { return kPhoneListOffset + kPhoneEntrySize * static_cast<std::uint32_t>(n); }

// The un-edited image: a few named records with known values.
RomFixture Unedited() {
  // Starts from an image with sprite groups, because the sprite cases below change bytes inside
  // its frames.
  RomFixture rom = testing::SpriteGroupsRom();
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

// One row of the edit table: a label for failure messages, the change to make to a fresh image,
// and the complete list of lines it must give.
struct EditCase {
  const char* what;
  std::function<void(RomFixture&)> edit;
  std::vector<std::string> lines;
};

// The printed form of the differences in the order they were reported, so a comparison also
// catches extra lines and a wrong order.
std::vector<std::string> LinesOf(const RomDiff& diff) {
  std::vector<std::string> lines;
  for (const Difference& d : diff.differences) lines.push_back(DifferenceLine(d));
  return lines;
}

// Takes the edited image first, as DiffRomFiles does. The two file names are fixed, so each call
// with the same directory overwrites the files of the call before.
RomDiff Compare(const RomFixture& edited, const RomFixture& unedited, const TempDir& dir) {
  return DiffRomFiles(edited.WriteTo(dir.File("edited.smc")),
                      unedited.WriteTo(dir.File("unedited.smc")));
}

TEST(RomDiff, EachEditGivesExactlyItsLine) {
  // The expected lists are complete, so an edit that also showed up as loose bytes would fail. IQ
  // comes before luck although its byte lies later, since fields follow the table's order. Store
  // slot 5 * 7 + 2 is the third of store 5, hence item3. Game text is stored 48 above its
  // character code, so the byte 48 + 1 is shown as \x01. Bytes that no field covers, such as byte
  // 86 of an enemy entry, fall to the bytes lines.
  const std::vector<EditCase> cases = {
      {"a number", [](RomFixture& r) { r.Put16(EnemyEntryAt(5) + 33, 900); },
       {"enemy 5 \"Spiteful Crow\": hp 20 -> 900"}},
      {"a two-byte defense", [](RomFixture& r) { r.Put16(EnemyEntryAt(5) + 58, 300); },
       {"enemy 5 \"Spiteful Crow\": defense 0 -> 300"}},
      {"luck and IQ at their own bytes", [](RomFixture& r) { r.Put8(EnemyEntryAt(5) + 62, 7).Put8(EnemyEntryAt(5) + 85, 9); },
       {"enemy 5 \"Spiteful Crow\": iq 0 -> 9", "enemy 5 \"Spiteful Crow\": luck 0 -> 7"}},
      {"a gender", [](RomFixture& r) { r.Put8(EnemyEntryAt(5) + 26, 2); },
       {"enemy 5 \"Spiteful Crow\": gender none -> 2"}},
      {"a store's slot, the store named by its number",
       [](RomFixture& r) { r.Put8(ItemEntryAt(254) + 5 * 7 + 2, 12); },
       {"store 5 \"Store 5\": item3 0 -> 12"}},
      {"the list after the last battle menu text",
       [](RomFixture& r) { r.Put8(kBattleMenuOffset + 10 * 16 + 12, 5); },
       {"bytes $04A08D-$04A08D: 1 differ"}},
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
      {"a sprite tile",
       [](RomFixture& r) { r.Bytes()[512 + testing::kFrameD.at + 40] ^= 0xFF; },
       {"sprite 1 frame 2: picture changed"}},
      {"a frame two groups share, by the lowest", [](RomFixture& r) { r.Bytes()[512 + testing::kFrameB.at] ^= 1; },
       {"sprite 0 frame 4: picture changed"}},
      {"the possession mark",
       [](RomFixture& r) { r.PutBytes(kPossessionMarkOffset, {'B', 'o', 'o', '!'}); },
       {"possession mark: added"}},
      {"the checksum", [](RomFixture& r) { r.Put16(kChecksumAt, 0x5678); },
       {"checksum: $1234 -> $5678"}},
      {"bytes outside the tables, less than 16 equal bytes apart",
       [](RomFixture& r) {
         // Bytes 6 to 9 stay equal, a gap of 4 that is too short to split the line. The range
         // therefore spans 16 bytes while the count gives the 12 that differ.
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
    // A new image for each case, so edits don't pile up from one to the next.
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
  // The edits are made in the reverse of table order, checksum first and enemy last, so the report
  // can't get its order from them.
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
  // Cuts the last 16 bytes, which are then reported as present in the unedited image alone:
  // $2FFFF0 up to its last byte, $2FFFFF. The mark is in the unedited image only, and so counts as
  // removed.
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
  // A count of one takes the singular.
  EXPECT_EQ(DifferenceCountText(1), "1 difference");
}

TEST(RomDiff, HeaderedAndHeaderlessCopiesCompareEqual) {
  TempDir dir;
  RomFixture headered = Unedited();
  headered.Put16(EnemyEntryAt(5) + 33, 900);
  // The same contents without the 512 header bytes, so each byte sits 512 lower in this file than
  // in the headered one.
  std::vector<std::uint8_t> bytes(headered.Bytes().begin() + 512, headered.Bytes().end());
  testing::WriteFileBytes(dir.File("headerless.sfc"), bytes);
  RomDiff same = DiffRomFiles(dir.File("headerless.sfc"), headered.WriteTo(dir.File("a.smc")));
  ASSERT_TRUE(same.ok) << same.error;
  EXPECT_TRUE(same.differences.empty());
  // The second comparison guards against a match for the wrong reason: with the headerless copy
  // against the unedited image, the one edit must still be found in its field.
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
  // The rows fail in different ways: a file that doesn't exist, a folder where a file is expected,
  // and a readable image of another game. The message starts with the path at fault, whether that
  // is the first argument or the second, and no differences may come with it.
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

// Differing bytes beside and inside a line's range: the line takes its own bytes, and
// the bytes either side of it make one run of the rest, however close they come.
TEST(RomDiff, BytesAroundAClaimedRangeJoinAcrossIt) {
  // Cartridge offsets of the header bytes around the checksum's four.
  constexpr std::uint64_t kBefore = kTitleOffset + 27 - 512;
  // The first byte after the checksum. Subtracting 512 turns the file offset into the cartridge
  // offset that the runs use.
  constexpr std::uint64_t kAfter = kTitleOffset + 32 - 512;
  // The lines join bytes across the checksum, while the runs are exact, each given as its start
  // and the offset just past its end.
  struct Case {
    const char* what;
    std::vector<std::uint32_t> changed;  // file offsets, beside kChecksumAt
    std::vector<std::string> lines;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> runs;
  };
  // In the first row the low checksum byte 34 becomes CB, giving $12CB, and single bytes at $FFDB
  // and $FFE1 remain. In the second, seven bytes in a row change: the four of complement and
  // checksum go to the checksum line, and three are left, one before them and two after. The range
  // printed for the rest still runs across the four, but its count leaves them out.
  const std::vector<Case> cases = {
      {"bytes a few apart",
       {kChecksumAt - 3, kChecksumAt, kChecksumAt + 3},
       {"checksum: $1234 -> $12CB", "bytes $00FFDB-$00FFE1: 2 differ"},
       {{kBefore, kBefore + 1}, {kAfter + 1, kAfter + 2}}},
      {"one run of bytes cut in three",
       {kChecksumAt - 3, kChecksumAt - 2, kChecksumAt - 1, kChecksumAt, kChecksumAt + 1,
        kChecksumAt + 2, kChecksumAt + 3},
       {"checksum: $1234 -> $EDCB", "bytes $00FFDB-$00FFE1: 3 differ"},
       {{kBefore, kBefore + 1}, {kAfter, kAfter + 2}}},
  };
  for (const Case& c : cases) {
    RomFixture edited = Unedited();
    // Flipping all bits makes the byte differ whatever it held.
    for (std::uint32_t at : c.changed) edited.Bytes()[at] ^= 0xFF;
    const RomFixture unedited = Unedited();
    ComparableImage editedImage;
    ComparableImage uneditedImage;
    std::string error;
    ASSERT_TRUE(editedImage.Load(edited.Bytes(), "edited.smc", error)) << error;
    ASSERT_TRUE(uneditedImage.Load(unedited.Bytes(), "unedited.smc", error)) << error;
    std::vector<ByteRange> otherBytes;
    // The third argument collects the runs that the named lines don't cover, before near ones are
    // joined for printing.
    RomDiff diff = CompareImages(editedImage, uneditedImage, &otherBytes);
    EXPECT_EQ(LinesOf(diff), c.lines) << c.what;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> runs;
    for (const ByteRange& run : otherBytes) runs.emplace_back(run.start, run.end);
    EXPECT_EQ(runs, c.runs) << c.what;
  }
}

// The bytes no other line names, over a stretch far from every table that runs to the
// end of the images, against a byte-by-byte reading of the same stretch: sparse and
// dense changes, long runs over many scanned blocks, and an edited image cut short in
// the middle of a run.
TEST(RomDiff, OtherBytesMatchAByteByByteReading) {
  // The images are equal below this offset, so the runs and lines found in the stretch must be all
  // there are.
  constexpr std::size_t kStretch = 0x2FC000;  // file offset
  struct Case {
    const char* what;
    unsigned oneIn;       // each byte of the stretch differs with odds 1 in this
    std::size_t cut = 0;  // bytes cut from the edited image's end
  };
  // With odds of 1 in 1 the remainder below is 0 for each byte, so the whole stretch is picked.
  // The cuts of 37, 64 and 100 bytes also move the end of the common part.
  const std::vector<Case> cases = {
      {"one byte in 300", 300}, {"one in 10", 10},          {"one in 2", 2},
      {"every byte", 1, 100},   {"one in 40, cut", 40, 37}, {"one in 3, cut", 3, 64},
  };
  const RomFixture unedited = Unedited();
  for (const Case& c : cases) {
    RomFixture edited = Unedited();
    // A fixed seed, set again for each case, gives the same bytes on each run, so a failure can be
    // repeated.
    std::uint32_t random = 12345;
    for (std::size_t at = kStretch; at < edited.Bytes().size(); ++at) {
      random = random * 1103515245u + 12345u;
      // Uses the upper bits, because the low bits of such a generator repeat after short periods.
      // The value XORed in lies between 1 and 255, never 0, so a picked byte really changes at
      // this step.
      if ((random >> 16) % c.oneIn == 0)
        edited.Bytes()[at] ^= static_cast<std::uint8_t>(1 + (random >> 8) % 255);
    }
    // A long run across many blocks, and one ending at the last byte both have.
    for (std::size_t at = kStretch + 0x1000; at < kStretch + 0x1000 + 700; ++at)
      edited.Bytes()[at] ^= 0x80;
    // The cut has to come before the last byte is changed; the other way round, the changed byte
    // would be cut off.
    edited.Bytes().resize(edited.Bytes().size() - c.cut);
    edited.Bytes().back() ^= 0x01;

    // The reading: exact runs, and lines joining runs less than 16 equal bytes apart.
    const std::vector<std::uint8_t>& a = edited.Bytes();
    // The expected runs are read from the finished bytes. Where two of the changes above cancel
    // out, the byte counts as equal here as well.
    const std::vector<std::uint8_t>& b = unedited.Bytes();
    std::vector<std::pair<std::uint64_t, std::uint64_t>> runs;
    for (std::size_t at = kStretch; at < a.size(); ++at) {
      if (a[at] == b[at]) continue;
      // Runs are half-open, so a differing byte whose offset equals the last run's end extends it;
      // any other starts a new run.
      if (!runs.empty() && runs.back().second == at - 512) {
        ++runs.back().second;
      } else {
        runs.emplace_back(at - 512, at - 512 + 1);
      }
    }
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < runs.size();) {
      std::uint64_t count = 0;
      std::size_t j = i;
      // Takes in run i without a test, then each following run that begins fewer than 16 bytes
      // after the one before it ends. Runs at 0-1 and 16-17 are 15 apart and join; one starting at
      // 33 is 16 from the last and begins the next line.
      for (; j < runs.size() && (j == i || runs[j].first - runs[j - 1].second < 16); ++j) {
        count += runs[j].second - runs[j].first;
      }
      char line[64];
      // The printed end is inclusive, hence one less than the run's end. The count adds up the
      // runs alone, without the equal bytes between them.
      std::snprintf(line, sizeof line, "bytes $%06llX-$%06llX: %llu differ",
                    static_cast<unsigned long long>(runs[i].first),
                    static_cast<unsigned long long>(runs[j - 1].second - 1),
                    static_cast<unsigned long long>(count));
      lines.push_back(line);
      i = j;
    }
    // The missing tail is a line of its own and never part of a run. With 37 bytes cut it reads
    // $2FFFDB-$2FFFFF.
    if (c.cut != 0) {
      char line[64];
      std::snprintf(line, sizeof line, "bytes $%06zX-$%06zX: only in UNEDITED", a.size() - 512,
                    b.size() - 512 - 1);
      lines.push_back(line);
    }

    ComparableImage editedImage;
    ComparableImage uneditedImage;
    std::string error;
    ASSERT_TRUE(editedImage.Load(a, "edited.smc", error)) << error;
    ASSERT_TRUE(uneditedImage.Load(b, "unedited.smc", error)) << error;
    std::vector<ByteRange> otherBytes;
    RomDiff diff = CompareImages(editedImage, uneditedImage, &otherBytes);
    std::vector<std::pair<std::uint64_t, std::uint64_t>> found;
    for (const ByteRange& run : otherBytes) found.emplace_back(run.start, run.end);
    // The runs are compared before joining and the lines after it, so a failure shows which of the
    // two steps went wrong.
    EXPECT_EQ(found, runs) << c.what;
    EXPECT_EQ(LinesOf(diff), lines) << c.what;
    std::string text;
    for (const std::string& line : lines) text += line + '\n';
    EXPECT_EQ(DiffReportText(diff.differences), text + DifferenceCountText(lines.size()) + '\n')
        << c.what;
  }
}

// Two files compared as they are read: one that changes under the comparison, cut short
// (a later read fails) or lengthened (every read succeeds), is named, and the lines
// found until then stand.
TEST(CompareImageFiles, AFileChangedWhileItIsComparedIsNamed) {
  // Changes the file it names when it is handed its first line.
  class ChangingSink final : public DifferenceSink {
   public:
    // Takes the path to change and the size to give it. The change waits for the first Add, so it
    // falls after reading has begun and before the comparison is over.
    ChangingSink(std::string path, std::uintmax_t size) : m_path(std::move(path)), m_size(size) {}
    void Add(const Difference& difference) override {
      // The line is stored only after this test, so the file is resized once and later differences
      // leave it alone.
      if (lines.empty()) std::filesystem::resize_file(m_path, m_size);
      lines.push_back(DifferenceLine(difference));
    }
    std::vector<std::string> lines;

   private:
    std::string m_path;
    std::uintmax_t m_size;
  };
  TempDir dir;
  RomFixture edited = Unedited();
  // The first edit supplies the line that sets off the change. The second lies near the end of the
  // image, beyond the 0x100000 bytes that the shorter size leaves.
  edited.Put16(EnemyEntryAt(5) + 33, 900).Put8(kFreeAt, 1);
  // The first size makes a later read fail. The second only adds 512 bytes, so the data already
  // there can still be read and the change has to be noticed by other means.
  for (std::uintmax_t size : {std::uintmax_t{0x100000}, std::uintmax_t{testing::kFixtureRomSize + 512}}) {
    const std::string editedPath = edited.WriteTo(dir.File("edited.smc"));
    // Written again in each round, since the round before has resized the file.
    const std::string uneditedPath = Unedited().WriteTo(dir.File("unedited.smc"));
    FileToRead editedFile;
    FileToRead uneditedFile;
    std::string error;
    ASSERT_TRUE(editedFile.Open(editedPath, kLargestComparedImage, error)) << error;
    ASSERT_TRUE(uneditedFile.Open(uneditedPath, kLargestComparedImage, error)) << error;
    ChangingSink sink(uneditedPath, size);
    // The sink changes the second file after both are open, and the error must name that one and
    // not the edited image.
    EXPECT_FALSE(CompareImageFiles(editedFile, editedPath, uneditedFile, uneditedPath, sink, error));
    EXPECT_EQ(error, uneditedPath + ": the file changed while it was read") << size;
    // The difference handed over before the trouble remains with the sink, although the comparison
    // as a whole reports failure.
    EXPECT_EQ(sink.lines.front(), "enemy 5 \"Spiteful Crow\": hp 20 -> 900") << size;
  }
}

}  // namespace
}  // namespace tobrel
