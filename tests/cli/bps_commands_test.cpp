#include <gtest/gtest.h>

#include <filesystem>

#include "cli_test_support.h"
#include "core/patch/bps_format.h"

namespace tobrel::cli::testing {
namespace {

using tobrel::testing::ReadFileBytes;
using tobrel::testing::RomFixture;
using tobrel::testing::TempDir;
using tobrel::testing::WriteFileBytes;

using Bytes = std::vector<std::uint8_t>;

std::uint32_t CrcOf(const Bytes& bytes) { return Crc32(0, bytes.data(), bytes.size()); }

TEST(BpsCommands, MakeBpsRefusesAPatchPathThatIsEitherRom) {
  TempDir dir;
  std::string rom = FixtureRom().WriteTo(dir.File("eb.smc"));
  std::string other = FixtureRom().WriteTo(dir.File("copy.smc"));
  std::string link = dir.File("link.bps");
  std::filesystem::create_symlink(other, link);
  for (const std::string& patch : {rom, other, link}) {
    CliResult result = RunCliArgs({"make-bps", rom, other, patch});
    EXPECT_EQ(result.code, 2) << patch;
    EXPECT_EQ(result.err, "tobrel-cli: The patch file can't be one of the two ROMs.\n");
  }
  EXPECT_EQ(ReadFileBytes(rom), FixtureRom().Bytes());
  EXPECT_EQ(ReadFileBytes(other), FixtureRom().Bytes());
}

TEST(BpsCommands, ApplyBpsNamesAWrongOrHeaderedRomAndWritesNothing) {
  TempDir dir;
  // Made for an image without a copier header; given the same image with one.
  Bytes bare(64 * 1024, 0x11);
  Bytes changed = bare;
  changed[100] = 0x22;
  WriteFileBytes(dir.File("bare.sfc"), bare);
  WriteFileBytes(dir.File("changed.sfc"), changed);
  std::string patch = dir.File("p.bps");
  ASSERT_EQ(RunCliArgs({"make-bps", dir.File("changed.sfc"), dir.File("bare.sfc"), patch}).code, 0);
  Bytes headered(512, 0);
  headered.insert(headered.end(), bare.begin(), bare.end());
  WriteFileBytes(dir.File("headered.smc"), headered);
  Bytes other = bare;
  other[5] = 0;
  WriteFileBytes(dir.File("other.sfc"), other);

  struct Case {
    const char* rom;
    std::string message;
  };
  const Case cases[] = {
      {"headered.smc",
       "tobrel-cli: This patch was made for the ROM without its 512-byte copier header. Remove "
       "the header first (File > Remove Copier Header).\n"},
      {"other.sfc", "tobrel-cli: This patch was made for a different ROM (CRC32 " +
                        CrcText(CrcOf(bare)) + "); this one is " + CrcText(CrcOf(other)) + ".\n"},
  };
  for (const Case& c : cases) {
    CliResult result =
        RunCliArgs({"apply-bps", dir.File(c.rom), patch, "--output", dir.File("out.smc")});
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.err, c.message);
    EXPECT_FALSE(std::filesystem::exists(dir.File("out.smc")));
  }
  EXPECT_EQ(ReadFileBytes(dir.File("headered.smc")), headered);

  CliResult samePatch = RunCliArgs({"apply-bps", dir.File("bare.sfc"), patch, "--output", patch});
  EXPECT_EQ(samePatch.code, 2);
  EXPECT_NE(samePatch.err.find("nothing was written"), std::string::npos) << samePatch.err;
  CliResult notBps = RunCliArgs({"apply-bps", dir.File("bare.sfc"), dir.File("other.sfc")});
  EXPECT_EQ(notBps.code, 1);
  EXPECT_NE(notBps.err.find("is not a valid BPS patch: it does not begin with \"BPS1\"."),
            std::string::npos)
      << notBps.err;
  EXPECT_EQ(ReadFileBytes(dir.File("bare.sfc")), bare);
}

}  // namespace
}  // namespace tobrel::cli::testing
