// diff ROM PATCH and conflicts: what patches change, applied in memory.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cli_test_support.h"
#include "core/patch/bps_format.h"
#include "support/patch_builders.h"

namespace tobrel::cli::testing {
namespace {

using tobrel::testing::BpsPatchBetween;
using tobrel::testing::CrcOf;
using tobrel::testing::IpsPatch;
using tobrel::testing::RomFixture;
using tobrel::testing::TempDir;
using tobrel::testing::TextBytes;
using tobrel::testing::WriteFileBytes;

using Bytes = std::vector<std::uint8_t>;

// The low byte comes first, as the ROM stores its numbers: 999 is 0x03E7 and gives E7 03.
Bytes Le16(std::uint16_t value) {
  return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
}

// The fixture ROM and three patches for it:
// - a.ips: enemy 3's HP 999, and 16 bytes 0x11 at file offset 0x2F0000;
// - b.bps: enemy 3's HP 1200 and item 88's cost 40;
// - c.ips: item 88's cost 40 too, and 16 bytes 0x22 at 0x2F0008, half over a.ips's.
class PatchReport : public ::testing::Test {
 protected:
  void SetUp() override {
    m_rom = FixtureRom().WriteTo(m_dir.File("rom.smc"));
    // IPS offsets count from the start of the file, header included. The HP field takes two bytes
    // from byte 33 of the enemy's entry.
    WriteFileBytes(A(), IpsPatch({{EnemyAt(3) + 33, Le16(999)}, {0x2F0000, Bytes(16, 0x11)}}));
    RomFixture edited = FixtureRom();
    edited.Put16(EnemyAt(3) + 33, 1200).Put16(ItemAt(88) + kItemCostField, 40);
    // A BPS patch is built from two whole images, so the edits are made on a copy of the fixture
    // first.
    WriteFileBytes(B(), BpsPatchBetween(FixtureRom().Bytes(), edited.Bytes()));
    WriteFileBytes(
        C(), IpsPatch({{ItemAt(88) + kItemCostField, Le16(40)}, {0x2F0008, Bytes(16, 0x22)}}));
    // A valid IPS patch without records, for the cases where a patch changes nothing.
    WriteFileBytes(Empty(), TextBytes("PATCHEOF"));
  }

  std::string A() const { return m_dir.File("a.ips"); }
  std::string B() const { return m_dir.File("b.bps"); }
  std::string C() const { return m_dir.File("c.ips"); }
  std::string Empty() const { return m_dir.File("empty.ips"); }
  // A BPS patch made for another image.
  std::string ForAnotherRom() {
    // The base image differs from the fixture in one byte, so the checksum of the source that the
    // patch carries doesn't match m_rom.
    RomFixture other = FixtureRom();
    other.Put8(0x2F0000, 9);
    RomFixture edited = other;
    edited.Put8(0x2F0001, 9);
    WriteFileBytes(m_dir.File("other.bps"), BpsPatchBetween(other.Bytes(), edited.Bytes()));
    return m_dir.File("other.bps");
  }

