#include <gtest/gtest.h>

#include "cli_test_support.h"

namespace tobrel::cli::testing {
namespace {

using tobrel::testing::ReadFileText;
using tobrel::testing::TempDir;

// The first block of a report: the lines after the four-line header up to the first
// empty line.
std::vector<std::string> FirstBlock(const std::string& report) {
  std::vector<std::string> lines = Lines(report);
  std::vector<std::string> block;
  for (std::size_t i = 4; i < lines.size() && !lines[i].empty(); ++i) block.push_back(lines[i]);
  return block;
}

TEST(DumpCommand, WritesTheReportInTheChosenOrder) {
  TempDir dir;
  // "Bat" is the only item of type 1; all the others are of type 0.
  std::string rom = FixtureRom().Put8(ItemAt(5) + 25, 1).WriteTo(dir.File("eb.smc"));
  struct Case {
    std::vector<std::string> args;
    std::string firstLine;
    std::string secondLine;
    std::size_t lines;
  };
  const std::vector<Case> cases = {
      // By name, as at program start: "Big Star" comes first.
      {{"dump", "enemies", rom, dir.File("e.txt")}, "Enemy #:   7", "Name:      Big Star", 11504},
      {{"dump", "enemies", rom, dir.File("e.txt"), "--order", "rom"},
       "Enemy #:   0",
       "Name:      Foe 000",
       11504},
      // Game order starts with enemy 54.
      {{"dump", "enemies", rom, dir.File("e.txt"), "--order", "game"},
       "Enemy #:   54",
       "Name:      Foe 054",
       11504},
      {{"dump", "items", rom, dir.File("i.txt")}, "Item #:        5", "Name:          Bat", 3052},
      {{"dump", "items", rom, dir.File("i.txt"), "--order", "rom"},
       "Item #:        0",
       "Name:          Thing 000",
       3052},
      // By type, then by name: "Bat" goes last.
      {{"dump", "items", rom, dir.File("i.txt"), "--order", "type"},
       "Item #:        88",
       "Name:          Cookie",
       3052},
  };
  for (const Case& c : cases) {
    CliResult result = RunCliArgs(c.args);
    ASSERT_EQ(result.code, 0) << result.err;
    std::string report = ReadFileText(c.args[3]);
    std::vector<std::string> block = FirstBlock(report);
    ASSERT_GE(block.size(), 2u);
    EXPECT_EQ(block[0], c.firstLine);
    EXPECT_EQ(block[1], c.secondLine);
    EXPECT_EQ(Lines(report).size(), c.lines);
  }
}

TEST(DumpCommand, AReportThatCannotBeWrittenFails) {
  TempDir dir;
  std::string rom = FixtureRom().WriteTo(dir.File("eb.smc"));
  CliResult result = RunCliArgs({"dump", "items", rom, dir.File("no/folder/i.txt")});
  EXPECT_EQ(result.code, 1);
  EXPECT_NE(result.err.find("tobrel-cli: "), std::string::npos);
  EXPECT_NE(result.err.find("i.txt"), std::string::npos) << result.err;
}

TEST(FindCommand, ListsEveryHitInListOrderCaseSensitively) {
  TempDir dir;
  std::string rom = FixtureRom().WriteTo(dir.File("eb.smc"));

  CliResult byName = RunCliArgs({"find", "enemies", rom, "Star"});
  EXPECT_EQ(byName.code, 0);
  EXPECT_EQ(byName.out, "0\tBig Star - [7]\n229\tStarman Jr - [3]\n");

  CliResult inRomOrder = RunCliArgs({"find", "enemies", rom, "Star", "--order", "rom"});
  EXPECT_EQ(inRomOrder.out, "3\tStarman Jr - [3]\n7\tBig Star - [7]\n");

  CliResult items = RunCliArgs({"find", "items", rom, "Cookie"});
  EXPECT_EQ(items.code, 0);
  EXPECT_EQ(items.out, "1\tCookie - [88]\n2\tCookie Jar - [89]\n");

  // After "--" a text that looks like an option is searched for all the same.
  EXPECT_EQ(RunCliArgs({"find", "enemies", rom, "--", "-Star"}).code, 1);
  EXPECT_EQ(RunCliArgs({"find", "enemies", rom, "--", "-Star"}).err,
            "tobrel-cli: String not found\n");

  CliResult miss = RunCliArgs({"find", "items", rom, "cookie"});
  EXPECT_EQ(miss.code, 1);
  EXPECT_EQ(miss.out, "");
  EXPECT_EQ(miss.err, "tobrel-cli: String not found\n");
}

TEST(FindCommand, SearchesForTheFirst24CharactersAsTheSearchDialogKeepsThem) {
  TempDir dir;
  // A name that fills all 25 bytes of its field.
  tobrel::testing::RomFixture fixture = FixtureRom();
  fixture.PutGameString(EnemyAt(12) + 1, "Abcdefghijklmnopqrstuvwx!", kEnemyNameWidth);
  std::string rom = fixture.WriteTo(dir.File("eb.smc"));

  CliResult result =
      RunCliArgs({"find", "enemies", rom, "Abcdefghijklmnopqrstuvwx?", "--order", "rom"});
  EXPECT_EQ(result.code, 0) << result.err;
  EXPECT_EQ(result.out, "12\tAbcdefghijklmnopqrstuvwx! - [12]\n");
}

}  // namespace
}  // namespace tobrel::cli::testing
