/*
 * Checks that commands treat a ROM with a 512-byte copier header and the same ROM without one as
 * the same game. The tests strip and add the header, run reading and editing commands on both
 * forms, make patches, and verify and repair the cartridge checksum. WithoutHeader gives the
 * expected headerless bytes, so the results of the two forms can be compared byte for byte.
 * Commands that can't do their work must exit with an error code and leave the files as they were.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "cli_test_support.h"
#include "core/demo/demo_rom.h"

namespace tobrel::cli::testing {
namespace {

using tobrel::testing::ReadFileBytes;
using tobrel::testing::RomFixture;
using tobrel::testing::TempDir;
using tobrel::testing::WriteFileBytes;

using Bytes = std::vector<std::uint8_t>;

// Needs at least 512 bytes, because a shorter image would put the start of the range past its end.
// The caller has to know that a header is there, as nothing here looks for one.
Bytes WithoutHeader(const Bytes& bytes) { return {bytes.begin() + 512, bytes.end()}; }

TEST(HeaderCommands, RemoveAndAddTheCopierHeader) {
  TempDir dir;
  std::string rom = FixtureRom().WriteTo(dir.File("eb.smc"));
  std::string bare = dir.File("eb.sfc");
  CliResult removed = RunCliArgs({"remove-header", rom, bare});
  ASSERT_EQ(removed.code, 0) << removed.err;
  EXPECT_EQ(ReadFileBytes(bare), WithoutHeader(FixtureRom().Bytes()));
  EXPECT_EQ(FirstLines(RunCliArgs({"info", bare}).out, 4),
            "kind: EarthBound\nheader: none\nsize: 3145728\npossessed: no\n");

  std::string again = dir.File("again.smc");
  ASSERT_EQ(RunCliArgs({"add-header", bare, again}).code, 0);
  Bytes expected = ReadFileBytes(rom);
  // The header that add-header writes is all zeros and not the one that was removed, so the first
  // 512 bytes of the expected image are cleared before the comparison.
  std::fill(expected.begin(), expected.begin() + 512, 0);
  EXPECT_EQ(ReadFileBytes(again), expected);

  // Refusals write nothing.
  EXPECT_EQ(RunCliArgs({"remove-header", bare, dir.File("out1")}).code, 1);
  CliResult headered = RunCliArgs({"add-header", rom, dir.File("out2")});
  EXPECT_EQ(headered.code, 1);
  EXPECT_NE(headered.err.find("already has a copier header"), std::string::npos) << headered.err;
  // The output may not be the input itself. The comparison with the fixture below shows that the
  // ROM survived the attempt.
  EXPECT_EQ(RunCliArgs({"remove-header", rom, rom}).code, 1);
  EXPECT_FALSE(std::filesystem::exists(dir.File("out1")));
  EXPECT_FALSE(std::filesystem::exists(dir.File("out2")));
  EXPECT_EQ(ReadFileBytes(rom), FixtureRom().Bytes());
}

TEST(HeaderCommands, AHeaderlessImageShowsDumpsAndFindsAsTheHeaderedOne) {
  TempDir dir;
  std::string rom = FixtureRom().WriteTo(dir.File("eb.smc"));
  std::string bare = dir.File("eb.sfc");
  WriteFileBytes(bare, WithoutHeader(FixtureRom().Bytes()));
  // "@" stands for the ROM path, which is filled in for each run.
  const std::vector<std::vector<std::string>> commands = {
      {"show", "enemy", "@", "3"}, {"show", "item", "@", "88"}, {"show", "psi", "@"},
      {"show", "teleports", "@"},  {"show", "misc", "@"},       {"find", "enemies", "@", "Star"},
      {"find", "items", "@", "Cookie"},
  };
  // The command is copied because its path is replaced twice: "@" becomes the headered path, then
  // that path becomes the headerless one. The second step works because no other argument equals
  // the path.
  for (std::vector<std::string> command : commands) {
    std::replace(command.begin(), command.end(), std::string("@"), rom);
    CliResult headered = RunCliArgs(command);
    std::replace(command.begin(), command.end(), rom, bare);
    CliResult headerless = RunCliArgs(command);
    EXPECT_EQ(headered.code, 0) << headered.err;
    // Holds only while these commands leave the ROM's path out of their output, since the two
    // paths differ.
    EXPECT_EQ(headerless.out, headered.out) << command[0] << " " << command[1];
    EXPECT_EQ(headerless.err, "");
  }
  ASSERT_EQ(RunCliArgs({"dump", "enemies", rom, dir.File("a.txt")}).code, 0);
  ASSERT_EQ(RunCliArgs({"dump", "enemies", bare, dir.File("b.txt")}).code, 0);
  EXPECT_EQ(ReadFileBytes(dir.File("a.txt")), ReadFileBytes(dir.File("b.txt")));

  // An edit of each lands 512 bytes lower, and so do the patches made from them.
  for (const std::string& path : {rom, bare}) {
    ASSERT_EQ(RunCliArgs({"set", "enemy", path, "3", "hp=900"}).code, 0);
  }
  // The headered file is stripped before the comparison, so equal bytes mean that both edits hit
  // the same cartridge offsets.
  EXPECT_EQ(ReadFileBytes(bare), WithoutHeader(ReadFileBytes(rom)));
  std::string cleanBare = dir.File("clean.sfc");
  // An untouched headerless image is needed as the base of the patch, because the edit above
  // changed the other one in place.
  WriteFileBytes(cleanBare, WithoutHeader(FixtureRom().Bytes()));
  ASSERT_EQ(RunCliArgs({"make-ips", bare, cleanBare, dir.File("bare.ips")}).code, 0);
  std::string patched = dir.File("patched.sfc");
  ASSERT_EQ(RunCliArgs({"apply-ips", cleanBare, dir.File("bare.ips"), "--output", patched}).code, 0);
  // The patch is made and applied on headerless files alone, so its offsets need no shift.
  EXPECT_EQ(ReadFileBytes(patched), ReadFileBytes(bare));

  // A patch between the two forms is refused with a word on the header.
  CliResult mixed = RunCliArgs({"make-ips", rom, cleanBare, dir.File("mixed.ips")});
  EXPECT_EQ(mixed.code, 1);
  EXPECT_EQ(mixed.err,
            "tobrel-cli: One of the two ROMs has a 512-byte copier header and the other has none. "
            "Remove or add the header first so both are alike.\n");
  EXPECT_FALSE(std::filesystem::exists(dir.File("mixed.ips")));
}

// The expected sum is worked out here byte by byte instead of being copied from the command's
// output.
TEST(ChecksumCommand, ChecksAndFixesTheCartridgeChecksum) {
  TempDir dir;
  // 3 MiB of cartridge data, zero but for the title: its bytes, plus FF FF.
  std::string rom = RomFixture().EarthBound().WriteTo(dir.File("eb.smc"));
  // The checksum and its complement count as FF FF whatever is stored, as each byte and its
  // inverse add up to 0xFF: 2 * 0xFF = 0x1FE. Storing the result therefore doesn't change the sum.
  unsigned sum = 0x1FE;
  // The 15 characters of the title add 0x3C7, which makes $05C5 in total. The complement is then
  // $FA3A.
  for (char c : std::string("EARTH BOUND (J)")) sum += static_cast<unsigned char>(c);
  char expected[64];
  std::snprintf(expected, sizeof expected, "checksum: $%04X (stored $0000, complement $0000): invalid\n", sum);
  CliResult checked = RunCliArgs({"checksum", rom});
  EXPECT_EQ(checked.code, 1) << checked.err;  // as cmp: 1 for an invalid one
  EXPECT_EQ(checked.out, expected);

  CliResult fixed = RunCliArgs({"checksum", rom, "--fix"});
  EXPECT_EQ(fixed.code, 0) << fixed.err;
  std::snprintf(expected, sizeof expected, "checksum: $%04X (stored $%04X, complement $%04X): valid\n",
                sum, sum, sum ^ 0xFFFF);
  EXPECT_EQ(fixed.out, expected);
  // A second run reads the file again, so the fixed values must be on disk and not just in the
  // report.
  EXPECT_EQ(RunCliArgs({"checksum", rom}).out, expected);
  // The low byte comes first: C5 05 for a sum of $05C5. The offset counts the header, so it is
  // 0xFFDE in the cartridge data.
  EXPECT_EQ(BytesAt(rom, 0x101DE, 2), (Bytes{static_cast<std::uint8_t>(sum), static_cast<std::uint8_t>(sum >> 8)}));

  // The same image without its header keeps its checksum there, 512 bytes lower.
  std::string bare = dir.File("eb.sfc");
  ASSERT_EQ(RunCliArgs({"remove-header", rom, bare}).code, 0);
  EXPECT_EQ(RunCliArgs({"checksum", bare}).out, expected);

  // The cartridge data is 0x13000 bytes long, a size for which the command computes no checksum.
  // That exits with 2, apart from the 1 of a checksum that is merely invalid.
  std::string odd = RomFixture(512 + 0x13000).EarthBound().WriteTo(dir.File("odd.smc"));
  CliResult none = RunCliArgs({"checksum", odd, "--fix"});
  EXPECT_EQ(none.code, 2);  // trouble
  EXPECT_EQ(none.out, "");
  EXPECT_NE(none.err.find("no checksum can be computed"), std::string::npos) << none.err;
  EXPECT_NE(none.err.find("; nothing was written"), std::string::npos) << none.err;
  CliResult noneChecked = RunCliArgs({"checksum", odd});
  EXPECT_EQ(noneChecked.code, 2);
  // Without --fix nobody asked for a write, so the message must not speak of one.
  EXPECT_EQ(noneChecked.err.find("nothing was written"), std::string::npos) << noneChecked.err;
  EXPECT_EQ(ReadFileBytes(odd), RomFixture(512 + 0x13000).EarthBound().Bytes());
}

TEST(DemoRomCommand, NoHeaderWritesTheSameImageWithoutItsHeader) {
  TempDir dir;
  std::string headered = dir.File("demo.smc");
  std::string bare = dir.File("demo.sfc");
  ASSERT_EQ(RunCliArgs({"demo-rom", headered}).code, 0);
  ASSERT_EQ(RunCliArgs({"demo-rom", "--no-header", bare}).code, 0);
  EXPECT_EQ(ReadFileBytes(bare), WithoutHeader(ReadFileBytes(headered)));
  // The "): " in front matters, because "valid" alone would also be found in "invalid".
  EXPECT_NE(RunCliArgs({"checksum", bare}).out.find("): valid"), std::string::npos);
}

}  // namespace
}  // namespace tobrel::cli::testing
