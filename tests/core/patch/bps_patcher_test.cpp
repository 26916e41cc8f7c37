#include "core/patch/bps_patcher.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/patch/bps_format.h"
#include "core/patch/patch_file_apply.h"
#include "support/rom_fixture.h"

namespace tobrel {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

void AppendCrc(Bytes& bytes, std::uint32_t crc) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(crc >> (8 * i)));
}

std::uint32_t CrcOf(const Bytes& bytes) { return Crc32(0, bytes.data(), bytes.size()); }

// "BPS1", the sizes, `body` (metadata size and actions) and a correct footer.
Bytes Patch(std::uint64_t sourceSize, std::uint64_t targetSize, const Bytes& body,
            std::uint32_t sourceCrc, std::uint32_t targetCrc) {
  Bytes patch = {'B', 'P', 'S', '1'};
  AppendBpsNumber(patch, sourceSize);
  AppendBpsNumber(patch, targetSize);
  patch.insert(patch.end(), body.begin(), body.end());
  AppendCrc(patch, sourceCrc);
  AppendCrc(patch, targetCrc);
  AppendCrc(patch, CrcOf(patch));
  return patch;
}

Bytes Action(BpsAction action, std::uint64_t length) {
  Bytes bytes;
  AppendBpsNumber(bytes, BpsActionNumber(action, length));
  return bytes;
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes joined;
  for (const Bytes& part : parts) joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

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
  for (std::uint64_t value : {std::uint64_t{1} << 40, ~std::uint64_t{0}}) {
    Bytes bytes;
    AppendBpsNumber(bytes, value);
    std::size_t at = 0;
    EXPECT_EQ(ReadBpsNumber(bytes.data(), at, bytes.size()), value);
  }
  const Bytes unfinished = {0x00, 0x01};
  std::size_t at = 0;
  EXPECT_FALSE(ReadBpsNumber(unfinished.data(), at, unfinished.size()));
  const Bytes tooLong(11, 0x7F);
  at = 0;
  EXPECT_FALSE(ReadBpsNumber(tooLong.data(), at, tooLong.size()));
  EXPECT_EQ(BpsOffsetNumber(-3), 7u);
  EXPECT_EQ(BpsOffsetNumber(3), 6u);
}

TEST(Crc32, IsTheZipChecksum) {
  const Bytes check = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
  EXPECT_EQ(CrcOf(check), 0xCBF43926u);
  EXPECT_EQ(CrcText(0x1A2B3C4D), "$1A2B3C4D");
  EXPECT_EQ(CrcText(0xB), "$0000000B");
}

TEST(ApplyBpsPatch, AppliesEveryAction) {
  const Bytes source = {'a', 'b', 'c', 'd', 'e', 'f'};
  const Bytes target = {'a', 'b', 'X', 'e', 'f', 'c', 'c', 'c', 'c', 'c', 'a'};
  Bytes body = Join({{0x80},                            // no metadata
                     Action(BpsAction::SourceRead, 2),  // ab
                     Action(BpsAction::TargetRead, 1),
                     {'X'},  // X
                     Action(BpsAction::SourceCopy, 2),
                     {0x80 | 8},  // +4 from 0: ef
                     Action(BpsAction::SourceCopy, 1),
                     {0x80 | 9},  // -4 from 6: c
                     Action(BpsAction::TargetCopy, 4),
                     {0x80 | 10},  // +5: the c repeated
                     Action(BpsAction::SourceCopy, 1),
                     {0x80 | 7}});  // -3 from 3: a
  Bytes patch = Patch(source.size(), target.size(), body, CrcOf(source), CrcOf(target));
  Bytes result;
  BpsApplyOutcome outcome = ApplyBpsPatch(patch, source, result);
  EXPECT_EQ(outcome.status, BpsApplyStatus::Applied) << outcome.reason;
  EXPECT_EQ(result, target);

  // Metadata, which Tobrel never writes, is skipped.
  Bytes withMetadata = Join({{0x82, 'h', 'i'}, Action(BpsAction::SourceRead, 6)});
  patch = Patch(6, 6, withMetadata, CrcOf(source), CrcOf(source));
  EXPECT_EQ(ApplyBpsPatch(patch, source, result).status, BpsApplyStatus::Applied);
  EXPECT_EQ(result, source);
}

