/*
 * Runs the diff command on pairs of image files and checks its exit code and its report, as text
 * and as JSON. Exit code 0 stands for equal images, 1 for differences and 2 for trouble, so a
 * script can tell them apart. The small reports are spelled out in full; the large one is compared
 * with the report built from DiffRomFiles, which keeps the whole list in memory. Reported
 * addresses count from the start of the cartridge data, 512 bytes below the offsets in the
 * fixture's headered files.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cli_test_support.h"
#include "core/diff/rom_diff.h"

namespace tobrel::cli::testing {
namespace {

using tobrel::testing::RomFixture;
using tobrel::testing::TempDir;

// Each test compares against m_unedited, the fixture image written with its copier header.
class DiffCommand : public ::testing::Test {
 protected:
  void SetUp() override { m_unedited = FixtureRom().WriteTo(m_dir.File("unedited.smc")); }

  // The fixture image with enemy 3 renamed and given more HP, and two changed bytes
  // outside every table (file offsets 0x2F0000 and 0x2F0004).
  std::string Edited() {
    RomFixture rom = FixtureRom();
    // The C++ literal holds one backslash. The report escapes it, so the expected text shows two,
    // which the tests write as four.
    rom.PutGameString(EnemyAt(3) + 1, "Star\\man", kEnemyNameWidth)
        .Put16(EnemyAt(3) + 33, 900)
        .Put8(0x2F0000, 1)
        .Put8(0x2F0004, 2);
    return rom.WriteTo(m_dir.File("edited.smc"));
  }

  TempDir m_dir;
  std::string m_unedited;
};

TEST_F(DiffCommand, PrintsOneLinePerDifferenceAndTheCount) {
  // The edited image comes first, but the arrows in the report run from the unedited value to the
  // edited one.
  CliResult result = RunCliArgs({"diff", Edited(), m_unedited});
  EXPECT_EQ(result.code, 1) << result.err;
  // The two changed bytes lie four apart and share one line, whose count leaves out the equal
  // bytes between them. File offset 0x2F0000 less the 0x200 bytes of header gives $2EFE00. The
  // total counts lines, not bytes: name, hp and one stretch.
  EXPECT_EQ(result.out,
            "enemy 3 \"Star\\\\man\": name \"Starman Jr\" -> \"Star\\\\man\"\n"
            "enemy 3 \"Star\\\\man\": hp 1234 -> 900\n"
            "bytes $2EFE00-$2EFE04: 2 differ\n"
            "3 differences\n");
  EXPECT_EQ(result.err, "");
}

TEST_F(DiffCommand, EqualImagesExitWithZero) {
  std::string copy = FixtureRom().WriteTo(m_dir.File("copy.smc"));
  CliResult result = RunCliArgs({"diff", copy, m_unedited});
  EXPECT_EQ(result.code, 0) << result.err;
  EXPECT_EQ(result.out, "no differences\n");
  result = RunCliArgs({"diff", "--json", copy, m_unedited});
  EXPECT_EQ(result.code, 0) << result.err;
  EXPECT_EQ(nlohmann::json::parse(result.out), nlohmann::json::parse(R"({"differences": []})"));
}

TEST_F(DiffCommand, JsonGivesTheSameDifferencesAsOneDocument) {
  CliResult result = RunCliArgs({"diff", Edited(), m_unedited, "--json"});
  EXPECT_EQ(result.code, 1) << result.err;
  // JSON carries the texts in the same escaped form as the text report, so the parsed name still
  // has two backslashes. The addresses are numbers: 3079680 is 0x2EFE00.
  EXPECT_EQ(nlohmann::json::parse(result.out), nlohmann::json::parse(R"({"differences": [
      {"table": "enemy", "index": 3, "name": "Star\\\\man", "field": "name",
       "old": "Starman Jr", "new": "Star\\\\man"},
      {"table": "enemy", "index": 3, "name": "Star\\\\man", "field": "hp",
       "old": "1234", "new": "900"},
      {"table": "bytes", "start": 3079680, "end": 3079684, "count": 2}]})"));
}

// A report far larger than the command's output buffer, written as it is found: the
// same text as the report kept whole, and JSON exactly as a document dumped at once.
TEST_F(DiffCommand, LongReportsAreWrittenWholeAsTheyAreFound) {
  RomFixture rom = FixtureRom();
  rom.Put16(EnemyAt(3) + 33, 900);
  // Lines of bytes 40 apart over the free space; a stretch longer than the piece of a
  // file read at once, changed whole; a byte in every 16 (15 equal bytes apart: one
  // line) and then in every 17 (a line each); and an image cut short.
  for (std::uint32_t at = 0x200000; at < 0x260000; at += 40) rom.Bytes()[at] ^= 0x5A;
  // 0x20000 bytes in a row, which must come out as one line of 131072 even though they are read in
  // several pieces.
  for (std::uint32_t at = 0x270000; at < 0x290000; ++at) rom.Bytes()[at] ^= 0xA5;
  // From 0x290010 to 0x29FFF0 in steps of 16 makes 4095 changed bytes. The 16 equal bytes before
  // the first one keep this line apart from the stretch above.
  for (std::uint32_t at = 0x290010; at < 0x2A0000; at += 16) rom.Bytes()[at] ^= 0x01;
  for (std::uint32_t at = 0x2A0010; at < 0x2B0000; at += 17) rom.Bytes()[at] ^= 0x01;
  // Cuts the end off the edited image, so the last difference is a part that just the unedited one
  // has.
  rom.Bytes().resize(rom.Bytes().size() - 100);
  const std::string edited = rom.WriteTo(m_dir.File("edited.smc"));
  const RomDiff whole = DiffRomFiles(edited, m_unedited);
  ASSERT_TRUE(whole.ok) << whole.error;
  ASSERT_GT(whole.differences.size(), 5000u);

  CliResult text = RunCliArgs({"diff", edited, m_unedited});
  EXPECT_EQ(text.code, 1) << text.err;
  EXPECT_EQ(text.out, DiffReportText(whole.differences));
  EXPECT_NE(text.out.find("\nbytes $26FE00-$28FDFF: 131072 differ\n"
                          "bytes $28FE10-$29FDF0: 4095 differ\n"
                          "bytes $29FE10-$29FE10: 1 differ\n"),
            std::string::npos);

  CliResult json = RunCliArgs({"diff", "--json", edited, m_unedited});
  EXPECT_EQ(json.code, 1) << json.err;
  const nlohmann::ordered_json document = nlohmann::ordered_json::parse(json.out);
  // Comparing the raw text needs ordered_json, which keeps the keys in the order they were read;
  // plain json would sort them before dumping.
  EXPECT_EQ(json.out, document.dump(2) + "\n");
  ASSERT_EQ(document["differences"].size(), whole.differences.size());
  EXPECT_EQ(document["differences"][0]["field"], "hp");
  // The first changed byte, 0x200000 in the file, is 2096640 once the header's 512 bytes are taken
  // off.
  EXPECT_EQ(document["differences"][1],
            nlohmann::ordered_json::parse(
                R"({"table": "bytes", "start": 2096640, "end": 2096640, "count": 1})"));
  EXPECT_EQ(document["differences"].back()["onlyIn"], "UNEDITED");
}

TEST_F(DiffCommand, AHeaderlessImageComparesByItsCartridgeData) {
  const RomFixture headered = FixtureRom();
  // Drops the 512-byte copier header, leaving the same cartridge data.
  tobrel::testing::WriteFileBytes(m_dir.File("headerless.sfc"),
                                  {headered.Bytes().begin() + 512, headered.Bytes().end()});
  CliResult same = RunCliArgs({"diff", m_dir.File("headerless.sfc"), m_unedited});
  EXPECT_EQ(same.code, 0) << same.err;
  EXPECT_EQ(same.out, "no differences\n");
  CliResult edited = RunCliArgs({"diff", m_dir.File("headerless.sfc"), Edited()});
  EXPECT_EQ(edited.code, 1) << edited.err;
  // Edited() wrote edited.smc for the command above, so the file is there for this second
  // comparison.
  EXPECT_EQ(edited.out,
            DiffReportText(
                DiffRomFiles(m_dir.File("headerless.sfc"), m_dir.File("edited.smc")).differences));
  EXPECT_NE(edited.out.find("bytes $2EFE00-$2EFE04: 2 differ"), std::string::npos);
}

TEST_F(DiffCommand, TroubleExitsWithTwo) {
  std::string other = RomFixture().Title("SOMETHING ELSE ").WriteTo(m_dir.File("other.smc"));
  struct Trouble {
    std::vector<std::string> args;
    std::string err;
  };
  // A file that isn't there, an image with another title and a missing argument. In all three the
  // output stays empty and the message goes to the error stream.
  for (const Trouble& t : std::vector<Trouble>{
           {{"diff", m_dir.File("gone.smc"), m_unedited},
            "tobrel-cli: " + m_dir.File("gone.smc") + ": No such file or directory\n"},
           {{"diff", m_unedited, other}, "tobrel-cli: " + other + ": not an EarthBound image\n"},
           {{"diff", m_unedited}, "tobrel-cli: diff expects EDITED UNEDITED\n"},
       }) {
    CliResult result = RunCliArgs(t.args);
    EXPECT_EQ(result.code, 2) << t.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, t.err);
  }
}

}  // namespace
}  // namespace tobrel::cli::testing
