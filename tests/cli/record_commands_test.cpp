/*
 * Drives the show, set and find commands on enemies, items and the small name tables, and compares
 * their output with the bytes that end up in the ROM file. Tests on the shared fixture each start
 * from a freshly written image and run commands on it through RunCliArgs; those that edit it read
 * it back as text, as raw bytes at record offsets, or both. Stored forms, limits and refusals are
 * pinned down by worked values. Other tests cover a file that refuses writes, a lock held through
 * a second RomStream, and the notices given when a value is stored otherwise than typed.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "cli_test_support.h"
#include "core/rom/rom_stream.h"

namespace tobrel::cli::testing {
namespace {

using tobrel::testing::ReadFileBytes;
using tobrel::testing::TempDir;

using Bytes = std::vector<std::uint8_t>;

// The value of one "key: text" line of a show or set output.
std::string Shown(const std::string& output, const std::string& key) {
  for (const std::string& line : Lines(output)) {
    // The colon and space belong to the match, so "item" doesn't pick up the "itemFrequency" line.
    // A key with no line gives "(missing)", which can't be mistaken for an empty value.
    if (line.rfind(key + ": ", 0) == 0) return line.substr(key.size() + 2);
  }
  return "(missing)";
}

class RecordCommands : public ::testing::Test {
 protected:
  void SetUp() override { m_rom = FixtureRom().WriteTo(m_dir.File("eb.smc")); }

  TempDir m_dir;
  std::string m_rom;
};

TEST_F(RecordCommands, ShowEnemyPrintsEveryFieldAsTheEditorShowsIt) {
  CliResult result = RunCliArgs({"show", "enemy", m_rom, "3"});
  ASSERT_EQ(result.code, 0) << result.err;
  std::vector<std::string> keys;
  for (const std::string& line : Lines(result.out)) keys.push_back(line.substr(0, line.find(':')));
  EXPECT_EQ(keys,
            (std::vector<std::string>{
                "name",       "hp",          "pp",           "experience",     "money",
                "speed",      "offense",     "defense",      "status",         "level",
                "guts",       "iq",          "movement",     "item",           "itemFrequency",
                "theFlag",    "palette",     "battleSprite", "outsidePicture", "missRate",
                "deathSound", "type",        "music",        "action1",        "action2",
                "action3",    "action4",     "argument1",    "argument2",      "argument3",
                "argument4",  "finalAction", "actionOrder",  "maxCall",        "startText",
                "deathText",  "luck",        "finalArgument", "gender",        "runFlag",
                "fireVulnerability", "freezeVulnerability", "flashVulnerability",
                "paralysisVulnerability", "hypnosisVulnerability", "row", "mirrorSuccess"}));
  EXPECT_EQ(Shown(result.out, "name"), "Starman Jr");
  EXPECT_EQ(Shown(result.out, "hp"), "1234");
  EXPECT_EQ(Shown(result.out, "startText"), "$C7A1B2");
  EXPECT_EQ(Shown(result.out, "item"), "88");
  EXPECT_EQ(Shown(result.out, "itemFrequency"), "3");
  EXPECT_EQ(Shown(result.out, "action1"), "62");
  EXPECT_EQ(Shown(result.out, "argument1"), "9") << "the stored 10 names enemy 9";
  EXPECT_EQ(Shown(result.out, "argument2"), "none") << "action 0 takes no argument";
}

TEST_F(RecordCommands, SetEnemyReadsTextsAsTheEditorDoesAndWritesEveryField) {
  CliResult result =
      RunCliArgs({"set", "enemy", m_rom, "3", "hp=70000", "startText=$1F", "speed=abc",
                  "name=Starman Senior", "theFlag=1", "music=5", "item=5"});
  ASSERT_EQ(result.code, 0) << result.err;
  // 70000 doesn't fit in two bytes and is held at 65535.
  EXPECT_EQ(BytesAt(m_rom, EnemyAt(3) + 33, 2), (Bytes{0xFF, 0xFF}));
  EXPECT_EQ(BytesAt(m_rom, EnemyAt(3) + 45, 4), (Bytes{31, 0, 0, 0}));
  // "abc" has no leading digits and is read as 0 rather than refused.
  EXPECT_EQ(BytesAt(m_rom, EnemyAt(3) + 60, 1), (Bytes{0}));
  EXPECT_EQ(BytesAt(m_rom, EnemyAt(3) + 0, 1), (Bytes{1}));
  EXPECT_EQ(BytesAt(m_rom, EnemyAt(3) + 55, 1), (Bytes{5}));
  EXPECT_EQ(BytesAt(m_rom, EnemyAt(3) + 88, 1), (Bytes{5}));
  // Fields not named are written back as they were shown.
  EXPECT_EQ(BytesAt(m_rom, EnemyAt(3) + 80, 1), (Bytes{10}));
  EXPECT_EQ(BytesAt(m_rom, EnemyAt(3) + 87, 1), (Bytes{3}));
  // The output is the record as it now stands.
  EXPECT_EQ(Shown(result.out, "hp"), "65535");
  EXPECT_EQ(Shown(result.out, "startText"), "$1F");
  EXPECT_EQ(Shown(result.out, "name"), "Starman Senior");
  // What set prints must equal what a later show reads from the file, so set can't just echo the
  // typed texts.
  EXPECT_EQ(RunCliArgs({"show", "enemy", m_rom, "3"}).out, result.out);
}

TEST_F(RecordCommands, EnemyStatsHaveTheGamesWidthsAndPlaces) {
  {
    // The image is rebuilt over the same path with the values put straight into the record, which
    // tests show apart from set.
    tobrel::testing::RomFixture rom = FixtureRom();
    rom.Put16(EnemyAt(3) + 58, 300).Put8(EnemyAt(3) + 62, 4).Put8(EnemyAt(3) + 85, 5).Put8(EnemyAt(3) + 26, 9);
    rom.WriteTo(m_rom);
  }
  CliResult shown = RunCliArgs({"show", "enemy", m_rom, "3"});
  ASSERT_EQ(shown.code, 0) << shown.err;
  EXPECT_EQ(Shown(shown.out, "defense"), "300");
  EXPECT_EQ(Shown(shown.out, "luck"), "4");
  EXPECT_EQ(Shown(shown.out, "iq"), "5");
  EXPECT_EQ(Shown(shown.out, "gender"), "none") << "a stored 9 has no entry";

  // Several values need their high byte, so a field treated as one byte would fail: defense 300 is
  // 0x012C, offense 274 is 0x0112 and battleSprite 513 is 0x0201.
  CliResult set = RunCliArgs({"set", "enemy", m_rom, "3", "defense=300", "offense=274", "luck=7", "iq=9",
                              "battleSprite=513", "movement=65535", "gender=2", "fireVulnerability=3",
                              "hypnosisVulnerability=1", "runFlag=6", "row=1", "mirrorSuccess=50"});
  ASSERT_EQ(set.code, 0) << set.err;
  EXPECT_EQ(BytesAt(m_rom, EnemyAt(3) + 58, 2), (Bytes{0x2C, 0x01}));
  EXPECT_EQ(BytesAt(m_rom, EnemyAt(3) + 56, 2), (Bytes{0x12, 0x01}));
  EXPECT_EQ(BytesAt(m_rom, EnemyAt(3) + 62, 1), (Bytes{7}));
  EXPECT_EQ(BytesAt(m_rom, EnemyAt(3) + 85, 1), (Bytes{9}));
  EXPECT_EQ(BytesAt(m_rom, EnemyAt(3) + 28, 2), (Bytes{0x01, 0x02}));
  EXPECT_EQ(BytesAt(m_rom, EnemyAt(3) + 43, 2), (Bytes{0xFF, 0xFF}));
  EXPECT_EQ(BytesAt(m_rom, EnemyAt(3) + 26, 1), (Bytes{2}));
  // Five vulnerabilities stand in a row, with fire at 63 and hypnosis at 67. The three between
  // them weren't named and keep their 0.
  EXPECT_EQ(BytesAt(m_rom, EnemyAt(3) + 63, 5), (Bytes{3, 0, 0, 0, 1}));
  EXPECT_EQ(BytesAt(m_rom, EnemyAt(3) + 32, 1), (Bytes{6}));
  EXPECT_EQ(BytesAt(m_rom, EnemyAt(3) + 91, 3), (Bytes{1, 0, 50}));
  EXPECT_EQ(Shown(set.out, "defense"), "300");
  EXPECT_EQ(Shown(set.out, "gender"), "2");

  // Choices take the values their lists hold.
  for (const char* bad : {"gender=0", "gender=4", "flashVulnerability=4", "paralysisVulnerability=9"}) {
    // Unlike hp, a choice outside its list is refused, not cut to the nearest entry: gender takes
    // 2, but 0 and 4 end with code 2.
    CliResult refused = RunCliArgs({"set", "enemy", m_rom, "3", bad});
    EXPECT_EQ(refused.code, 2) << bad;
  }
}

TEST_F(RecordCommands, ItemsEndAt253AndTheStoreTableAfterThemIsNoItem) {
  for (const char* number : {"254", "255"}) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"show", "item", m_rom, number},
          std::vector<std::string>{"set", "item", m_rom, number, "cost=5"}}) {
      CliResult result = RunCliArgs(args);
      EXPECT_EQ(result.code, 2);
      EXPECT_EQ(result.err, "tobrel-cli: item " + std::string(number) + " is not an item of the game (items are 0 to 253)\n");
    }
  }
  EXPECT_EQ(RunCliArgs({"show", "item", m_rom, "253"}).code, 0);
  EXPECT_EQ(RunCliArgs({"set", "enemy", m_rom, "3", "item=254"}).code, 2);
}

TEST_F(RecordCommands, SetEnemyActionsAndTheirArguments) {
  // A new call for help in slot 2 naming enemy 7, an item action in slot 3 naming item
  // 88, and a PSI action (argument stored as 0) in slot 0.
  CliResult result = RunCliArgs({"set", "enemy", m_rom, "3", "argument2=7", "action2=62",
                                 "action3=159", "argument3=88", "action1=12"});
  ASSERT_EQ(result.code, 0) << result.err;
  // Each action takes two bytes, low byte first, from 70 on; the arguments from 80 on take one
  // byte each.
  EXPECT_EQ(BytesAt(m_rom, EnemyAt(3) + 70, 8), (Bytes{12, 0, 62, 0, 159, 0, 0, 0}));
  // argument1 falls to 0 because action 12 takes none, enemy 7 is stored as 8 so that 0 can mean
  // none, and item 88 is stored as it is. argument2 was typed before action2, while the old action
  // 0 took no argument, so arguments have to be judged against the finished set of actions.
  EXPECT_EQ(BytesAt(m_rom, EnemyAt(3) + 80, 3), (Bytes{0, 8, 88}));
  EXPECT_EQ(Shown(result.out, "argument2"), "7");
  EXPECT_EQ(Shown(result.out, "argument3"), "88");
  EXPECT_EQ(Shown(result.out, "argument1"), "none");

  // "none" stores 0 in the enemy slot (holding 8 now) and in the item slot.
  result = RunCliArgs({"set", "enemy", m_rom, "3", "argument2=none", "argument3=none"});
  ASSERT_EQ(result.code, 0) << result.err;
  EXPECT_EQ(BytesAt(m_rom, EnemyAt(3) + 80, 3), (Bytes{0, 0, 0}));
  EXPECT_EQ(Shown(result.out, "argument2"), "none");
}

TEST(RecordText, ControlCharactersArePrintedEscapedAndReadBackTheSame) {
  TempDir dir;
  // A name holding ESC, a line feed, the C1 character 0x9B and a backslash.
  tobrel::testing::RomFixture fixture = FixtureRom();
  // Stored text is the character code plus 48: 'A' is 65 and becomes 113, and 0x9B becomes 0xCB.
  // The field is 25 bytes, and the zeros after the fifth byte end the name.
  Bytes name = {'A' + 48, 27 + 48, 10 + 48, 0x9B + 48, '\\' + 48};
  name.resize(25, 0);
  fixture.PutBytes(EnemyAt(12) + 1, name);
  std::string rom = fixture.WriteTo(dir.File("eb.smc"));

  CliResult shown = RunCliArgs({"show", "enemy", rom, "12"});
  ASSERT_EQ(shown.code, 0) << shown.err;
  // Control characters print as \x and two upper-case hex digits, and a backslash is doubled,
  // which lets the printed text be typed back with the same meaning.
  EXPECT_EQ(Lines(shown.out)[0], R"(name: A\x1B\x0A\x9B\\)");

  CliResult found = RunCliArgs({"find", "enemies", rom, R"(\x1B\x0A)"});
  EXPECT_EQ(found.out, R"(0	A\x1B\x0A\x9B\\ - [12])"
                       "\n");

  CliResult set = RunCliArgs({"set", "enemy", rom, "12", R"(name=A\x1B\x0A\x9B\\)"});
  ASSERT_EQ(set.code, 0) << set.err;
  EXPECT_EQ(BytesAt(rom, EnemyAt(12) + 1, 25), name);
  // A backslash that starts no escape is typed as it stands.
  RunCliArgs({"set", "enemy", rom, "12", R"(name=C:\dir)"});
  EXPECT_EQ(Lines(RunCliArgs({"show", "enemy", rom, "12"}).out)[0], R"(name: C:\\dir)");
}

TEST_F(RecordCommands, BadAssignmentsAreUsageErrorsAndWriteNothing) {
  Bytes before = ReadFileBytes(m_rom);
  // The first case pairs a good hp=1 with an unknown key, so the whole list must be checked before
  // any byte is written. Others sit just past a limit: psi entry 16 after 0 to 15, phone 5 after 0
  // to 4, effect 319 after 318. Ailments take "text", so "name" is refused there.
  const std::vector<std::vector<std::string>> cases = {
      {"set", "enemy", m_rom, "3", "hp=1", "colour=red"},
      {"set", "enemy", m_rom, "3", "hp"},
      {"set", "enemy", m_rom, "3"},
      {"set", "enemy", m_rom, "3", "music=192"},
      {"set", "enemy", m_rom, "3", "type=x"},
      {"set", "enemy", m_rom, "3", "theFlag=2"},
      {"set", "enemy", m_rom, "3", "argument2=4"},  // action 0 takes no argument
      {"set", "enemy", m_rom, "3", "argument2=none"},
      {"set", "enemy", m_rom, "3", "argument1=230"},
      {"set", "enemy", m_rom, "300", "hp=1"},
      {"set", "item", m_rom, "5", "effect=319"},
      {"set", "item", m_rom, "5", "hp=1"},
      {"set", "psi", m_rom, "16=Nope"},
      {"set", "teleport", m_rom, "2", "z=4"},
      {"set", "phone", m_rom, "5", "name=Nope"},
      {"set", "ailment", m_rom, "1", "name=Nope"},
      {"set", "weapons", m_rom, "1", "name=Nope"},
  };
  for (const auto& args : cases) {
    CliResult result = RunCliArgs(args);
    EXPECT_EQ(result.code, 2) << args.back() << "\n" << result.err;
    EXPECT_EQ(result.err.rfind("tobrel-cli: ", 0), 0u) << result.err;
    EXPECT_EQ(result.out, "");
  }
  EXPECT_EQ(ReadFileBytes(m_rom), before);
}

TEST_F(RecordCommands, ShowAndSetItem) {
  CliResult shown = RunCliArgs({"show", "item", m_rom, "5"});
  ASSERT_EQ(shown.code, 0) << shown.err;
  EXPECT_EQ(Shown(shown.out, "name"), "Bat");
  EXPECT_EQ(Shown(shown.out, "strength"), "-5");
  EXPECT_EQ(Shown(shown.out, "descAddress"), "$0");
  EXPECT_EQ(Shown(shown.out, "infiniteUse"), "1");
  EXPECT_EQ(Lines(shown.out).size(), 16u);

  CliResult set =
      RunCliArgs({"set", "item", m_rom, "5", "cost=70000", "strength=200", "extraPower=200",
                  "descAddress=300", "infiniteUse=0", "ness=1", "effect=318"});
  ASSERT_EQ(set.code, 0) << set.err;
  // cost 70000 is stored as 0xFFF5, which is 65525, not as the 65535 that enemy hp gets. effect
  // 318 is 0x013E. strength stops at 127, the top of a signed byte, while extraPower keeps the
  // byte 200.
  EXPECT_EQ(BytesAt(m_rom, ItemAt(5) + 26, 9),
            (Bytes{0xF5, 0xFF, 0x81, 0x3E, 0x01, 127, 0, 200, 0}));
  // The byte 200 is read back as signed: 200 - 256 is -56.
  EXPECT_EQ(Shown(set.out, "extraPower"), "-56");
  EXPECT_EQ(Shown(set.out, "descAddress"), "$12C");
  EXPECT_EQ(Shown(set.out, "effect"), "318");
}

TEST_F(RecordCommands, ShowTheSmallTables) {
  CliResult psi = RunCliArgs({"show", "psi", m_rom});
  ASSERT_EQ(psi.code, 0) << psi.err;
  ASSERT_EQ(Lines(psi.out).size(), 16u);
  EXPECT_EQ(Lines(psi.out)[0], "0: Psi 0");
  EXPECT_EQ(Lines(psi.out)[15], "15: Psi 15");

  CliResult teleports = RunCliArgs({"show", "teleports", m_rom});
  std::vector<std::string> lines = Lines(teleports.out);
  ASSERT_EQ(lines.size(), 64u);
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 4, lines.begin() + 8),
            (std::vector<std::string>{"teleport 1", "name: Town 1", "x: 101", "y: 201"}));

  CliResult misc = RunCliArgs({"show", "misc", m_rom});
  lines = Lines(misc.out);
  ASSERT_EQ(lines.size(), 5u * 3 + 10u * 2 + 11u * 2);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3),
            (std::vector<std::string>{"phone 0", "name: Phone 0", "pointer: $0"}));
  EXPECT_EQ(lines[15], "ailment 0");
  EXPECT_EQ(lines[16], "text: Ail 0");
  EXPECT_EQ(lines.back(), "text: Menu 10");
}

TEST_F(RecordCommands, SetTheSmallTablesAsTheirEditorsApply) {
  std::string longName(30, 'x');
  CliResult psi = RunCliArgs({"set", "psi", m_rom, "2=Ab", "15=" + longName});
  ASSERT_EQ(psi.code, 0) << psi.err;
  Bytes ab(25, 0);
  // 'A' plus 48 is 0x71 and 'b' plus 48 is 0x92. The zeros behind them must overwrite the rest of
  // the longer old name.
  ab[0] = 0x71;
  ab[1] = 0x92;
  EXPECT_EQ(BytesAt(m_rom, kPsiNamesOffset + 50, 25), ab);
  EXPECT_EQ(Lines(psi.out)[15], "15: " + std::string(24, 'x'));

  std::uint32_t teleport = kTeleportsOffset + kTeleportEntrySize * 4;
  // The two bytes between the name and x belong to no field given here, so they are read first and
  // must come back unchanged. y 258 is 0x0102, stored as 02 01.
  Bytes unused = BytesAt(m_rom, teleport + 25, 2);
  CliResult set = RunCliArgs({"set", "teleport", m_rom, "4", "x=70000", "y=258", "name=Home"});
  ASSERT_EQ(set.code, 0) << set.err;
  EXPECT_EQ(BytesAt(m_rom, teleport + 25, 6),
            (Bytes{unused[0], unused[1], 0xFF, 0xFF, 0x02, 0x01}));
  EXPECT_EQ(set.out, "teleport 4\nname: Home\nx: 65535\ny: 258\n");

  CliResult phone = RunCliArgs({"set", "phone", m_rom, "2", "pointer=$1a2b", "name=Mom"});
  ASSERT_EQ(phone.code, 0) << phone.err;
  EXPECT_EQ(BytesAt(m_rom, kPhoneListOffset + kPhoneEntrySize * 2 + 27, 4),
            (Bytes{0x2B, 0x1A, 0, 0}));
  EXPECT_EQ(phone.out, "phone 2\nname: Mom\npointer: $1A2B\n");

  // The typed text has 20 characters, of which 16 are kept.
  CliResult ailment = RunCliArgs({"set", "ailment", m_rom, "9", "text=Twentycharactersxyz!"});
  ASSERT_EQ(ailment.code, 0) << ailment.err;
  EXPECT_EQ(ailment.out, "ailment 9\ntext: Twentycharacters\n");

  CliResult menu = RunCliArgs({"set", "battlemenu", m_rom, "10", "text=Run"});
  ASSERT_EQ(menu.code, 0) << menu.err;
  EXPECT_EQ(Lines(RunCliArgs({"show", "misc", m_rom}).out).back(), "text: Run");
}

TEST(SetCommand, AWriteTheFileRefusesIsAFailureNotASuccess) {
  tobrel::testing::TempDir dir;
  // The ROM has to be written before WritesFail comes into scope, because this write would fail as
  // well.
  std::string rom = FixtureRom().WriteTo(dir.File("eb.smc"));
  tobrel::testing::WritesFail writesFail;
  // Without a backup, whose copy would fail first: this is about the ROM's own write.
  const std::vector<std::vector<std::string>> cases = {
      {"set", "--no-backup", "enemy", rom, "3", "hp=5"},
      {"set", "--no-backup", "item", rom, "3", "cost=5"},
      {"set", "--no-backup", "psi", rom, "1=Zap"},
      {"set", "--no-backup", "teleport", rom, "1", "x=5"},
      {"set", "--no-backup", "ailment", rom, "1", "text=Zap"},
  };
  for (const auto& args : cases) {
    CliResult result = RunCliArgs(args);
    // Code 1 marks a write that failed; code 2 in the other tests marks a command refused for its
    // arguments.
    EXPECT_EQ(result.code, 1) << args[2];
    EXPECT_NE(result.err.find(rom + "\": File too large"), std::string::npos) << result.err;
  }
}

}  // namespace
}  // namespace tobrel::cli::testing

namespace tobrel::cli::testing {
namespace {

TEST_F(RecordCommands, AWritingCommandWaitsForAnotherTobrelToLetGoOfTheRom) {
  // The lock is held before the thread and the writing command start, so the command can't get in
  // first.
  RomStream other;
  ASSERT_TRUE(other.Open(m_rom));
  ASSERT_TRUE(other.Lock(0));
  // Commands that only read take no lock.
  EXPECT_EQ(RunCliArgs({"show", "enemy", m_rom, "3"}).code, 0);
  EXPECT_EQ(RunCliArgs({"find", "enemies", m_rom, "Star"}).code, 0);

  std::thread release([&other] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    other.Close();
  });
  CliResult waited = RunCliArgs({"set", "enemy", m_rom, "3", "hp=77"});
  // The join keeps the stream alive while the lambda uses it by reference, and a thread still
  // joinable at destruction would end the program.
  release.join();
  EXPECT_EQ(waited.code, 0) << waited.err;
  EXPECT_EQ(Shown(waited.out, "hp"), "77");
}

TEST_F(RecordCommands, AWritingCommandGivesUpOnARomHeldByAnotherTobrel) {
  RomStream other;
  ASSERT_TRUE(other.Open(m_rom));
  ASSERT_TRUE(other.Lock(0));
  Bytes before = ReadFileBytes(m_rom);
  auto start = std::chrono::steady_clock::now();
  CliResult result = RunCliArgs({"set", "psi", m_rom, "1=Zap"});
  // A steady clock is used because a change to the system time can't shorten or stretch the
  // measurement. The command has to keep trying for at least 4 seconds before it gives up; no
  // upper limit is tested.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
  EXPECT_EQ(result.code, 1);
  EXPECT_EQ(result.err, "tobrel-cli: This ROM is open in another Tobrel. Close it there first.\n");
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(ReadFileBytes(m_rom), before);
}

}  // namespace
}  // namespace tobrel::cli::testing

namespace tobrel::cli::testing {
namespace {

TEST_F(RecordCommands, SetTellsOfEachValueNotStoredAsTyped) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // speed -5 wraps to 256 - 5 = 251, and 1e3 is read up to the "e", giving 1. No notice is due
  // where only the spelling differs: pp=051 is 51, and $c7a1b2 is the same address as $C7A1B2.
  // Texts are quoted as stored, numbers are not.
  const Case cases[] = {
      {{"set", "enemy", m_rom, "3", "hp=70000", "pp=051", "speed=-5", "--no-backup"},
       "tobrel-cli: hp \"70000\" was stored as 65535\ntobrel-cli: speed \"-5\" was stored as 251\n"},
      {{"set", "item", m_rom, "88", "cost=abc", "--no-backup"}, "tobrel-cli: cost \"abc\" was stored as 0\n"},
      {{"set", "teleport", m_rom, "1", "x=1e3", "--no-backup"}, "tobrel-cli: x \"1e3\" was stored as 1\n"},
      {{"set", "psi", m_rom, "2=ABCDEFGHIJKLMNOPQRSTUVWXYZ", "--no-backup"},
       "tobrel-cli: 2 \"ABCDEFGHIJKLMNOPQRSTUVWXYZ\" was stored as \"ABCDEFGHIJKLMNOPQRSTUVWX\"\n"},
      {{"set", "enemy", m_rom, "3", "hp=900", "startText=$c7a1b2", "--no-backup"}, ""},
  };
  // The cases share one ROM and run in order, so the last one works on the record the first one
  // left.
  for (const Case& c : cases) {
    CliResult result = RunCliArgs(c.args);
    EXPECT_EQ(result.code, 0) << c.args[1];  // stdout and the exit status stay as they are
    EXPECT_EQ(result.err, c.err) << c.args[1];
    EXPECT_FALSE(result.out.empty());
  }
}

}  // namespace
}  // namespace tobrel::cli::testing