TEST(ApplyBpsPatch, RefusesMalformedPatchesWithNothingBuilt) {
  const Bytes source = {1, 2, 3, 4};
  const Bytes target = {1, 2, 9, 4};
  const std::uint32_t s = CrcOf(source);
  const std::uint32_t t = CrcOf(target);
  const Bytes good = Join({{0x80},
                           Action(BpsAction::SourceRead, 2),
                           Action(BpsAction::TargetRead, 1),
                           {9},
                           Action(BpsAction::SourceRead, 1)});
  Bytes badMagic = Patch(4, 4, good, s, t);
  badMagic[3] = '2';
  Bytes damaged = Patch(4, 4, good, s, t);
  damaged[9] ^= 1;
  Bytes trailing = Patch(4, 4, good, s, t);
  trailing.push_back(0);
  struct Case {
    const char* name;
    Bytes patch;
    const char* reason;  // part of what is said
  };
  const Case cases[] = {
      {"bad magic", badMagic, "does not begin with \"BPS1\""},
      {"too short", {'B', 'P', 'S', '1', 0x80}, "cut short"},
      {"truncated size", Patch(4, 4, {0x00}, s, t), "header is cut short"},
      {"truncated action", Join({Patch(4, 4, Join({{0x80}, {0x04}}), s, t)}), "cut short"},
      {"damaged", damaged, "damaged"},
      {"trailing byte", trailing, "damaged"},
      {"metadata past the end", Patch(4, 4, {0x90}, s, t), "metadata runs past"},
      {"reads past the source", Patch(4, 5, Join({{0x80}, Action(BpsAction::SourceRead, 5)}), s, t),
       "reads past the source's end"},
      {"writes past the target", Patch(4, 4, Join({good, Action(BpsAction::SourceRead, 1)}), s, t),
       "writes past the result's end"},
      {"target read past the actions",
       Patch(4, 4, Join({{0x80}, Action(BpsAction::TargetRead, 4), {1}}), s, t), "cut short"},
      {"source copy before the start",
       Patch(4, 4, Join({{0x80}, Action(BpsAction::SourceCopy, 4), {0x83}}), s, t),
       "copies from outside the source"},
      {"source copy past the end",
       Patch(4, 4, Join({{0x80}, Action(BpsAction::SourceCopy, 4), {0x82}}), s, t),
       "copies from outside the source"},
      {"target copy of nothing yet",
       Patch(4, 4, Join({{0x80}, Action(BpsAction::TargetCopy, 4), {0x80}}), s, t),
       "copies from outside what the result has"},
      {"actions end early", Patch(4, 4, Join({{0x80}, Action(BpsAction::SourceRead, 3)}), s, t),
       "make 3 bytes, not the 4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes result = {0xAA};
    BpsApplyOutcome outcome = ApplyBpsPatch(c.patch, source, result);
    EXPECT_EQ(outcome.status, BpsApplyStatus::Malformed);
    EXPECT_NE(outcome.reason.find(c.reason), std::string::npos) << outcome.reason;
    EXPECT_TRUE(result.empty());
  }
}

TEST(ApplyBpsPatch, NamesTheWrongSourceAndTheWrongResult) {
  const Bytes source = {1, 2, 3, 4};
  const Bytes body = Join({{0x80}, Action(BpsAction::SourceRead, 4)});
  Bytes result;

  Bytes other = {1, 2, 3, 5};
  BpsApplyOutcome outcome =
      ApplyBpsPatch(Patch(4, 4, body, CrcOf(source), CrcOf(source)), other, result);
  EXPECT_EQ(outcome.status, BpsApplyStatus::WrongSource);
  EXPECT_EQ(outcome.reason, "This patch was made for a different ROM (CRC32 " +
                                CrcText(CrcOf(source)) + "); this one is " + CrcText(CrcOf(other)) +
                                ".");

  outcome = ApplyBpsPatch(Patch(4, 4, body, CrcOf(source), 0x12345678), source, result);
  EXPECT_EQ(outcome.status, BpsApplyStatus::WrongResult);
  EXPECT_EQ(outcome.reason, "The patched ROM's CRC32 is " + CrcText(CrcOf(source)) +
                                ", not the $12345678 the patch expects; nothing was written.");
  EXPECT_TRUE(result.empty());
}

TEST(ApplyBpsPatch, TellsOfACopierHeaderOnlyWhenTheRestMatches) {
  Bytes bare(2048);
  for (std::size_t i = 0; i < bare.size(); ++i) bare[i] = static_cast<std::uint8_t>(i * 7);
  Bytes headered = Join({Bytes(512, 0), bare});
  const Bytes body = Join({{0x80}, Action(BpsAction::SourceRead, bare.size())});
  Bytes patch = Patch(bare.size(), bare.size(), body, CrcOf(bare), CrcOf(bare));
  Bytes result;

  BpsApplyOutcome outcome = ApplyBpsPatch(patch, headered, result);
  EXPECT_EQ(outcome.status, BpsApplyStatus::HeaderedSource);
  EXPECT_EQ(outcome.reason,
            "This patch was made for the ROM without its 512-byte copier header. Remove the "
            "header first (File > Remove Copier Header).");

  headered[600] ^= 1;
  EXPECT_EQ(ApplyBpsPatch(patch, headered, result).status, BpsApplyStatus::WrongSource);
}

TEST(ApplyPatchFile, TellsTheKindsApartAndWritesOnlyAWholeResult) {
  TempDir dir;
  const Bytes source = {1, 2, 3, 4};
  const Bytes target = {1, 2, 9, 4};
  WriteFileBytes(dir.File("rom.smc"), source);
  const Bytes body = Join({{0x80},
                           Action(BpsAction::SourceRead, 2),
                           Action(BpsAction::TargetRead, 1),
                           {9},
                           Action(BpsAction::SourceRead, 1)});
  WriteFileBytes(dir.File("good.bps"), Patch(4, 4, body, CrcOf(source), CrcOf(target)));
  WriteFileBytes(dir.File("wrong.bps"), Patch(4, 4, body, CrcOf(target), CrcOf(target)));
  WriteFileBytes(dir.File("good.ips"), {'P', 'A', 'T', 'C', 'H', 0, 0, 2, 0, 1, 9, 'E', 'O', 'F'});
  WriteFileBytes(dir.File("other.txt"), {'h', 'e', 'l', 'l', 'o'});

  EXPECT_EQ(DetectPatchKind(dir.File("good.bps")), PatchKind::Bps);
  EXPECT_EQ(DetectPatchKind(dir.File("good.ips")), PatchKind::Ips);
  EXPECT_EQ(DetectPatchKind(dir.File("other.txt")), PatchKind::Unknown);
  EXPECT_EQ(DetectPatchKind(dir.File("missing.bps")), PatchKind::Unknown);

  for (const char* patch : {"good.bps", "good.ips"}) {
    SCOPED_TRACE(patch);
    std::filesystem::remove(dir.File("out.smc"));
    PatchApplyResult result =
        ApplyPatchFile(dir.File("rom.smc"), dir.File(patch), dir.File("out.smc"));
    EXPECT_TRUE(result.applied) << result.error;
    EXPECT_EQ(ReadFileBytes(dir.File("out.smc")), target);
    EXPECT_EQ(ReadFileBytes(dir.File("rom.smc")), source);
  }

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
        ApplyPatchFile(dir.File("rom.smc"), dir.File(c.patch), dir.File("out.smc"));
    EXPECT_FALSE(result.applied);
    EXPECT_EQ(result.error, c.error);
  }
  EXPECT_EQ(ReadFileBytes(dir.File("out.smc")), Bytes{7});
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path()))
    ++files;
  EXPECT_EQ(files, 6u);  // no temporary file left behind
}

}  // namespace
}  // namespace tobrel
