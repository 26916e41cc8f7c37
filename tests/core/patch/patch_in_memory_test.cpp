/*
 * Tests applying a patch to a ROM in memory against two yardsticks: what the file route writes,
 * and for BPS what the same patch gives when its bytes are all held instead of read piece by piece
 * from its file. Each comparison covers the refusals as well, down to their exact wording. One
 * test covers how a patch's kind is found when the caller doesn't name it, and the last one
 * shrinks a patch file under an open reader. The large BPS patch is generated together with its
 * expected result, so that pieces of the file end inside real data.
 */
#include "core/patch/patch_in_memory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/patch/bps_format.h"
#include "core/patch/ips_patcher.h"
#include "core/patch/patch_file_apply.h"
#include "core/patch/patch_reader.h"
#include "patch_cases.h"
#include "support/rom_fixture.h"

namespace tobrel {
namespace {

using testing::PatchCase;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

// What the file apply of a kind (Unknown: either, as Apply Patch) gives.
PatchApplyResult ApplyToFile(PatchKind kind, const std::string& rom, const std::string& patch,
                             const std::string& output) {
  return ApplyPatchFile(rom, patch, kind, output, OutputGuard{});
}

TEST(PatchRomInMemory, GivesWhatApplyingToAFileWrites) {
  std::vector<PatchCase> cases = testing::IpsPatchCases();
  // The temporary list lives until the loop ends, so its cases can be moved out one by one.
  for (PatchCase& c : testing::BpsPatchCases()) cases.push_back(std::move(c));
  for (const PatchCase& c : cases) {
    // Each case runs with its kind named and again as Unknown, where the kind has to be found from
    // the patch's bytes.
    for (PatchKind kind : {c.kind, PatchKind::Unknown}) {
      SCOPED_TRACE(c.name + (kind == PatchKind::Unknown ? " (either kind)" : ""));
      // A new directory for each run, so an out.smc from an earlier one can't satisfy or fail the
      // checks.
      TempDir dir;
      const std::string rom = dir.File("rom.smc");
      const std::string patch = dir.File("the.patch");
      WriteFileBytes(rom, c.rom);
      WriteFileBytes(patch, c.patch);

      PatchedImage memory = PatchRomInMemory(rom, patch, kind);
      PatchApplyResult file = ApplyToFile(kind, rom, patch, dir.File("out.smc"));

      EXPECT_EQ(memory.ok, file.applied);
      // Compared between the two routes and not with c.reason, because the wording may depend on
      // whether a kind was named.
      EXPECT_EQ(memory.error, file.error);
      EXPECT_EQ(memory.ok, c.result.has_value()) << memory.error;
      if (memory.ok) {
        EXPECT_EQ(memory.bytes, *c.result);
        EXPECT_EQ(ReadFileBytes(dir.File("out.smc")), memory.bytes);
        EXPECT_EQ(memory.headerKept, c.headerKept);
        if (kind == PatchKind::Bps) {
          EXPECT_EQ(file.headerKept, c.headerKept);
        }
      } else {
        EXPECT_FALSE(std::filesystem::exists(dir.File("out.smc")));
      }
      // Neither route may change the ROM it reads.
      EXPECT_EQ(ReadFileBytes(rom), c.rom);
    }
  }
}

TEST(ReadPatchFile, TellsTheKindsApartOnceRead) {
  TempDir dir;
  WriteFileBytes(dir.File("a.ips"), testing::TextBytes("PATCHEOF"));
  // Four bytes of magic are no complete patch, yet this is read successfully: the kind comes from
  // the opening bytes, and the rest isn't judged until the patch is applied.
  WriteFileBytes(dir.File("a.bps"), testing::TextBytes("BPS1"));
  // Differs from "PATCH" in the last letter only, so comparing fewer than five bytes would take it
  // for IPS.
  WriteFileBytes(dir.File("a.txt"), testing::TextBytes("PATCX"));
  std::filesystem::create_directory(dir.File("folder"));
  struct Case {
    std::string path;
    PatchKind kind;  // what was read, or Unknown when refused
    std::string error;
  };
  const Case cases[] = {
      {dir.File("a.ips"), PatchKind::Ips, ""},
      {dir.File("a.bps"), PatchKind::Bps, ""},
      {dir.File("a.txt"), PatchKind::Unknown,
       std::string("\"") + dir.File("a.txt") + "\" is neither an IPS nor a BPS patch."},
      {dir.File("gone"), PatchKind::Unknown,
       "Could not read the patch \"" + dir.File("gone") + "\": No such file or directory"},
      {dir.File("folder"), PatchKind::Unknown, dir.File("folder") + " is not a regular file."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    PatchData patch;
    std::string error;
    bool read = ReadPatchFile(c.path, PatchKind::Unknown, patch, error);
    EXPECT_EQ(read, c.kind != PatchKind::Unknown);
    if (read) {
      EXPECT_EQ(patch.kind, c.kind);
    }
    // Also requires the error to stay empty when the file was read.
    EXPECT_EQ(error, c.error);
  }
}

// A BPS patch of every kind of one-byte action, then a long read of the patch's own
// bytes: numbers and data straddle the pieces its file is read in.
struct LargeBpsPatch {
  std::vector<std::uint8_t> source;
  std::vector<std::uint8_t> target;
  // The metadata size and the actions; BpsPatch puts the magic and sizes before them and the
  // checksums after.
  std::vector<std::uint8_t> body;
};

// Writes each action into the body and at once appends to the target what it should produce, so
// the two must be changed together. The rounds make 4 bytes each, 80000 in all, and the long read
// adds 150000.
LargeBpsPatch MakeLargeBpsPatch() {
  using testing::BpsActionBytes;
  LargeBpsPatch made;
  for (std::size_t i = 0; i < 200000; ++i)
    made.source.push_back(static_cast<std::uint8_t>(i * 7 + i / 251));
  std::vector<std::uint8_t>& body = made.body;
  std::vector<std::uint8_t>& target = made.target;
  body = {0x80};  // no metadata
  auto action = [&body](BpsAction kind, std::uint64_t length) {
    const std::vector<std::uint8_t> bytes = BpsActionBytes(kind, length);
    body.insert(body.end(), bytes.begin(), bytes.end());
  };
  // Where the last copy of each kind ended, as an applier tracks it. Copy offsets are relative to
  // these, so one missed update would shift all later copies of that kind.
  std::int64_t sourceRelative = 0;
  std::int64_t targetRelative = 0;
  for (std::size_t round = 0; round < 20000; ++round) {
    action(BpsAction::SourceRead, 1);
    // SourceRead reads at the result's own position. That stays below 80000 here, well within the
    // 200000 bytes of source.
    target.push_back(made.source[target.size()]);
    action(BpsAction::TargetRead, 1);
    body.push_back(static_cast<std::uint8_t>(round));
    target.push_back(static_cast<std::uint8_t>(round));
    // Moves on 13 bytes a round and wraps once: round 15384 reads 199992 and round 15385 reads 5,
    // which needs a large negative offset. The other offsets after the first are +12.
    const auto from = static_cast<std::int64_t>(round * 13 % made.source.size());
    action(BpsAction::SourceCopy, 1);
    AppendBpsNumber(body, BpsOffsetNumber(from - sourceRelative));
    target.push_back(made.source[static_cast<std::size_t>(from)]);
    sourceRelative = from + 1;
    // Half the current size is always a byte already made. It is 1, 3, 5 and so on, each one past
    // the end of the previous copy, so the offset is +1 every time.
    const auto repeated = static_cast<std::int64_t>(target.size() / 2);
    action(BpsAction::TargetCopy, 1);
    AppendBpsNumber(body, BpsOffsetNumber(repeated - targetRelative));
    const std::uint8_t value = target[static_cast<std::size_t>(repeated)];
    target.push_back(value);
    targetRelative = repeated + 1;
  }
  // At 150000 bytes this is longer than one piece of 131072, so it can't be had from a single
  // piece.
  action(BpsAction::TargetRead, 150000);
  for (std::size_t i = 0; i < 150000; ++i) {
    body.push_back(static_cast<std::uint8_t>(i * 31));
    target.push_back(static_cast<std::uint8_t>(i * 31));
  }
  return made;
}

TEST(ApplyPatchInMemory, ABpsPatchReadFromItsFileGivesWhatItGivesHeldWhole) {
  using testing::BpsPatch;
  using testing::CrcOf;
  const LargeBpsPatch large = MakeLargeBpsPatch();
  const std::vector<std::uint8_t> sound =
      BpsPatch(large.source.size(), large.target.size(), large.body, CrcOf(large.source),
               CrcOf(large.target));
  std::vector<std::uint8_t> damaged = sound;
  // The middle of the patch lies in the long read's literal bytes, so the actions still parse and
  // only the checksum shows the damage.
  damaged[damaged.size() / 2] ^= 1;
  std::vector<std::uint8_t> lastActionOutside = large.body;
  // The checksums take the last 12 bytes, so the added action starts where they start in the sound
  // patch. This holds because a result size one larger takes no more bytes in the header.
  const std::uint64_t lastActionAt = sound.size() - 12;
  lastActionOutside.push_back(0x82);  // a one-byte copy from the source ...
  AppendBpsNumber(lastActionOutside, BpsOffsetNumber(300000));  // ... far past its end
  std::vector<std::uint8_t> otherRom = large.source;
  otherRom[150000] ^= 1;
  // rom is a reference, so every ROM named here has to be a variable that outlives the loop.
  const struct {
    const char* name;
    std::vector<std::uint8_t> patch;
    const std::vector<std::uint8_t>& rom;
    std::string error;  // part of it; empty when applied
  } cases[] = {
      {"sound", sound, large.source, ""},
      {"damaged", damaged, large.source, "is not a valid BPS patch: it is damaged (its CRC32 is $"},
      {"last action outside the source",
       BpsPatch(large.source.size(), large.target.size() + 1, lastActionOutside,
                CrcOf(large.source), 0),
       large.source,
       "is not a valid BPS patch: the action at byte " + std::to_string(lastActionAt) +
           " copies from outside the source."},
      {"another ROM", sound, otherRom, "This patch was made for a different ROM (CRC32 $"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.File("large.bps");
    WriteFileBytes(path, c.patch);
    ASSERT_GT(c.patch.size(), std::size_t{2} << 17);  // more than two of the pieces read
    PatchData whole;
    PatchData opened;
    std::string error;
    ASSERT_TRUE(ReadPatchFile(path, PatchKind::Unknown, whole, error)) << error;
    ASSERT_TRUE(OpenPatchFile(path, PatchKind::Unknown, opened, error)) << error;
    EXPECT_EQ(opened.kind, PatchKind::Bps);
    // An opened patch keeps its file and holds no bytes, which makes the second apply below read
    // from disk.
    EXPECT_TRUE(opened.file != nullptr && opened.bytes.empty());

    const PatchedImage fromWhole = ApplyPatchInMemory(whole, c.rom);
    const PatchedImage fromFile = ApplyPatchInMemory(opened, c.rom);
    EXPECT_EQ(fromFile.ok, c.error.empty()) << fromFile.error;
    EXPECT_EQ(fromFile.ok, fromWhole.ok);
    EXPECT_EQ(fromFile.error, fromWhole.error);
    // An empty c.error is found in any string, so this line only restricts the refused cases.
    EXPECT_NE(fromFile.error.find(c.error), std::string::npos) << fromFile.error;
    EXPECT_EQ(fromFile.bytes, fromWhole.bytes);
    if (c.error.empty()) {
      EXPECT_EQ(fromFile.bytes, large.target);
    }
  }
}

TEST(ApplyBpsPatch, RefusesAPatchWhoseFileShrinksWhileItIsRead) {
  using testing::BpsPatch;
  using testing::CrcOf;
  const LargeBpsPatch large = MakeLargeBpsPatch();
  const std::vector<std::uint8_t> patch =
      BpsPatch(large.source.size(), large.target.size(), large.body, CrcOf(large.source),
               CrcOf(large.target));
  TempDir dir;
  const std::string path = dir.File("shrinking.bps");
  WriteFileBytes(path, patch);
  std::FILE* file = std::fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  // The reader is told the full size while the file still has it. The cut comes after that but
  // before the apply, so the reader runs out of bytes it was promised.
  PatchReader reader(file, patch.size());
  std::filesystem::resize_file(path, patch.size() / 2);
  // Starts with one byte, so that finding it empty afterwards proves that the failed apply cleared
  // it.
  std::vector<std::uint8_t> result = {1};
  const BpsApplyOutcome outcome = ApplyBpsPatch(reader, large.source, result);
  std::fclose(file);
  EXPECT_EQ(outcome.status, BpsApplyStatus::Unreadable);
  EXPECT_TRUE(result.empty());
  // Only the path is filled in, as the message needs it to name the file.
  PatchData named;
  named.path = path;
  EXPECT_EQ(BpsOutcomeText(named, outcome),
            "Could not read the BPS patch \"" + path + "\": the file changed while it was read");
}

}  // namespace
}  // namespace tobrel
