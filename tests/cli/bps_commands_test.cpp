/*
 * Makes BPS patches with make-bps and applies them with apply-bps, then checks the exit code, the
 * exact message and the bytes of the files involved. Small images built in memory stand in for
 * ROMs, with and without a copier header, so the expected result of each run is known byte for
 * byte. The fixture redirects XDG_DATA_HOME while its test runs, because a run without --output
 * rewrites the ROM itself.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "cli_test_support.h"
#include "core/patch/bps_format.h"
#include "support/patch_builders.h"

namespace tobrel::cli::testing {
namespace {

using tobrel::testing::ReadFileBytes;
using tobrel::testing::RomFixture;
using tobrel::testing::CrcOf;
using tobrel::testing::TempDir;
using tobrel::testing::WriteFileBytes;

using Bytes = std::vector<std::uint8_t>;

TEST(BpsCommands, MakeBpsRefusesAPatchPathThatIsEitherRom) {
  TempDir dir;
  std::string rom = FixtureRom().WriteTo(dir.File("eb.smc"));
  std::string other = FixtureRom().WriteTo(dir.File("copy.smc"));
  std::string link = dir.File("link.bps");
  // A link to the second ROM under a name of its own: comparing path texts would miss it, and
  // writing through it would overwrite that ROM.
  std::filesystem::create_symlink(other, link);
  for (const std::string& patch : {rom, other, link}) {
    CliResult result = RunCliArgs({"make-bps", rom, other, patch});
    EXPECT_EQ(result.code, 1) << patch;  // as make-ips: the job refuses it
    EXPECT_EQ(result.err, "tobrel-cli: The patch file can't be one of the two ROMs.\n");
  }
  EXPECT_EQ(ReadFileBytes(rom), FixtureRom().Bytes());
  EXPECT_EQ(ReadFileBytes(other), FixtureRom().Bytes());
}

// Applying in place may back the ROM up: into the test's folder, never the user's.
class ApplyBps : public ::testing::Test {
 protected:
  void SetUp() override {
    // The variable may be unset, and getenv then gives null. The optional keeps that apart from a
    // variable set to an empty text, so TearDown can restore either state.
    const char* saved = std::getenv("XDG_DATA_HOME");
    m_saved = saved != nullptr ? std::optional<std::string>(saved) : std::nullopt;
    setenv("XDG_DATA_HOME", m_data.Path().c_str(), 1);
  }
  void TearDown() override {
    if (m_saved) {
      setenv("XDG_DATA_HOME", m_saved->c_str(), 1);
    } else {
      unsetenv("XDG_DATA_HOME");
    }
  }

 private:
  TempDir m_data;
  std::optional<std::string> m_saved;
};

TEST_F(ApplyBps, KeepsACopierHeaderThePatchWasNotMadeWithAndRefusesOtherRoms) {
  // p.bps is made from the image without a copier header, q.bps from the one with it.
  Bytes bare(64 * 1024, 0x11);
  Bytes changed = bare;
  // One byte is edited and 1024 are added, 65536 growing to 66560, so the patch has to both change
  // and lengthen the image.
  changed[100] = 0x22;
  changed.resize(bare.size() + 1024, 0x33);
  Bytes header(512);
  // A pattern unlike the image's fill bytes, so a lost, zeroed or shifted header shows up in the
  // comparison. Values wrap at a byte: entry 100 is 300, stored as 44.
  for (std::size_t i = 0; i < header.size(); ++i) header[i] = static_cast<std::uint8_t>(i * 3);
  auto headered = [&header](const Bytes& image) {
    Bytes bytes = header;
    bytes.insert(bytes.end(), image.begin(), image.end());
    return bytes;
  };
  // Same size as `bare` with one byte different, so the size alone can't tell the two apart; the
  // checksum has to.
  Bytes other = bare;
  other[5] = 0;
  TempDir patches;
  const std::string p = patches.File("p.bps");
  const std::string q = patches.File("q.bps");
  WriteFileBytes(patches.File("bare.sfc"), bare);
  WriteFileBytes(patches.File("changed.sfc"), changed);
  WriteFileBytes(patches.File("bare.smc"), headered(bare));
  WriteFileBytes(patches.File("changed.smc"), headered(changed));
  ASSERT_EQ(RunCliArgs({"make-bps", patches.File("changed.sfc"), patches.File("bare.sfc"), p}).code,
            0);
  ASSERT_EQ(RunCliArgs({"make-bps", patches.File("changed.smc"), patches.File("bare.smc"), q}).code,
            0);

  // Goes to the error stream although the command succeeds, so standard output stays empty in all
  // cases.
  const std::string kept =
      "tobrel-cli: Applied to the ROM without its 512-byte copier header; the header was kept.\n";
  struct Case {
    const char* what;
    Bytes rom;
    std::string patch;
    std::optional<Bytes> result;  // nothing when refused
    std::string err;
  };
  // Only a patch made without a header is carried over to a ROM that has one, not the reverse.
  // When a ROM is refused, the message gives the CRC32 of the file as it stands: for the last case
  // that is the headered image, not the image without its header.
  const Case cases[] = {
      {"headerless-made patch, headered ROM", headered(bare), p, headered(changed), kept},
      {"headerless-made patch, headerless ROM", bare, p, changed, ""},
      {"headered-made patch, headerless ROM", bare, q, std::nullopt,
       "tobrel-cli: This patch was made for a different ROM (CRC32 " +
           CrcText(CrcOf(headered(bare))) + "); this one is " + CrcText(CrcOf(bare)) + ".\n"},
      {"another ROM", headered(other), p, std::nullopt,
       "tobrel-cli: This patch was made for a different ROM (CRC32 " + CrcText(CrcOf(bare)) +
           "); this one is " + CrcText(CrcOf(headered(other))) + ".\n"},
  };
  for (const Case& c : cases) {
    for (bool inPlace : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (inPlace ? ", in place" : ", --output"));
      // A new folder for each run, so an out.smc from an earlier run can't hide a missing or
      // unwanted one.
      TempDir dir;
      const std::string rom = dir.File("rom.smc");
      const std::string out = dir.File("out.smc");
      WriteFileBytes(rom, c.rom);
      std::vector<std::string> args = {"apply-bps", rom, c.patch};
      if (!inPlace) args.insert(args.end(), {"--output", out});

      CliResult result = RunCliArgs(args);

      EXPECT_EQ(result.code, c.result ? 0 : 1);
      EXPECT_EQ(result.err, c.err);
      EXPECT_EQ(result.out, "");
      // The ROM changes only when the patch was applied in place; with --output, or after a
      // refusal, it must keep its bytes.
      EXPECT_EQ(ReadFileBytes(rom), inPlace && c.result ? *c.result : c.rom);
      if (!inPlace && c.result) {
        EXPECT_EQ(ReadFileBytes(out), *c.result);
      } else {
        EXPECT_FALSE(std::filesystem::exists(out));
      }
    }
  }
}

TEST(BpsCommands, ApplyBpsRefusesAPatchThatIsNoneOrIsTheOutput) {
  TempDir dir;
  Bytes bare(64 * 1024, 0x11);
  Bytes changed = bare;
  changed[100] = 0x22;
  WriteFileBytes(dir.File("bare.sfc"), bare);
  WriteFileBytes(dir.File("changed.sfc"), changed);
  std::string patch = dir.File("p.bps");
  ASSERT_EQ(RunCliArgs({"make-bps", dir.File("changed.sfc"), dir.File("bare.sfc"), patch}).code, 0);

  CliResult samePatch = RunCliArgs({"apply-bps", dir.File("bare.sfc"), patch, "--output", patch});
  EXPECT_EQ(samePatch.code, 1);
  EXPECT_EQ(samePatch.err,
            "tobrel-cli: The file can't be written over one of the files it is made from. Choose another file name.\n");
  // An image passed as the patch: it begins with 0x11 bytes. Without --output a success would
  // rewrite bare.sfc, so the comparison at the end also covers this run.
  CliResult notBps = RunCliArgs({"apply-bps", dir.File("bare.sfc"), dir.File("changed.sfc")});
  EXPECT_EQ(notBps.code, 1);
  EXPECT_NE(notBps.err.find("is not a valid BPS patch: it does not begin with \"BPS1\"."),
            std::string::npos)
      << notBps.err;
  EXPECT_EQ(ReadFileBytes(dir.File("bare.sfc")), bare);
}

}  // namespace
}  // namespace tobrel::cli::testing
