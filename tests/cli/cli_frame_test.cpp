/*
 * Checks what the commands have in common: exit codes, which stream gets what, the "tobrel-cli: "
 * prefix of messages, help texts and the refusal of bad arguments. Most tests pass an argument
 * list to RunCliArgs and look at the returned code, output and error text. Those that depend on
 * TOBREL_CLI_PATH start the built program through the shell instead. The expected codes are 0 for
 * success, 1 for a job that failed and 2 for a wrong call. Each test works on fixture ROMs in a
 * temporary folder, so it can also check that a refused command left its files alone.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <sstream>

#include "cli_test_support.h"
#include "core/version.h"

namespace tobrel::cli::testing {
namespace {

using tobrel::testing::ReadFileBytes;
using tobrel::testing::ReadFileText;
using tobrel::testing::RomFixture;
using tobrel::testing::TempDir;

TEST(CliFrame, HelpAndVersionSucceedOnStandardOutput) {
  CliResult version = RunCliArgs({"--version"});
  EXPECT_EQ(version.code, 0);
  EXPECT_EQ(version.out, std::string("tobrel-cli ") + kVersion + "\n");

  CliResult help = RunCliArgs({"--help"});
  EXPECT_EQ(help.code, 0);
  for (const char* command : {"info", "dump", "find", "show", "set", "make-ips", "apply-ips",
                              "make-bps", "apply-bps", "sprite", "set-sprite", "export-sprites",
                              "quiz", "demo-rom"}) {
    EXPECT_NE(help.out.find(command), std::string::npos) << command;
  }
  EXPECT_EQ(help.err, "");
}

TEST(CliFrame, HelpAndVersionAloneAnswerAsTheParserDoes) {
  // Alone they are answered before the parser is set up; with a "--" after them the
  // parser answers. Both must print the same.
  const std::vector<std::string> alone[] = {{"--version"}, {"--help"}, {"-h"}};
  for (const std::vector<std::string>& args : alone) {
    std::vector<std::string> parsed = args;
    parsed.push_back("--");
    CliResult quick = RunCliArgs(args);
    CliResult full = RunCliArgs(parsed);
    EXPECT_EQ(quick.code, 0) << args[0];
    EXPECT_EQ(quick.out, full.out) << args[0];
    EXPECT_EQ(quick.code, full.code) << args[0];
    EXPECT_EQ(quick.err, full.err) << args[0];
  }
}

// The usage of a command, as its help prints it: the lines from "Usage:" to the first
// blank one.
std::string UsageOf(const std::string& help) {
  std::size_t start = help.find("Usage: ");
  // The added 1 keeps the line break that ends the last usage line and drops the blank line after
  // it: for "Usage: a\n\nOptions" the break pair is found at 8, so 9 characters are returned. A
  // help without a usage gives an empty text, which matches no expected usage.
  return start == std::string::npos ? "" : help.substr(start, help.find("\n\n", start) - start + 1);
}

TEST(CliFrame, EachCommandsUsageNamesItsOptionsAndOperands) {
  // One line per form of the operands: the command's own options, its operands, then
  // --no-backup of the commands that change the ROM; a line too long goes on under the
  // command.
  const struct {
    const char* command;
    const char* usage;
  } cases[] = {
      {"apply-ips", "Usage: tobrel-cli apply-ips [--output FILE] ROM PATCH\n"},
      {"dump", "Usage: tobrel-cli dump [--order ORDER] enemies|items|stores ROM OUT\n"},
      {"checksum", "Usage: tobrel-cli checksum [--fix] ROM\n"},
      {"make-bps", "Usage: tobrel-cli make-bps EDITED UNEDITED PATCH\n"},
      {"diff", "Usage: tobrel-cli diff [--json] EDITED UNEDITED\n"},
      {"show",
       "Usage: tobrel-cli show enemy|item ROM INDEX\n"
       "   or: tobrel-cli show store ROM N\n"
       "   or: tobrel-cli show psi|teleports|misc ROM\n"},
      {"set",
       "Usage: tobrel-cli set enemy|item ROM INDEX KEY=TEXT...\n"
       "   or: tobrel-cli set store ROM N KEY=TEXT...\n"
       "   or: tobrel-cli set psi ROM N=TEXT...\n"
       "   or: tobrel-cli set teleport|phone|ailment|battlemenu ROM N KEY=TEXT...\n"},
      {"export",
       "Usage: tobrel-cli export enemies|items|stores ROM OUT.csv\n"
       "   or: tobrel-cli export psi|teleports|phone|ailments|battlemenu ROM OUT.csv\n"},
  };
  for (const auto& c : cases) {
    // Help has to be answered although the required operands are missing.
    CliResult help = RunCliArgs({c.command, "--help"});
    EXPECT_EQ(help.code, 0) << c.command;
    EXPECT_EQ(UsageOf(help.out), c.usage) << c.command;
  }
}

TEST(CliFrame, EveryHelpLineFitsEightyColumns) {
  // The list of commands is read from the help itself, so a new command is covered without a
  // change here. If the "Subcommands:" heading disappeared, substr would throw and fail the test.
  CliResult help = RunCliArgs({"--help"});
  std::vector<std::string> texts = {help.out};
  // Every command the help lists, taken from its "Subcommands:" section.
  std::istringstream lines(help.out.substr(help.out.find("Subcommands:")));
  for (std::string line; std::getline(lines, line);) {
    // A command's line is indented by exactly two spaces; continuation lines are indented further
    // and are skipped. In "  info  Text" the name runs from column 2 to the space at 6, which
    // gives "info". The size is tested first so that line[2] exists.
    if (line.size() > 2 && line[0] == ' ' && line[2] != ' ') {
      texts.push_back(RunCliArgs({line.substr(2, line.find(' ', 2) - 2), "--help"}).out);
    }
  }
  // Guards against a changed layout from which no command is picked up, which would let the loops
  // below pass on almost nothing. One text is the general help, so at least 18 commands must have
  // been found.
  EXPECT_GT(texts.size(), 18u);
  for (const std::string& text : texts) {
    EXPECT_EQ(text.find("operands"), std::string::npos) << text;
    std::istringstream textLines(text);
    for (std::string line; std::getline(textLines, line);) {
      // Counts bytes, which equal columns as long as the help is plain ASCII. A line of exactly 80
      // passes.
      EXPECT_LE(line.size(), 80u) << line;
    }
  }
}

TEST(CliFrame, UsageErrorsExitWithTwoAndAPrefixedMessage) {
  TempDir dir;
  std::string rom = FixtureRom().WriteTo(dir.File("eb.smc"));
  // Wrong calls of different kinds: no command, an unknown one, missing or surplus operands,
  // unknown table names, an order that dump items refuses, an empty search text, and indexes that
  // are refused, no number at all, or begin with a dash like an option. The ROM exists and is a
  // good one, so the arguments alone are to blame.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"frobnicate"},
      {"info"},
      {"info", rom, "extra"},
      {"dump", "monsters", rom, dir.File("out.txt")},
      {"dump", "items", rom, dir.File("out.txt"), "--order", "game"},
      {"find", "enemies", rom, ""},
      {"show", "enemy", rom, "230"},
      {"show", "enemy", rom, "x"},
      {"show", "weapons", rom},
      {"sprite", rom, "464", dir.File("s.png")},
      {"set-sprite", rom, "-1", dir.File("s.png")},
      {"set-sprite", rom, "7"},
      {"export-sprites", rom},
      {"quiz", rom, "maybe"},
  };
  for (const auto& args : cases) {
    CliResult result = RunCliArgs(args);
    std::string shown;
    for (const auto& arg : args) shown += arg + " ";
    EXPECT_EQ(result.code, 2) << shown;
    // rfind with position 0 looks only at the start of the text, so this means "begins with".
    EXPECT_EQ(result.err.rfind("tobrel-cli: ", 0), 0u) << shown << "\n" << result.err;
    EXPECT_EQ(result.out, "") << shown;
  }
  // The arguments must be refused before an output is opened; otherwise an empty file would be
  // left behind.
  EXPECT_FALSE(std::filesystem::exists(dir.File("out.txt")));
  EXPECT_FALSE(std::filesystem::exists(dir.File("s.png")));
}

TEST(CliFrame, AWordThatNamesNoCommandIsNamedInTheMessage) {
  // Command names are case-sensitive, so "Info" is unknown. In the last case the option is the
  // unknown word, and it must be named rather than the valid command after it.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"frobnicate"}, "tobrel-cli: unknown command \"frobnicate\"\n"},
      {{"Info", "x.smc"}, "tobrel-cli: unknown command \"Info\"\n"},
      {{"--frob", "info", "x.smc"}, "tobrel-cli: unknown option \"--frob\"\n"},
  };
  for (const auto& [args, firstLine] : cases) {
    CliResult result = RunCliArgs(args);
    EXPECT_EQ(result.code, 2) << args[0];
    // Only the first line is compared, so more text may follow it. Without a line break, find
    // gives npos and adding 1 wraps to 0: an empty text is compared and the check fails, as it
    // should.
    EXPECT_EQ(result.err.substr(0, result.err.find('\n') + 1), firstLine) << result.err;
  }
}

TEST(CliFrame, AnOutputThatIsAnInputIsRefusedAndTheInputKept) {
  TempDir dir;
  std::string rom = FixtureRom().WriteTo(dir.File("eb.smc"));
  std::string other = FixtureRom().WriteTo(dir.File("copy.smc"));
  std::string patch = dir.File("p.ips");
  // The smallest complete IPS patch, its opening and end marks with no record between. Being
  // valid, it leaves the output path as the only reason to refuse the apply-ips case.
  tobrel::testing::WriteFileBytes(patch, {'P', 'A', 'T', 'C', 'H', 'E', 'O', 'F'});
  const std::vector<std::vector<std::string>> cases = {
      {"dump", "enemies", rom, rom},
      {"sprite", rom, "3", rom},
      {"apply-ips", rom, patch, "--output", patch},
  };
  for (const auto& args : cases) {
    CliResult result = RunCliArgs(args);
    EXPECT_EQ(result.code, 1) << args[0] << "\n" << result.err;
    EXPECT_EQ(result.err,
              "tobrel-cli: The file can't be written over one of the files it is made from. Choose another file name.\n");
  }
  // The IPS job itself refuses a patch that is one of its two images.
  for (const std::string& target : {rom, other}) {
    CliResult result = RunCliArgs({"make-ips", rom, other, target});
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.err, "tobrel-cli: The patch file can't be one of the two ROMs.\n");
  }
  EXPECT_EQ(ReadFileBytes(rom), FixtureRom().Bytes());
  EXPECT_EQ(ReadFileBytes(other), FixtureRom().Bytes());
  // Five bytes of "PATCH" and three of "EOF": the patch was neither emptied nor replaced by a
  // patched ROM.
  EXPECT_EQ(ReadFileBytes(patch).size(), 8u);
}

TEST(InfoCommand, PrintsKindAndSizeAndThePossessionMark) {
  TempDir dir;
  std::string rom = FixtureRom().WriteTo(dir.File("eb.smc"));
  CliResult result = RunCliArgs({"info", rom});
  EXPECT_EQ(result.code, 0);
  // The size is that of the whole file, header included: 3 MiB are 3145728 bytes, and 512 more
  // make 3146240.
  EXPECT_EQ(FirstLines(result.out, 4), "kind: EarthBound\nheader: 512 bytes\nsize: 3146240\npossessed: no\n");

  // Large enough to hold the four bytes of the mark, at offsets 66000 to 66003.
  std::string possessed = RomFixture(70000)
                              .Title("MOTHER-2       ")
                              .PutBytes(66000, {'B', 'o', 'o', '!'})
                              .WriteTo(dir.File("m2.smc"));
  result = RunCliArgs({"info", possessed});
  EXPECT_EQ(result.code, 0);
  EXPECT_EQ(FirstLines(result.out, 4), "kind: Mother 2\nheader: 512 bytes\nsize: 70000\npossessed: yes\n");

  std::string other = RomFixture(100).WriteTo(dir.File("short.sfc"));
  // Without write permission the command must still succeed, so info may not ask for write access
  // when it opens the file.
  std::filesystem::permissions(other, std::filesystem::perms::owner_read);
  result = RunCliArgs({"info", other});
  EXPECT_EQ(result.code, 0) << result.err;
  // Too small to hold a copier header: it has none.
  EXPECT_EQ(FirstLines(result.out, 4), "kind: Unrecognized\nheader: none\nsize: 100\npossessed: no\n");
  EXPECT_EQ(RunCliArgs({"info", dir.File("missing.smc")}).code, 1);
}

TEST(InfoCommand, PrintsTheWholeSizeOfAFileOfFourGibibytesOrMore) {
  TempDir dir;
  std::string huge = RomFixture(100).WriteTo(dir.File("huge.smc"));
  std::error_code ec;
  // The shift is done in uintmax_t because 5 << 30 doesn't fit a 32-bit int. The result is
  // 5368709127; a size cut to 32 bits would print as 1073741831. The file system may not allow
  // such a file, hence the error code and the skip.
  std::filesystem::resize_file(huge, (std::uintmax_t{5} << 30) + 7, ec);  // sparse
  if (ec) GTEST_SKIP() << "no room for a sparse 5 GiB file: " << ec.message();
  CliResult result = RunCliArgs({"info", huge});
  // Removed before the checks, so the huge file is gone whatever they find. Passing `ec` keeps a
  // failed removal from throwing.
  std::filesystem::remove(huge, ec);
  EXPECT_EQ(result.code, 0) << result.err;
  EXPECT_EQ(FirstLines(result.out, 4), "kind: Unrecognized\nheader: 512 bytes\nsize: 5368709127\npossessed: no\n");
}

TEST(InfoCommand, AFileThatCannotBeOpenedFailsNamingItAndWhy) {
  TempDir dir;
  // A missing file and a folder fail for different reasons, but the message has the same form.
  for (const std::string& path : {dir.File("missing.smc"), dir.Path().string()}) {
    CliResult result = RunCliArgs({"info", path});
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.out, "");
    // One line each for the failure, the path and the reason. The wording of the reason is left
    // open, so only the text up to its prefix is compared below.
    EXPECT_EQ(Lines(result.err).size(), 3u) << result.err;
    EXPECT_EQ(result.err.rfind("tobrel-cli: Error reading file.\ntobrel-cli: " + path + "\ntobrel-cli: ", 0), 0u)
        << result.err;
  }
}

TEST(QuizCommand, AWrongAnswerPossessesAndARightOneFrees) {
  TempDir dir;
  std::string rom = FixtureRom().WriteTo(dir.File("eb.smc"));

  // The steps of this test build on each other through the ROM file: each run finds the state the
  // one before it left, and the answer text depends on that state as well as on the answer.
  CliResult result = RunCliArgs({"quiz", rom, "no"});
  EXPECT_EQ(result.code, 0);
  EXPECT_EQ(result.out,
            "Boo!\nBuzzzzt. \"A Beatles song, Noterday.\"  Wrong!  I will now possess your ROM!\n");
  EXPECT_EQ(BytesAt(rom, 66000, 4), (std::vector<std::uint8_t>{'B', 'o', 'o', '!'}));

  // Already possessed: a wrong answer changes nothing more.
  result = RunCliArgs({"quiz", rom, "no"});
  // The sentence about possessing the ROM is absent this time, since the mark is already there.
  EXPECT_EQ(result.out, "Boo!\nBuzzzzt. \"A Beatles song, Noterday.\"  Wrong!\n");
  EXPECT_EQ(BytesAt(rom, 66000, 4), (std::vector<std::uint8_t>{'B', 'o', 'o', '!'}));

  result = RunCliArgs({"quiz", rom, "yes"});
  EXPECT_EQ(result.code, 0);
  EXPECT_EQ(result.out, "Unpossessing...\nUaahg.  You got me!\n");
  // Only the absence of the mark is checked, not which bytes replace it; info must then agree that
  // the ROM is free.
  EXPECT_NE(BytesAt(rom, 66000, 4), (std::vector<std::uint8_t>{'B', 'o', 'o', '!'}));
  EXPECT_EQ(FirstLines(RunCliArgs({"info", rom}).out, 4), "kind: EarthBound\nheader: 512 bytes\nsize: 3146240\npossessed: no\n");

  // A right answer on a ROM that isn't possessed has nothing to undo and gets a text of its own.
  result = RunCliArgs({"quiz", rom, "yes"});
  EXPECT_EQ(result.out, "Hehehe....\nThat's correct.  I'm impressed!\n");
}

TEST(QuizCommand, AnUnrecognisedImageGetsNoQuizAndStaysAsItWas) {
  TempDir dir;
  // As large as the possessed image in the info test, so there is room for the mark and the
  // refusal must come from the kind of image, not its size.
  std::string rom = RomFixture(70000, 7).WriteTo(dir.File("other.sfc"));
  CliResult result = RunCliArgs({"quiz", rom, "no"});
  EXPECT_EQ(result.code, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_NE(result.err.find("no quiz"), std::string::npos) << result.err;
  EXPECT_EQ(ReadFileBytes(rom), RomFixture(70000, 7).Bytes());
}

#ifdef TOBREL_CLI_PATH
// The real program: arguments, output streams and exit codes through the shell.
CliResult RunProgram(const std::vector<std::string>& args, const TempDir& dir) {
  // Single quotes make the shell take spaces and special characters literally, so no argument, nor
  // the folder's path, may contain a single quote itself. Both streams go to files in `dir`, which
  // the next run with the same folder overwrites; the result holds copies of their text.
  std::string command = "'" TOBREL_CLI_PATH "'";
  for (const std::string& arg : args) command += " '" + arg + "'";
  command += " >'" + dir.File("stdout") + "' 2>'" + dir.File("stderr") + "'";
  int status = std::system(command.c_str());
  // std::system returns a wait status, not the exit code, so it has to be unpacked. A program
  // ended by a signal has no exit code and is reported as -1, which matches no expected code.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFileText(dir.File("stdout")),
          ReadFileText(dir.File("stderr"))};
}

TEST(TobrelCliProgram, OutputThatCannotBeWrittenIsAFailure) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  TempDir dir;
  std::string rom = FixtureRom().WriteTo(dir.File("eb.smc"));
  // Built by hand because RunProgram sends standard output to a file. Writing to /dev/full fails
  // with "no space left", and with buffered output that may surface only at the final flush, so
  // the program has to check for it before it exits.
  std::string command = "'" TOBREL_CLI_PATH "' show psi '" + rom + "' >/dev/full 2>'" +
                        dir.File("stderr") + "'";
  int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(ReadFileText(dir.File("stderr")),
            "tobrel-cli: could not write the output: No space left on device\n");
}

TEST(TobrelCliProgram, RunsCommandsWithTheirExitCodes) {
  TempDir dir;
  std::string rom = FixtureRom().WriteTo(dir.File("eb.smc"));
  std::vector<std::uint8_t> before = ReadFileBytes(rom);

  CliResult version = RunProgram({"--version"}, dir);
  EXPECT_EQ(version.code, 0);
  EXPECT_EQ(version.out, std::string("tobrel-cli ") + kVersion + "\n");

  CliResult info = RunProgram({"info", rom}, dir);
  EXPECT_EQ(info.code, 0);
  EXPECT_EQ(FirstLines(info.out, 4), "kind: EarthBound\nheader: 512 bytes\nsize: 3146240\npossessed: no\n");

  CliResult miss = RunProgram({"find", "enemies", rom, "star"}, dir);
  EXPECT_EQ(miss.code, 1);
  EXPECT_EQ(miss.out, "");
  EXPECT_EQ(miss.err, "tobrel-cli: String not found\n");

  // The first assignment is valid and the second is not. The bytes must stay the same, so the keys
  // have to be checked before the first value is written.
  CliResult badKey = RunProgram({"set", "enemy", rom, "3", "hp=5", "colour=red"}, dir);
  EXPECT_EQ(badKey.code, 2);
  EXPECT_NE(badKey.err.find("unknown key \"colour\""), std::string::npos) << badKey.err;
  EXPECT_EQ(ReadFileBytes(rom), before);

  // A value too large for the field is not an error: 70000 is lowered to 65535, the largest 16-bit
  // number, and the output shows the value after that.
  CliResult set = RunProgram({"set", "enemy", rom, "3", "hp=70000"}, dir);
  EXPECT_EQ(set.code, 0);
  EXPECT_NE(set.out.find("\nhp: 65535\n"), std::string::npos) << set.out;
}
#endif

}  // namespace
}  // namespace tobrel::cli::testing

namespace tobrel::cli::testing {
namespace {

// A file name may hold any byte; a terminal must never get a control character raw.
bool HasRawControl(const std::string& text) {
  // Read as unsigned char, because where char is signed the bytes from 0x80 up would be negative
  // and count as control characters, for example those of a UTF-8 name. Line breaks are let
  // through since the messages themselves use them.
  for (unsigned char c : text) {
    if ((c < 0x20 && c != '\n') || c == 0x7F) return true;
  }
  return false;
}

TEST(CliFrame, EveryCommandShowsControlCharactersOfFileNamesEscaped) {
  TempDir dir;
  const std::string rom = FixtureRom().WriteTo(dir.File("eb.smc"));
  // The folder or file of this name is not created, so reading it fails, and so does writing to
  // escOut inside it. The hex escape ends at "[", which is no hex digit.
  const std::string esc = dir.File("bad\x1b[31mname");  // missing, and for the outputs: a missing folder
  const std::string escOut = esc + "/out";
  tobrel::testing::WriteFileBytes(dir.File("p.ips"), {'P', 'A', 'T', 'C', 'H', 'E', 'O', 'F'});
  tobrel::testing::WriteFileBytes(dir.File("hp.csv"), {'i', 'n', 'd', 'e', 'x', ',', 'h', 'p', '\n', '3', ',', '7', '\n'});
  // The odd name takes each role in turn: the ROM, a second input, a patch, a CSV file, a picture
  // and an output. The other operands mostly exist, so that the command gets as far as the odd
  // name and has to print it.
  const std::vector<std::vector<std::string>> cases = {
      {"info", esc},
      {"dump", "enemies", esc, dir.File("out.txt")},
      {"dump", "enemies", rom, escOut},
      {"find", "enemies", esc, "Foe"},
      {"show", "enemy", esc, "3"},
      {"set", "enemy", esc, "3", "hp=5"},
      {"make-ips", esc, rom, dir.File("x.ips")},
      {"make-ips", rom, rom, escOut},
      {"make-bps", esc, rom, dir.File("x.bps")},
      {"make-bps", rom, rom, escOut},
      {"diff", esc, rom},
      {"diff", rom, esc},
      {"conflicts", esc, dir.File("p.ips"), dir.File("p.ips")},
      {"export", "enemies", esc, dir.File("out.csv")},
      {"export", "enemies", rom, escOut},
      {"import", "enemies", rom, esc},
      {"import", "enemies", esc, dir.File("hp.csv")},
      {"apply-ips", esc, dir.File("p.ips")},
      {"apply-ips", rom, esc, "--output", dir.File("o.smc")},
      {"apply-ips", rom, dir.File("p.ips"), "--output", escOut},
      {"apply-bps", esc, dir.File("p.ips")},
      {"apply-bps", rom, esc, "--output", dir.File("o.smc")},
      {"sprite", esc, "3", dir.File("s.png")},
      {"sprite", rom, "3", escOut},
      {"set-sprite", rom, "3", esc},
      {"export-sprites", esc, dir.File("pics")},
      {"quiz", esc, "no"},
      {"demo-rom", escOut},
      {"remove-header", esc, dir.File("o.smc")},
      {"add-header", esc, dir.File("o.smc")},
      {"remove-header", rom, escOut},
      {"checksum", esc},
      {"checksum", esc, "--fix"},
      {"backups", esc},
  };
  for (const auto& args : cases) {
    std::string shown;
    for (const std::string& arg : args) shown += arg + " ";
    // The exit code is not compared, as not all of these runs need fail: backups answers for a ROM
    // that doesn't exist.
    CliResult result = RunCliArgs(args);
    EXPECT_FALSE(HasRawControl(result.err)) << shown << "\n" << result.err;
    EXPECT_FALSE(HasRawControl(result.out)) << shown << "\n" << result.out;
    // Having no raw control character isn't enough, since a message that left the name out would
    // pass too. The escaped form, with upper-case hex digits, must appear on one of the two
    // streams.
    EXPECT_NE((result.err + result.out).find("bad\\x1B[31mname"), std::string::npos) << shown << "\n" << result.err;
  }
}

}  // namespace
}  // namespace tobrel::cli::testing
