// show/set store, export/import stores, dump stores, and stores in diff and conflicts.
#include <gtest/gtest.h>

#include <fstream>

#include "cli_test_support.h"
#include "core/stores/store_table.h"
#include "core/text/csv.h"
#include "support/patch_builders.h"

namespace tobrel::cli::testing {
namespace {

using tobrel::testing::IpsPatch;
using tobrel::testing::ReadFileBytes;
using tobrel::testing::RomFixture;
using tobrel::testing::TempDir;
using tobrel::testing::WriteFileBytes;

using Bytes = std::vector<std::uint8_t>;

// A store is 7 bytes, one item number per slot, so store 5 starts 35 bytes into the table. Slot n
// is at offset n - 1: the test ROM's Cookie in slot 3 is at StoreAt(5) + 2.
inline std::uint32_t StoreAt(int store) { return kStoreTableOffset + 7 * static_cast<std::uint32_t>(store); }

// Takes the file's bytes as they are, without translating line ends, so a CR LF stays visible to
// the CSV reader.
std::string ReadText(const std::string& path) {
  const Bytes bytes = ReadFileBytes(path);
  return {bytes.begin(), bytes.end()};
}

// The fixture image (item 88 "Cookie", item 89 "Cookie Jar", item 5 "Bat") whose store 5
// sells Cookie in slot 3 and Bat in slot 5, and store 65 the item number 255 (no item).
RomFixture StoreRom() {
  RomFixture rom = FixtureRom();
  rom.Put8(StoreAt(5) + 2, 88).Put8(StoreAt(5) + 4, 5).Put8(StoreAt(65), 255);
  return rom;
}

// Each test works on its own copy of the ROM, written anew by SetUp, so edits made by one don't
// reach the next.
class StoreCommands : public ::testing::Test {
 protected:
  void SetUp() override { m_rom = StoreRom().WriteTo(m_dir.File("eb.smc")); }

  // Reads the file again on every call, so it shows what the last command left on disk.
  Bytes StoreBytes(int store) const {
    const Bytes bytes = ReadFileBytes(m_rom);
    return {bytes.begin() + StoreAt(store), bytes.begin() + StoreAt(store) + 7};
  }

