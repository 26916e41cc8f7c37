// `set` with the widest values of every table writes only inside the field map.
#include <gtest/gtest.h>

#include "cli_test_support.h"
#include "support/field_map_support.h"

namespace tobrel::cli::testing {
namespace {

using tobrel::testing::ChangesOutsideMap;
using tobrel::testing::ReadFileBytes;
using tobrel::testing::TempDir;
using tobrel::testing::WidestAssignments;

// Puts the command, the table word, the ROM path and the index first, then one "key=value" per
// assignment. The failure messages below rely on that order when they print args[1] and args[3].
std::vector<std::string> SetArgs(std::string what, const std::string& rom, int index, const FieldAssignments& values) {
  std::vector<std::string> args = {"set", std::move(what), rom, std::to_string(index)};
  for (const auto& [key, value] : values) args.push_back(key + "=" + value);
  return args;
}

TEST(FieldMapCommands, SetWithTheWidestValuesWritesOnlyTheFieldsOfEveryTable) {
  TempDir dir;
  const std::string rom = dir.File("demo.smc");
  const std::vector<MappedBytes> map = tobrel::testing::WriteSentinelDemo(rom);
  ASSERT_FALSE(map.empty());
  // Taken before the first command and never refreshed, so each later comparison covers the writes
  // of all the cases run so far.
  const std::vector<std::uint8_t> sentinels = ReadFileBytes(rom);

  struct Case {
    std::vector<std::string> args;
  };
  const std::vector<Case> cases = {
      {SetArgs("enemy", rom, 229, WidestAssignments(CsvTable::Enemies, 229))},
      {SetArgs("enemy", rom, 0, WidestAssignments(CsvTable::Enemies, 0))},
      {SetArgs("item", rom, 253, WidestAssignments(CsvTable::Items, 253))},
      {SetArgs("store", rom, 65, WidestAssignments(CsvTable::Stores, 65))},
      {SetArgs("teleport", rom, 15, WidestAssignments(CsvTable::Teleports, 15))},
      {SetArgs("phone", rom, 4, WidestAssignments(CsvTable::Phone, 4))},
      {SetArgs("ailment", rom, 9, WidestAssignments(CsvTable::Ailments, 9))},
      // Texts longer than their fields: they are cut, never spilled.
      {{"set", "battlemenu", rom, "10", "text=" + std::string(30, 'W')}},
      {{"set", "battlemenu", rom, "9", "text=" + std::string(30, 'W')}},
      {{"set", "psi", rom, "15=" + std::string(30, 'W'), "0=" + std::string(30, 'W')}},
      {{"set", "phone", rom, "0", "name=" + std::string(30, 'W')}},
      {{"set", "enemy", rom, "5", "name=" + std::string(30, 'W')}},
      {{"set", "item", rom, "0", "name=" + std::string(30, 'W')}},
  };
  // The cases share one ROM and their writes pile up. The check after each names the first case
  // that strays, and ASSERT stops there because later cases would report the same bytes again.
  for (const Case& c : cases) {
    CliResult result = RunCliArgs(c.args);
    EXPECT_EQ(result.code, 0) << c.args[1] << " " << c.args[3] << ": " << result.err;
    const std::vector<std::uint32_t> outside = ChangesOutsideMap(map, sentinels, ReadFileBytes(rom));
    // front() is evaluated only when the assertion fails, and then the list has at least one
    // entry.
    ASSERT_TRUE(outside.empty()) << c.args[1] << " " << c.args[3] << " changed " << outside.front();
  }

  // Each value reads back as written.
  for (const auto& [what, table, index] : {std::tuple{"enemy", CsvTable::Enemies, 229},
                                           std::tuple{"item", CsvTable::Items, 253},
                                           std::tuple{"store", CsvTable::Stores, 65}}) {
    // The newline put in front lets the first line of the output match as well. Each pair is then
    // sought as a whole line, so a longer key with the same ending, or a longer value with the
    // same start, doesn't count.
    const std::string out = "\n" + RunCliArgs({"show", what, rom, std::to_string(index)}).out;
    // The widest values are worked out again here, so they must come out the same for the same
    // table and index. No later case set these three entries again.
    for (const auto& [key, value] : WidestAssignments(table, index)) {
      EXPECT_NE(out.find("\n" + key + ": " + value + "\n"), std::string::npos) << what << " " << key << "\n" << out;
    }
  }
}

}  // namespace
}  // namespace tobrel::cli::testing