  TempDir m_dir;
  std::string m_rom;
};

// Applies each patch to a file and compares that file with the ROM, then gives `diff` the patch
// directly. Output and exit code must agree, both as text and as JSON.
TEST_F(PatchReport, DiffWithAPatchPrintsWhatDiffOfTheResultPrints) {
  // The same image without its copier header, and a patch made from it.
  const Bytes headered = FixtureRom().Bytes();
  Bytes bare(headered.begin() + 512, headered.end());
  Bytes bareEdited = bare;
  bareEdited[0x100] = 0x42;
  // Made from headerless images, so it fits m_rom only once the header is set aside. The message
  // about this must appear on the error stream and leave the report itself alone.
  WriteFileBytes(m_dir.File("bare.bps"), BpsPatchBetween(bare, bareEdited));
  const std::string kept =
      "tobrel-cli: Applied to the ROM without its 512-byte copier header; the header was kept.\n";
  struct Case {
    std::string patch;
    const char* apply;
    std::string err;
  };
  for (const Case& c : std::vector<Case>{{A(), "apply-ips", ""},
                                         {B(), "apply-bps", ""},
                                         {Empty(), "apply-ips", ""},
                                         {m_dir.File("bare.bps"), "apply-bps", kept}}) {
    for (bool json : {false, true}) {
      SCOPED_TRACE(c.patch + (json ? " --json" : ""));
      std::string result = m_dir.File("result.smc");
      ASSERT_EQ(RunCliArgs({c.apply, m_rom, c.patch, "--output", result}).code, 0);
      // With two ROMs the changed one comes first and the original second, whereas with a patch
      // the original comes first.
      std::vector<std::string> viaResult = {"diff", result, m_rom};
      std::vector<std::string> viaPatch = {"diff", m_rom, c.patch};
      if (json) {
        viaResult.push_back("--json");
        viaPatch.push_back("--json");
      }
      CliResult expected = RunCliArgs(viaResult);
      CliResult got = RunCliArgs(viaPatch);
      EXPECT_EQ(got.code, expected.code);
      EXPECT_EQ(got.out, expected.out);
      EXPECT_EQ(got.err, c.err);
    }
  }

  CliResult a = RunCliArgs({"diff", m_rom, A()});
  EXPECT_EQ(a.code, 1);
  // Byte ranges are given as cartridge offsets: file offset 0x2F0000 less the 512 of the header is
  // $2EFE00. A field counts as one difference and so does a whole range.
  EXPECT_EQ(a.out,
            "enemy 3 \"Starman Jr\": hp 1234 -> 999\n"
            "bytes $2EFE00-$2EFE0F: 16 differ\n"
            "2 differences\n");
  CliResult none = RunCliArgs({"diff", m_rom, Empty()});
  // The exit code follows the result: 1 when something differs, 0 when nothing does.
  EXPECT_EQ(none.code, 0);
  EXPECT_EQ(none.out, "no differences\n");
}

TEST_F(PatchReport, ConflictsListsWhatMoreThanOnePatchChanges) {
  // a.ips covers 0x2F0000 to 0x2F000F and c.ips 0x2F0008 to 0x2F0017, so they share eight bytes,
  // $2EFE08 to $2EFE0F without the header. The cost that two patches set alike is listed but not
  // counted, which leaves 2 conflicts.
  const std::string report =
      "enemy 3 \"Starman Jr\": hp: a.ips 999, b.bps 1200\n"
      "item 88 \"Cookie\": cost: b.bps 40, c.ips 40 (same value)\n"
      "bytes $2EFE08-$2EFE0F: a.ips, c.ips\n"
      "2 conflicts\n";
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string out;
  };
  // The second case lists a shared value and still exits with 0, because only differing values
  // make a conflict. Patches are named without their folder.
  const Case cases[] = {
      {{"conflicts", m_rom, A(), B(), C()}, 1, report},
      {{"conflicts", m_rom, B(), C()},
       0,
       "item 88 \"Cookie\": cost: b.bps 40, c.ips 40 (same value)\nno conflicts\n"},
      {{"conflicts", m_rom, A(), Empty()}, 0, "no conflicts\n"},
      {{"conflicts", m_rom, A(), C()}, 1, "bytes $2EFE08-$2EFE0F: a.ips, c.ips\n1 conflict\n"},
  };
  for (const Case& c : cases) {
    CliResult result = RunCliArgs(c.args);
    EXPECT_EQ(result.code, c.code) << result.err;
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, "");
  }