  TempDir m_dir;
  std::string m_rom;
};

TEST_F(StoreCommands, ShowPrintsOneLinePerSlotAndSetWritesThem) {
  CliResult shown = RunCliArgs({"show", "store", m_rom, "5"});
  ASSERT_EQ(shown.code, 0) << shown.err;
  EXPECT_EQ(shown.out, "item1: 0\nitem2: 0\nitem3: 88\nitem4: 0\nitem5: 5\nitem6: 0\nitem7: 0\n");

  // The slots may be named in any order, and 253 is the highest number allowed. Slots not named
  // keep their value, and the output is the whole store after the change.
  CliResult set = RunCliArgs({"set", "store", m_rom, "5", "item3=12", "item7=253", "item5=0"});
  ASSERT_EQ(set.code, 0) << set.err;
  EXPECT_EQ(StoreBytes(5), (Bytes{0, 0, 12, 0, 0, 0, 253}));
  EXPECT_EQ(set.out, "item1: 0\nitem2: 0\nitem3: 12\nitem4: 0\nitem5: 0\nitem6: 0\nitem7: 253\n");
  EXPECT_EQ(set.err, "");
}

TEST_F(StoreCommands, BadStoresKeysAndItemNumbersAreUsageErrorsThatWriteNothing) {
  const Bytes before = ReadFileBytes(m_rom);
  // Several cases lie just past a limit: the last store is 65, the last slot is 7 and the highest
  // item number is 253. The second case gives show an assignment, which it doesn't take.
  const std::vector<std::vector<std::string>> bad = {
      {"show", "store", m_rom, "66"},
      {"show", "store", m_rom, "5", "item1=3"},
      {"set", "store", m_rom, "5", "item8=3"},
      {"set", "store", m_rom, "5", "item1=254"},
      {"set", "store", m_rom, "5", "item1=-1"},
      {"set", "store", m_rom, "5", "item1=cookie"},
      {"set", "store", m_rom, "x", "item1=3"},
  };
  for (const std::vector<std::string>& args : bad) {
    CliResult result = RunCliArgs(args);
    EXPECT_EQ(result.code, 2) << args.back() << "\n" << result.err;
    EXPECT_EQ(result.err.rfind("tobrel-cli: ", 0), 0u) << result.err;
    EXPECT_EQ(result.out, "");
  }
  EXPECT_EQ(RunCliArgs({"set", "store", m_rom, "5", "item1=254"}).err,
            "tobrel-cli: item1 (an item number) must be a number from 0 to 253, not \"254\"\n");
  EXPECT_EQ(ReadFileBytes(m_rom), before);
}

TEST_F(StoreCommands, CsvRoundTripAndStrictImport) {
  if (!CanReadCsv()) GTEST_SKIP() << kNoCsvReader;
  const std::string out = m_dir.File("stores.csv");
  ASSERT_EQ(RunCliArgs({"export", "stores", m_rom, out}).code, 0);
  const std::string csv = ReadText(out);
  const CsvReadResult rows = ReadCsv(csv);
  // A header row and 66 stores. Row 0 is the header, so store n is row n + 1, and field 0 is the
  // index, so slot n is field n.
  ASSERT_EQ(rows.rows.size(), 67u);
  EXPECT_EQ(rows.rows[0].fields,
            (std::vector<std::string>{"index", "item1", "item2", "item3", "item4", "item5", "item6", "item7"}));
  EXPECT_EQ(rows.rows[6].fields, (std::vector<std::string>{"5", "0", "0", "88", "0", "5", "0", "0"}));
  EXPECT_EQ(rows.rows[66].fields[1], "255");

  // Imported as exported, nothing changes: the 255 no item has is kept, not refused.
  const Bytes before = ReadFileBytes(m_rom);
  CliResult same = RunCliArgs({"import", "stores", m_rom, out});
  ASSERT_EQ(same.code, 0) << same.err;
  EXPECT_EQ(same.out, "0 records changed\n");
  EXPECT_EQ(ReadFileBytes(m_rom), before);

  const std::string in = m_dir.File("in.csv");
  // The columns may come in any order and some may be left out; slots without a column keep their
  // value, as item5 of store 5 does below. "089" is read as 89. The stream is a temporary, so the
  // file is flushed and closed before the command reads it.
  std::ofstream(in, std::ios::binary) << "item3,index,item1\r\n0,5,089\r\n7,9,0\r\n";
  CliResult changed = RunCliArgs({"import", "stores", m_rom, in});
  ASSERT_EQ(changed.code, 0) << changed.err;
  // Records are counted, not slots: store 5 changes in two slots but counts once.
  EXPECT_EQ(changed.out, "2 records changed\n");
  EXPECT_EQ(StoreBytes(5), (Bytes{89, 0, 0, 0, 5, 0, 0}));
  EXPECT_EQ(StoreBytes(9), (Bytes{0, 0, 7, 0, 0, 0, 0}));

  // The round trip: what was exported, imported into the original, gives the edited image.
  const std::string edited = m_dir.File("edited.csv");
  ASSERT_EQ(RunCliArgs({"export", "stores", m_rom, edited}).code, 0);
  // A second ROM as it was before the edits. Importing the edited table must bring it to the same
  // bytes as m_rom, including store 65's 255.
  const std::string original = StoreRom().WriteTo(m_dir.File("original.smc"));
  ASSERT_EQ(RunCliArgs({"import", "stores", original, edited}).code, 0);
  EXPECT_EQ(ReadFileBytes(original), ReadFileBytes(m_rom));

  const Bytes now = ReadFileBytes(m_rom);
  // Each text is refused as a whole, with the line and column named. The quoted "1,0" is one field
  // with a comma in it, so it fails as a number and not as an extra column.
  for (const auto& [text, error] : std::vector<std::pair<std::string, std::string>>{
           {"index,item1\r\n5,1000\r\n", "line 2, column item1: \"1000\" is not a whole number from 0 to 253"},
           {"index,item1\r\n5,\"1,0\"\r\n", "line 2, column item1: \"1,0\" is not a whole number from 0 to 253"},
           {"index,item8\r\n5,1\r\n", "line 1, column 2: unknown column \"item8\"; the columns are index, item1, "
                                      "item2, item3, item4, item5, item6, item7"},
           {"index,item1\r\n66,1\r\n", "line 2, column index: \"66\" is not a whole number from 0 to 65"},
       }) {
    std::ofstream(in, std::ios::binary) << text;
    CliResult refused = RunCliArgs({"import", "stores", m_rom, in});
    EXPECT_EQ(refused.code, 2) << text;
    EXPECT_NE(refused.err.find(error), std::string::npos) << refused.err;
  }
  EXPECT_EQ(ReadFileBytes(m_rom), now);
}

TEST_F(StoreCommands, DumpNamesEachStoresItemsOnOneLine) {
  const std::string out = m_dir.File("stores.txt");
  CliResult result = RunCliArgs({"dump", "stores", m_rom, out});
  ASSERT_EQ(result.code, 0) << result.err;
  const std::vector<std::string> lines = Lines(ReadText(out));
  // One line per store and no header. Empty slots are left out, so a store that sells nothing has
  // only its label, and a number no item has is printed in brackets.
  ASSERT_EQ(lines.size(), 66u);
  EXPECT_EQ(lines[0], "Store 0: ");
  EXPECT_EQ(lines[5], "Store 5: Cookie, Bat");
  EXPECT_EQ(lines[65], "Store 65: Unknown (255)");
  // Stores take no --order, so giving one is a usage error.
  EXPECT_EQ(RunCliArgs({"dump", "--order", "name", "stores", m_rom, out}).code, 2);
}

TEST_F(StoreCommands, DiffAndConflictsNameStoreFieldsAsTheyNameEnemyFields) {
  const std::string unedited = StoreRom().WriteTo(m_dir.File("unedited.smc"));
  ASSERT_EQ(RunCliArgs({"set", "store", m_rom, "5", "item3=0"}).code, 0);
  CliResult diff = RunCliArgs({"diff", m_rom, unedited});
  EXPECT_EQ(diff.code, 1) << diff.err;
  // The old value comes from the ROM named second and the new one from the ROM named first:
  // `unedited` still has 88, m_rom has 0. Exit code 1 here means that differences were found.
  EXPECT_EQ(diff.out, "store 5 \"Store 5\": item3 88 -> 0\n1 difference\n");

  WriteFileBytes(m_dir.File("a.ips"), IpsPatch({{StoreAt(5) + 2, Bytes{12}}}));
  // Both patches set slot 3 of store 5, to 12 and 13. Store 6 is changed by b.ips alone, so it is
  // no conflict and the count stays at 1.
  WriteFileBytes(m_dir.File("b.ips"), IpsPatch({{StoreAt(5) + 2, Bytes{13}}, {StoreAt(6), Bytes{1}}}));
  CliResult conflicts = RunCliArgs({"conflicts", unedited, m_dir.File("a.ips"), m_dir.File("b.ips")});
  EXPECT_EQ(conflicts.code, 1) << conflicts.err;
  EXPECT_EQ(conflicts.out, "store 5 \"Store 5\": item3: a.ips 12, b.ips 13\n1 conflict\n");
}

}  // namespace
}  // namespace tobrel::cli::testing
