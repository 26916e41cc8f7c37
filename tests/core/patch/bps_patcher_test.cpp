/*
 * Checks the reading side of BPS patches, from single numbers and checksums up to applying a patch
 * file to a ROM file. The tests of ApplyBpsPatch share one list of cases and split it by whether a
 * case has an expected result. The file-level tests build small patches by hand, let the code
 * detect their kind from the content, and check that a failed run leaves an existing output file
 * as it was.
 */
#include "core/patch/bps_patcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/patch/bps_format.h"
#include "core/patch/patch_file_apply.h"
#include "core/patch/patch_info.h"
#include "patch_cases.h"
#include "support/rom_fixture.h"

namespace tobrel {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

using testing::BpsActionBytes;
using testing::BpsPatch;
using testing::CrcOf;
using testing::Join;
using testing::PatchCase;

// A number is stored seven bits at a time, lowest first, and the top bit marks its last byte. One
// is subtracted after each byte that isn't the last, which gives each value a single spelling. For
// 16511 the low bits give 0x7F, the remaining 128 becomes 127, and that is stored as 0xFF. 16512
// leaves 129, then 128, and so needs a third byte.
TEST(BpsNumber, SpellsEachValueOnceAndReadsItBack) {
  struct Case {
    std::uint64_t value;
    Bytes bytes;
  };
  const Case cases[] = {
      {0, {0x80}},         {127, {0xFF}},         {128, {0x00, 0x80}},
      {255, {0x7F, 0x80}}, {16511, {0x7F, 0xFF}}, {16512, {0x00, 0x00, 0x80}},
  };
  for (const Case& c : cases) {
    Bytes bytes;
    AppendBpsNumber(bytes, c.value);
    EXPECT_EQ(bytes, c.bytes) << c.value;
    EXPECT_EQ(BpsNumberSize(c.value), c.bytes.size()) << c.value;
    std::size_t at = 0;
    EXPECT_EQ(ReadBpsNumber(bytes.data(), at, bytes.size()), c.value);
    EXPECT_EQ(at, bytes.size());
  }
  // The largest 64-bit value must survive the round trip, which a decoder with a narrower
  // accumulator would fail.
  for (std::uint64_t value : {std::uint64_t{1} << 40, ~std::uint64_t{0}}) {
    Bytes bytes;
    AppendBpsNumber(bytes, value);
    std::size_t at = 0;
    EXPECT_EQ(ReadBpsNumber(bytes.data(), at, bytes.size()), value);
  }
  // Neither this input nor the next has a byte with the top bit set, so no number ever ends. The
  // reader must report that instead of running past the size it was given.
  const Bytes unfinished = {0x00, 0x01};
  std::size_t at = 0;
  EXPECT_FALSE(ReadBpsNumber(unfinished.data(), at, unfinished.size()));
  const Bytes tooLong(11, 0x7F);
  at = 0;
  EXPECT_FALSE(ReadBpsNumber(tooLong.data(), at, tooLong.size()));
  // Signed offsets keep the sign in the lowest bit and the magnitude above it: -3 becomes 3 * 2 +
  // 1 = 7, and 3 becomes 6.
  EXPECT_EQ(BpsOffsetNumber(-3), 7u);
  EXPECT_EQ(BpsOffsetNumber(3), 6u);
}

TEST(Crc32, IsTheZipChecksum) {
  const Bytes check = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
  // 0xCBF43926 is the published check value of CRC-32 for the digits 1 to 9.
  EXPECT_EQ(CrcOf(check), 0xCBF43926u);
  EXPECT_EQ(CrcText(0x1A2B3C4D), "$1A2B3C4D");
  EXPECT_EQ(CrcText(0xB), "$0000000B");
}

TEST(ApplyBpsPatch, AppliesEveryActionAndKeepsACopierHeaderThePatchWasNotMadeWith) {
  for (const PatchCase& c : testing::BpsPatchCases()) {
    // Cases without an expected result are the refusals, which the next test takes from the same
    // list.
    if (!c.result) continue;
    SCOPED_TRACE(c.name);
    Bytes result;
    BpsApplyOutcome outcome = ApplyBpsPatch(c.patch, c.rom, result);
    EXPECT_EQ(outcome.status, BpsApplyStatus::Applied) << outcome.reason;
    EXPECT_EQ(result, *c.result);
    EXPECT_EQ(outcome.headerKept, c.headerKept);
  }
}

TEST(ApplyBpsPatch, RefusesWithTheReasonAndNothingBuilt) {
  for (const PatchCase& c : testing::BpsPatchCases()) {
    if (c.result) continue;
    SCOPED_TRACE(c.name);
    // The output starts with a byte in it, so finding it empty afterwards proves that a refusal
    // clears it.
    Bytes result = {0xAA};
    BpsApplyOutcome outcome = ApplyBpsPatch(c.patch, c.rom, result);
    if (c.malformed) {
      EXPECT_EQ(outcome.status, BpsApplyStatus::Malformed);
    } else {
      // A well-formed patch can fail in two ways: the ROM isn't the one it was made for, or the
      // rebuilt image doesn't match the target checksum. The case's reason text tells which was
      // meant.
      EXPECT_TRUE(outcome.status == BpsApplyStatus::WrongSource ||
                  outcome.status == BpsApplyStatus::WrongResult);
    }
    EXPECT_NE(outcome.reason.find(c.reason), std::string::npos) << outcome.reason;
    EXPECT_TRUE(result.empty());
    EXPECT_FALSE(outcome.headerKept);
  }
}

TEST(DescribePatchFile, GivesABpsPatchsSizesAndMetadataText) {
  const std::vector<PatchCase> cases = testing::BpsPatchCases();
  auto metadata = std::find_if(cases.begin(), cases.end(),
                               [](const PatchCase& c) { return c.name == "metadata"; });
  // This has to stop the test, because the iterator is dereferenced next.
  ASSERT_NE(metadata, cases.end());
  TempDir dir;
  WriteFileBytes(dir.File("m.bps"), metadata->patch);
  PatchInfo info;
  std::string error;
  ASSERT_EQ(DescribePatchFile(dir.File("m.bps"), info, error), PatchInfoStatus::Described) << error;
  EXPECT_EQ(info.kind, PatchKind::Bps);
  EXPECT_EQ(info.sourceSize, 6u);
  EXPECT_EQ(info.targetSize, 6u);
  EXPECT_EQ(info.bpsMetadata, "hi");
}

TEST(ApplyPatchFile, TellsTheKindsApartAndWritesOnlyAWholeResult) {
  TempDir dir;
  const Bytes source = {1, 2, 3, 4};
  const Bytes target = {1, 2, 9, 4};
  WriteFileBytes(dir.File("rom.smc"), source);
  // The leading 0x80 is a metadata length of 0. The actions then copy 1, 2 from the source, insert
  // 9 and copy the final 4, which gives the target 1, 2, 9, 4.
  const Bytes body = Join({{0x80},
                           BpsActionBytes(BpsAction::SourceRead, 2),
                           BpsActionBytes(BpsAction::TargetRead, 1),
                           {9},
                           BpsActionBytes(BpsAction::SourceRead, 1)});
  WriteFileBytes(dir.File("good.bps"), BpsPatch(4, 4, body, CrcOf(source), CrcOf(target)));
  // This patch differs from the good one in naming the target's checksum as that of its source, so
  // the ROM is rejected before it is used.
  WriteFileBytes(dir.File("wrong.bps"), BpsPatch(4, 4, body, CrcOf(target), CrcOf(target)));
  // The same edit as an IPS record: three bytes of offset (2), two bytes of length (1) and the new
  // byte 9.
  WriteFileBytes(dir.File("good.ips"), {'P', 'A', 'T', 'C', 'H', 0, 0, 2, 0, 1, 9, 'E', 'O', 'F'});
  WriteFileBytes(dir.File("other.txt"), {'h', 'e', 'l', 'l', 'o'});

  EXPECT_EQ(DetectPatchKind(dir.File("good.bps")), PatchKind::Bps);
  EXPECT_EQ(DetectPatchKind(dir.File("good.ips")), PatchKind::Ips);
  EXPECT_EQ(DetectPatchKind(dir.File("other.txt")), PatchKind::Unknown);
  EXPECT_EQ(DetectPatchKind(dir.File("missing.bps")), PatchKind::Unknown);

  for (const char* patch : {"good.bps", "good.ips"}) {
    SCOPED_TRACE(patch);
    // Without this the second round could pass on the output that the first one left.
    std::filesystem::remove(dir.File("out.smc"));
    PatchApplyResult result =
        ApplyPatchFile(dir.File("rom.smc"), dir.File(patch), tobrel::PatchKind::Unknown,
                       dir.File("out.smc"), tobrel::OutputGuard{});
    EXPECT_TRUE(result.applied) << result.error;
    EXPECT_EQ(ReadFileBytes(dir.File("out.smc")), target);
    EXPECT_EQ(ReadFileBytes(dir.File("rom.smc")), source);
  }

  // A known byte in the output file lets the failing cases show that they don't replace or
  // truncate it.
  WriteFileBytes(dir.File("out.smc"), {7});
  struct Case {
    const char* patch;
    std::string error;
  };
  const Case cases[] = {
      {"wrong.bps", "This patch was made for a different ROM (CRC32 " + CrcText(CrcOf(target)) +
                        "); this one is " + CrcText(CrcOf(source)) + "."},
      {"other.txt", "\"" + dir.File("other.txt") + "\" is neither an IPS nor a BPS patch."},
      {"missing.bps",
       "Could not read the patch \"" + dir.File("missing.bps") + "\": No such file or directory"},
  };
  for (const Case& c : cases) {
    PatchApplyResult result =
        ApplyPatchFile(dir.File("rom.smc"), dir.File(c.patch), tobrel::PatchKind::Unknown,
                       dir.File("out.smc"), tobrel::OutputGuard{});
    EXPECT_FALSE(result.applied);
    EXPECT_EQ(result.error, c.error);
  }
  EXPECT_EQ(ReadFileBytes(dir.File("out.smc")), Bytes{7});
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path()))
    ++files;
  // The six are the ROM, the four patch inputs and out.smc; missing.bps was never created.
  EXPECT_EQ(files, 6u);  // no temporary file left behind
}

}  // namespace
}  // namespace tobrel