  CliResult json = RunCliArgs({"conflicts", "--json", m_rom, A(), B(), C()});
  EXPECT_EQ(json.code, 1) << json.err;
  // Both sides are parsed, so spacing and the order of keys don't matter. The offsets are decimal
  // here, 3079688 being 0x2EFE08, and the byte values are hex, 16 digits for the eight shared
  // bytes. "count" leaves out the entry whose sameValue is true.
  EXPECT_EQ(nlohmann::json::parse(json.out), nlohmann::json::parse(R"({"conflicts": [
      {"table": "enemy", "index": 3, "name": "Starman Jr", "field": "hp",
       "patches": [{"patch": "a.ips", "value": "999"}, {"patch": "b.bps", "value": "1200"}],
       "sameValue": false},
      {"table": "item", "index": 88, "name": "Cookie", "field": "cost",
       "patches": [{"patch": "b.bps", "value": "40"}, {"patch": "c.ips", "value": "40"}],
       "sameValue": true},
      {"table": "bytes", "start": 3079688, "end": 3079695,
       "patches": [{"patch": "a.ips", "value": "1111111111111111"},
                   {"patch": "c.ips", "value": "2222222222222222"}],
       "sameValue": false}],
      "count": 2})"));
  // --json is given last here and directly after the command above, so either place must work.
  CliResult none = RunCliArgs({"conflicts", m_rom, A(), Empty(), "--json"});
  EXPECT_EQ(none.code, 0) << none.err;
  EXPECT_EQ(nlohmann::json::parse(none.out),
            nlohmann::json::parse(R"({"conflicts": [], "count": 0})"));
}

TEST_F(PatchReport, TroubleExitsWithTwoAndPrintsNoReport) {
  std::string notEarthBound = RomFixture().Title("SOMETHING ELSE ").WriteTo(m_dir.File("x.smc"));
  std::string otherBps = ForAnotherRom();
  RomFixture other = FixtureRom();
  // Must be the same change as in ForAnotherRom, as the expected message quotes the checksum of
  // that base image.
  other.Put8(0x2F0000, 9);
  const std::string wrongRom = "This patch was made for a different ROM (CRC32 " +
                               CrcText(CrcOf(other.Bytes())) + "); this one is " +
                               CrcText(CrcOf(FixtureRom().Bytes())) + ".";
  // Only the signature, so reading it fails at the absent end marker.
  WriteFileBytes(m_dir.File("cut.ips"), TextBytes("PATCH"));
  struct Trouble {
    std::vector<std::string> args;
    std::string err;
  };
  // `conflicts` takes several patches, so its message for the wrong ROM also names the patch at
  // fault, while `diff` gives the reason alone. Passing the ROM itself as a patch shows that the
  // kind of file is checked.
  const Trouble cases[] = {
      {{"diff", m_rom, otherBps}, "tobrel-cli: " + wrongRom + "\n"},
      {{"diff", m_rom, m_dir.File("cut.ips")},
       "tobrel-cli: \"" + m_dir.File("cut.ips") +
           "\" is not a valid IPS patch: it has no \"EOF\" marker.\n"},
      {{"diff", notEarthBound, A()},
       "tobrel-cli: " + notEarthBound + ": not an EarthBound image\n"},
      {{"conflicts", m_rom, A()}, "tobrel-cli: conflicts expects ROM PATCH PATCH...\n"},
      {{"conflicts", m_rom, A(), m_dir.File("gone.ips")},
       "tobrel-cli: Could not read the patch \"" + m_dir.File("gone.ips") +
           "\": No such file or directory\n"},
      {{"conflicts", m_rom, A(), m_rom},
       "tobrel-cli: \"" + m_rom + "\" is neither an IPS nor a BPS patch.\n"},
      {{"conflicts", m_rom, A(), otherBps}, "tobrel-cli: " + otherBps + ": " + wrongRom + "\n"},
      {{"conflicts", notEarthBound, A(), B()},
       "tobrel-cli: " + notEarthBound + ": not an EarthBound image\n"},
  };
  for (const Trouble& t : cases) {
    CliResult result = RunCliArgs(t.args);
    // 2 keeps trouble apart from the 1 that means differences or conflicts were found.
    EXPECT_EQ(result.code, 2) << t.err;
    // Even when the first patch is good, nothing of the report may be printed before the trouble
    // with a later one is known.
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, t.err);
  }
}

}  // namespace
}  // namespace tobrel::cli::testing
