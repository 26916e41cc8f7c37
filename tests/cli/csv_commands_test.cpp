/*
 * Runs the export and import commands on a fixture ROM in a temporary directory and checks the
 * exit code, the printed text and the bytes of the image. CSV text, exported or written by hand,
 * goes through a file into `import`; the image is then compared with a snapshot, with a copy
 * changed by `set`, or with what `show` prints. The CsvCommands tests skip themselves in a build
 * that can't read CSV, and CsvImportCommand skips itself in one that can. The last test runs the
 * built program under strace and bounds its system calls.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "cli_test_support.h"
#include "support/sanitized_build.h"
#include "core/text/csv.h"

namespace tobrel::cli::testing {
namespace {

using tobrel::testing::ReadFileBytes;
using tobrel::testing::TempDir;

// Bytes become characters unchanged, so the "\r\n" line ends that the tests search for survive.
std::string ReadText(const std::string& path) {
  std::vector<std::uint8_t> bytes = ReadFileBytes(path);
  return {bytes.begin(), bytes.end()};
}

// Binary mode keeps "\r\n" as written. The stream is a temporary, so the file is flushed and
// closed before the next statement runs a command on it.
void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The rows of an exported file, split as a spreadsheet would.
std::vector<std::vector<std::string>> Rows(const std::string& csv) {
  // Row 0 is the header, so the record with index n sits at rows[n + 1]. This goes through
  // ReadCsv, so a test that calls it needs a build that can read CSV.
  std::vector<std::vector<std::string>> rows;
  for (const CsvRow& row : ReadCsv(csv).rows) rows.push_back(row.fields);
  return rows;
}

// The way back from Rows: CsvLine puts each row into CSV form again, so a test can change fields
// as plain strings and leave the quoting to it.
std::string Joined(const std::vector<std::vector<std::string>>& rows) {
  std::string text;
  for (const auto& row : rows) text += CsvLine(row);
  return text;
}

// A key that isn't in the header gives header.size(), one past the last field, so callers must
// pass a key that the exported header has.
std::size_t Column(const std::vector<std::string>& header, const std::string& key) {
  return static_cast<std::size_t>(std::find(header.begin(), header.end(), key) - header.begin());
}

// Gives each test its own directory and a fresh fixture image, so what one test imports can't
// reach another.
class CsvCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running, so the bodies may use Rows and Import
    // without asking again.
    if (!CanReadCsv()) GTEST_SKIP() << kNoCsvReader;
    m_rom = FixtureRom().WriteTo(m_dir.File("eb.smc"));
  }

  std::string Export(const std::string& table) {
    std::string out = m_dir.File(table + ".csv");
    CliResult result = RunCliArgs({"export", table, m_rom, out});
    // A failed export is recorded but doesn't stop the test here, since ASSERT can't be used in a
    // function that returns a value.
    EXPECT_EQ(result.code, 0) << result.err;
    return ReadText(out);
  }

  // Writes `csv` over the same in.csv on each call and imports it into m_rom. The result isn't
  // checked here, because some callers expect a refusal.
  CliResult Import(const std::string& table, const std::string& csv, bool dryRun = false) {
    std::string in = m_dir.File("in.csv");
    WriteText(in, csv);
    std::vector<std::string> args = {"import", table, m_rom, in};
    if (dryRun) args.push_back("--dry-run");
    return RunCliArgs(args);
  }

  TempDir m_dir;
  std::string m_rom;
};

TEST_F(CsvCommands, ExportWritesShowsKeysAndTextsOneRowPerRecordInIndexOrder) {
  std::string csv = Export("enemies");
  EXPECT_EQ(csv.substr(0, csv.find("\r\n")),
            "index,name,hp,pp,experience,money,speed,offense,defense,status,level,guts,iq,movement,item,"
            "itemFrequency,theFlag,palette,battleSprite,outsidePicture,missRate,deathSound,type,music,"
            "action1,action2,action3,action4,argument1,argument2,argument3,argument4,finalAction,"
            "actionOrder,maxCall,startText,deathText,luck,finalArgument,gender,runFlag,fireVulnerability,"
            "freezeVulnerability,flashVulnerability,paralysisVulnerability,hypnosisVulnerability,row,"
            "mirrorSuccess");
  auto rows = Rows(csv);
  // The header and the 230 enemies.
  ASSERT_EQ(rows.size(), 231u);
  for (int index = 0; index < 230; ++index) EXPECT_EQ(rows[static_cast<std::size_t>(index + 1)][0], std::to_string(index));

  // Enemy 3's values are the texts `show` prints, in its order.
  CliResult shown = RunCliArgs({"show", "enemy", m_rom, "3"});
  std::vector<std::string> lines = Lines(shown.out);
  // `show` prints no index line, so the row has one field more than there are lines, and line k
  // belongs to column k + 1.
  ASSERT_EQ(lines.size() + 1, rows[4].size());
  for (std::size_t k = 0; k < lines.size(); ++k) {
    EXPECT_EQ(lines[k], rows[0][k + 1] + ": " + rows[4][k + 1]);
  }
  // Looks at the raw text too, which Rows would hide: a plain name is written without quotes,
  // right after its index.
  EXPECT_NE(csv.find("\r\n3,Starman Jr,1234,"), std::string::npos);
}

TEST_F(CsvCommands, AnUnchangedImportWritesNothing) {
  for (const char* table : {"enemies", "items", "psi", "teleports", "phone", "ailments", "battlemenu"}) {
    std::string csv = Export(table);
    // Taken after the export and before the import, so that even writing identical bytes back
    // would show as a newer time.
    auto before = std::filesystem::last_write_time(m_rom);
    std::vector<std::uint8_t> bytes = ReadFileBytes(m_rom);
    CliResult result = Import(table, csv);
    EXPECT_EQ(result.code, 0) << table << ": " << result.err;
    EXPECT_EQ(result.out, "0 records changed\n") << table;
    EXPECT_EQ(ReadFileBytes(m_rom), bytes) << table;
    EXPECT_EQ(std::filesystem::last_write_time(m_rom), before) << table;
  }
}

TEST_F(CsvCommands, AnImportStoresWhatTheSameSetCommandsStore) {
  // The same changes made on a copy with `set`.
  std::string copy = m_dir.File("copy.smc");
  // Must be copied before the first edit: the `set` commands change the copy while m_rom waits for
  // the import, and the two meet in the last comparison.
  std::filesystem::copy_file(m_rom, copy);

  auto rows = Rows(Export("enemies"));
  const auto& header = rows[0];
  // Indexes 10 to 49 are 40 records, with hp 110 to 149. Enemy 3 below makes the 41 in the
  // expected message.
  for (int index = 10; index < 50; ++index) {
    auto& row = rows[static_cast<std::size_t>(index + 1)];
    const std::string hp = std::to_string(100 + index);
    row[Column(header, "hp")] = hp;
    ASSERT_EQ(RunCliArgs({"set", "enemy", copy, std::to_string(index), "hp=" + hp}).code, 0);
  }
  // rows[4] is enemy 3. The comma and the quotes in the name must pass through CSV quoting on
  // their way in, while `set` takes them as plain text.
  rows[4][Column(header, "name")] = "Star, \"Jr\"";
  rows[4][Column(header, "item")] = "5";
  ASSERT_EQ(RunCliArgs({"set", "enemy", copy, "3", "name=Star, \"Jr\"", "item=5"}).code, 0);

  // The whole table is imported, unchanged rows included, yet the count covers just the records
  // whose values differ.
  CliResult result = Import("enemies", Joined(rows));
  ASSERT_EQ(result.code, 0) << result.err;
  EXPECT_EQ(result.out, "41 records changed\n");
  EXPECT_EQ(ReadFileBytes(m_rom), ReadFileBytes(copy));
}

TEST_F(CsvCommands, EachSmallTableImportsItsColumns) {
  struct Case {
    const char* table;
    const char* csv;
    std::vector<std::string> show;  // the show command that sees the change
    const char* expected;           // a line of its output
  } cases[] = {
      {"items", "index,cost,name\r\n88,40,Biscuit\r\n", {"show", "item", "", "88"}, "cost: 40"},
      {"psi", "name,index\r\nBoom,3\r\n", {"show", "psi", ""}, "3: Boom"},
      {"teleports", "index,x\r\n2,120\r\n", {"show", "teleports", ""}, "x: 120"},
      {"phone", "index,name\r\n1,Mum\r\n", {"show", "misc", ""}, "name: Mum"},
      {"ailments", "index,text\r\n4,Sleepy\r\n", {"show", "misc", ""}, "text: Sleepy"},
      {"battlemenu", "index,text\r\n0,Hit\r\n", {"show", "misc", ""}, "text: Hit"},
  };
  // The cases pile up on one image. The items case changes two fields of item 88 and still counts
  // as one record, and the psi case puts `index` last to show that the column order is free.
  for (Case& c : cases) {
    CliResult result = Import(c.table, c.csv);
    EXPECT_EQ(result.code, 0) << c.table << ": " << result.err;
    EXPECT_EQ(result.out, "1 record changed\n") << c.table;
    // The ROM's path exists only once SetUp has run, so it is filled into the third argument here.
    c.show[2] = m_rom;
    std::vector<std::string> lines = Lines(RunCliArgs(c.show).out);
    EXPECT_NE(std::find(lines.begin(), lines.end(), c.expected), lines.end()) << c.table;
  }
}

TEST_F(CsvCommands, RefusalsNameTheLineAndColumnAndWriteNothing) {
  struct Case {
    const char* csv;
    const char* error;
  } cases[] = {
      {"index,cost,speed\r\n3,1,2\r\n", "line 1, column 3: unknown column \"speed\""},
      {"index,cost,cost\r\n3,1,2\r\n", "line 1, column 3: the column \"cost\" appears twice"},
      {"cost,name\r\n1,A\r\n", "line 1: the header has no \"index\" column"},
      {"index,cost\r\n3,1\r\n4,2\r\n3,5\r\n", "line 4, column 1: index 3 appears twice (first on line 2)"},
      {"index,cost\r\n254,1\r\n", "line 2, column index: \"254\" is not a whole number from 0 to 253"},
      {"index,cost\r\n3,1,2\r\n", "line 2: 3 fields, but the header has 2"},
      {"index,name,effect\r\n3,Thing,999\r\n", "line 2, column effect: \"999\" is not a whole number from 0 to 318"},
      {"index,cost,ness\r\n3,5,1\r\n4,6,yes\r\n", "line 3, column ness: \"yes\" is not a whole number from 0 to 1"},
      // Spreadsheet habits are refused, not read as something else.
      {"index,cost\r\n3,\"1,000\"\r\n", "line 2, column cost: \"1,000\" is not a whole number from 0 to 65525"},
      {"index,cost\r\n3,1e3\r\n", "line 2, column cost: \"1e3\" is not a whole number from 0 to 65525"},
      {"index,type\r\n3,0x10\r\n", "line 2, column type: \"0x10\" is not a whole number from 0 to 255"},
      {"index,cost\r\n3, 5\r\n", "line 2, column cost: \" 5\" is not a whole number from 0 to 65525"},
      {"index,strength\r\n3,-129\r\n", "line 2, column strength: \"-129\" is not a whole number from -128 to 127"},
      {"index,name\r\n3,ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n",
       "line 2, column name: \"ABCDEFGHIJKLMNOPQRSTUVWXYZ\" has 26 characters; the field holds at most 24"},
      {"index,name\r\n3,Pi \xE2\x82\xAC\r\n", "line 2, column name: \"Pi \xE2\x82\xAC\" has a character the game text can't store"},
      {"index,descAddress\r\n3,$C7Z\r\n",
       "line 2, column descAddress: \"$C7Z\" is not an address: \"$\" and up to 8 hexadecimal digits, or a whole number "
       "from 0 to 4294967295"},
      {"index,name\r\n3,\"Open\r\n", "line 2, column 2: malformed CSV"},
  };
  // One snapshot serves all the cases, since none of them may write. The "yes" case has a good row
  // for item 3 before the bad one, so a row stored before the whole file was checked would show
  // here.
  std::vector<std::uint8_t> bytes = ReadFileBytes(m_rom);
  for (const Case& c : cases) {
    CliResult result = Import("items", c.csv);
    EXPECT_EQ(result.code, 2) << c.csv;
    // Searches for the message as a part of the error output, so the words around it are left
    // open.
    EXPECT_NE(result.err.find(c.error), std::string::npos) << result.err;
    EXPECT_EQ(ReadFileBytes(m_rom), bytes) << c.csv;
  }
  // A table name the command doesn't know is refused with the same exit code as a bad file.
  EXPECT_EQ(Import("weapons", "index\r\n").code, 2);

  // The last battle menu text holds 12 characters, the others 16.
  CliResult lastText = Import("battlemenu", "index,text\r\n10,Sixteen letters!\r\n");
  EXPECT_EQ(lastText.code, 2);
  EXPECT_NE(lastText.err.find("line 2, column text: \"Sixteen letters!\" has 16 characters; the field holds at most 12"),
            std::string::npos)
      << lastText.err;
  EXPECT_EQ(ReadFileBytes(m_rom), bytes);
  // The same text of 16 characters fits one index earlier, which shows that the shorter limit
  // belongs to the last text alone. This import writes, so it comes after the last comparison with
  // `bytes`.
  EXPECT_EQ(Import("battlemenu", "index,text\r\n9,Sixteen letters!\r\n").code, 0);
}

TEST_F(CsvCommands, ASpreadsheetSavedFileImports) {
  // Starts with the UTF-8 byte order mark and quotes all fields. The mark must not become part of
  // the first key, or the `index` column would not be found.
  CliResult result = Import("items", "\xEF\xBB\xBF\"index\",\"cost\"\r\n\"88\",\"40\"\r\n\"89\",\"41\"\r\n");
  ASSERT_EQ(result.code, 0) << result.err;
  EXPECT_EQ(result.out, "2 records changed\n");
  EXPECT_EQ(Lines(RunCliArgs({"show", "item", m_rom, "89"}).out)[2], "cost: 41");
}

TEST_F(CsvCommands, DryRunPrintsTheDiffLinesAndWritesNothing) {
  std::vector<std::uint8_t> bytes = ReadFileBytes(m_rom);
  // The fixture gives enemy 9 no HP, so its old value prints as 0. The lines have the form of the
  // diff command's, from the stored value to the one in the file.
  CliResult result = Import("enemies", "index,hp\r\n3,900\r\n9,1234\r\n", true);
  ASSERT_EQ(result.code, 0) << result.err;
  EXPECT_EQ(result.out,
            "enemy 3 \"Starman Jr\": hp 1234 -> 900\n"
            "enemy 9 \"Helper\": hp 0 -> 1234\n"
            "2 differences\n");
  EXPECT_EQ(ReadFileBytes(m_rom), bytes);
}

// Here the import ends with 1, where a refused file in the tests above ends with 2. The dry run is
// tried as well, because it has to read the file too.
TEST(CsvImportCommand, ABuildWithoutLibcsvSaysItCantReadTheFileAndWritesNothing) {
  if (CanReadCsv()) GTEST_SKIP() << "this build reads CSV files";
  TempDir dir;
  std::string rom = FixtureRom().WriteTo(dir.File("eb.smc"));
  std::string csv = dir.File("in.csv");
  WriteText(csv, "index,cost\r\n3,1\r\n");
  std::vector<std::uint8_t> bytes = ReadFileBytes(rom);
  for (bool dryRun : {false, true}) {
    std::vector<std::string> args = {"import", "items", rom, csv};
    if (dryRun) args.push_back("--dry-run");
    CliResult result = RunCliArgs(args);
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.err, "tobrel-cli: This build of Tobrel can't read CSV files.\n");
  }
  EXPECT_EQ(ReadFileBytes(rom), bytes);
  // Exporting needs no reader.
  EXPECT_EQ(RunCliArgs({"export", "items", rom, dir.File("out.csv")}).code, 0);
}

#if defined(TOBREL_CLI_PATH) && !defined(TOBREL_SANITIZED_BUILD)
// The calls column of strace's summary line ("100.00 SECONDS USECS CALLS [ERRORS] total");
// -1 when there is none.
long TracedCalls(const std::string& summary) {
  // Cuts each line at white space. The errors column is optional and comes after the calls, so a
  // total line has five or six words, but the calls are word[3] in both.
  std::istringstream lines(summary);
  std::string line;
  long calls = -1;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::vector<std::string> word{std::istream_iterator<std::string>(words), {}};
    if (word.size() >= 5 && word.back() == "total") calls = std::stol(word[3]);
  }
  return calls;
}

// The whole program under strace: the enemy table imported with every record changed is
// read in a few pieces and written in one, so the run makes few calls to the system.
TEST(CsvImportProgram, AWholeTableImportMakesFewCallsToTheSystem) {
  if (!CanReadCsv()) GTEST_SKIP() << kNoCsvReader;
  // The shell returns a status other than zero when strace isn't installed.
  if (std::system("strace -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "no strace here";
  TempDir dir;
  const std::string rom = FixtureRom().WriteTo(dir.File("eb.smc"));
  const std::string csv = dir.File("in.csv");
  std::string rows = "index,hp,level\n";
  // Enemy 229 gets the row "229,1229,7". The lines end in a bare line feed here, unlike the "\r\n"
  // of the other tests.
  for (int i = 0; i < 230; ++i) rows += std::to_string(i) + "," + std::to_string(1000 + i) + ",7\n";
  WriteText(csv, rows);
  const std::string summary = dir.File("calls");
  // -f follows child processes and threads, -c counts calls instead of listing them, and -o keeps
  // the summary apart from the program's own output. The single quotes hold paths with spaces
  // together for the shell.
  const std::string command = "strace -f -c -o '" + summary + "' '" TOBREL_CLI_PATH "' import enemies '" + rom +
                              "' '" + csv + "' --no-backup >'" + dir.File("out") + "' 2>&1";
  const int status = std::system(command.c_str());
  const long calls = std::filesystem::exists(summary) ? TracedCalls(ReadText(summary)) : -1;
  // Asked before the exit status: where tracing is forbidden strace fails as well, and that should
  // skip the test, not fail it.
  if (calls < 0) GTEST_SKIP() << "strace may not trace here: " << ReadText(dir.File("out"));
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadText(dir.File("out"));
  EXPECT_EQ(ReadText(dir.File("out")), "230 records changed\n");
  // One read and one write for each of the 230 records would already make 460 calls.
  EXPECT_LE(calls, 300) << ReadText(summary);
  // 1229 is the hp of the last row, 1000 + 229, so the import reached the end of the table.
  CliResult shown = RunCliArgs({"show", "enemy", rom, "229"});
  EXPECT_NE(shown.out.find("1229"), std::string::npos) << shown.out;
}
#endif

}  // namespace
}  // namespace tobrel::cli::testing
