/*
 * Tests the BPS writer by making patches from pairs of images and, for most of them, applying the
 * patch to get the target back. MakePatch does the shared work: it puts both images in files, runs
 * the writer over two read-only streams and checks the progress counters and reported size. One
 * test pins the exact bytes, others limit the patch size, and the last covers an output path that
 * can't be created. Small chunk sizes make runs cross chunk borders.
 */
#include "core/patch/bps_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/patch/bps_format.h"
#include "core/patch/bps_patcher.h"
#include "support/rom_fixture.h"

namespace tobrel {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

// A linear congruential generator in wrapping 32-bit arithmetic, so the same seed gives the same
// bytes on each run. The top byte is used because the low bits of such a generator repeat after
// short periods.
Bytes Noise(std::size_t size, std::uint32_t seed) {
  Bytes bytes(size);
  for (auto& byte : bytes) {
    seed = seed * 1664525u + 1013904223u;
    byte = static_cast<std::uint8_t>(seed >> 24);
  }
  return bytes;
}

// Writes the two images, makes the patch with the given chunk size and returns it.
Bytes MakePatch(const TempDir& dir, const Bytes& source, const Bytes& target,
                std::size_t chunkSize = kBpsChunkSize) {
  WriteFileBytes(dir.File("source.smc"), source);
  WriteFileBytes(dir.File("target.smc"), target);
  RomStream edited;
  RomStream unedited;
  // These checks can't be ASSERT_TRUE, which returns without a value and so only compiles in a
  // void function.
  EXPECT_TRUE(edited.OpenForReading(dir.File("target.smc")));
  EXPECT_TRUE(unedited.OpenForReading(dir.File("source.smc")));
  IpsProgress progress;
  BpsWriteResult result = BpsWriter(edited, unedited, dir.File("edit.bps"), tobrel::OutputGuard{}, progress, chunkSize);
  EXPECT_TRUE(result.written) << result.error;
  // Progress counts up to the longer image, so it also covers a tail that only one of the two has.
  std::uint64_t longer = source.size() > target.size() ? source.size() : target.size();
  EXPECT_EQ(progress.total.load(), static_cast<std::int32_t>(longer));
  EXPECT_EQ(progress.bytesDone.load(), progress.total.load());
  Bytes patch = ReadFileBytes(dir.File("edit.bps"));
  EXPECT_EQ(result.patchSize, patch.size());
  return patch;
}

TEST(BpsWriter, WritesTheFormatByteForByte) {
  TempDir dir;
  const Bytes source = {'A', 'B', 'C', 'D'};
  const Bytes target = {'A', 'X', 'C', 'D', 'E'};
  Bytes patch = MakePatch(dir, source, target);

  // After the magic come source size 4, target size 5 and metadata length 0, each with the end bit
  // 0x80 set. An action is stored as (length - 1) * 4 plus its kind, with SourceRead 0 and
  // TargetRead 1. So SourceRead 2 is 4, stored as 0x84, and TargetRead 1 is 1, stored as 0x81.
  Bytes expected = {'B',  'P', 'S', '1', 0x84, 0x85, 0x80,
                    0x80,        // SourceRead 1
                    0x81, 'X',   // TargetRead 1
                    0x84,        // SourceRead 2
                    0x81, 'E'};  // TargetRead 1
  // Checksums are stored lowest byte first.
  auto appendCrc = [&expected](std::uint32_t crc) {
    for (int i = 0; i < 4; ++i) expected.push_back(static_cast<std::uint8_t>(crc >> (8 * i)));
  };
  appendCrc(Crc32(0, source.data(), source.size()));
  appendCrc(Crc32(0, target.data(), target.size()));
  // The last checksum covers everything before it, including the other two, so it has to be
  // appended last.
  appendCrc(Crc32(0, expected.data(), expected.size()));
  EXPECT_EQ(patch, expected);
}

TEST(BpsWriter, RoundTripsEveryKindOfEdit) {
  struct Case {
    const char* name;
    Bytes source;
    Bytes target;
  };
  const Bytes base = Noise(5000, 7);
  auto edited = [&base](std::initializer_list<std::pair<std::size_t, std::uint8_t>> changes) {
    Bytes bytes = base;
    for (auto [at, value] : changes) bytes[at] = value;
    return bytes;
  };
  Bytes runAtEnd(base.begin(), base.begin() + 4000);
  runAtEnd.resize(base.size(), 0xEE);
  // All 3001 added bytes lie past the end of the source, so the patch can't take them from the
  // same offset there.
  Bytes longer = base;
  longer.insert(longer.end(), 3000, 0x00);
  longer.push_back(7);
  Bytes shorter(base.begin(), base.begin() + 1234);
  shorter[10] ^= 1;
  Bytes scattered = base;
  // XOR with a non-zero value changes the byte whatever it was, so each chosen position really is
  // an edit.
  for (std::size_t i = 37; i < scattered.size(); i += 97) scattered[i] ^= 0x5A;  // about 1 %
  Bytes gaps = base;
  // Between the edits at 104, 107, 111 and 116 lie 2, 3 and 4 equal bytes; the first three edits
  // are one equal byte apart. Such short gaps test the choice between ending a literal run and
  // carrying on through it.
  for (std::size_t i : {100, 102, 104, 107, 111, 116}) gaps[i] ^= 0xFF;  // gaps of 1 to 4
  const Case cases[] = {
      {"identical", base, base},
      {"first byte", base, edited({{0, static_cast<std::uint8_t>(base[0] ^ 1)}})},
      {"last byte", base, edited({{4999, static_cast<std::uint8_t>(base[4999] ^ 1)}})},
      {"a run at the end", base, runAtEnd},
      {"target longer", base, longer},
      {"target shorter", base, shorter},
      {"1 % scattered", base, scattered},
      {"equal gaps of 1 to 4 bytes", base, gaps},
      {"empty source", Bytes(), base},
      {"empty target", base, Bytes()},
      {"both empty", Bytes(), Bytes()},
  };
  for (const Case& c : cases) {
    // With chunks of 7 bytes, a 5000-byte image is split over 700 times, so equal and differing
    // runs must carry on correctly from one chunk to the next.
    for (std::size_t chunk : {kBpsChunkSize, std::size_t{7}}) {
      SCOPED_TRACE(std::string(c.name) + ", chunk " + std::to_string(chunk));
      TempDir dir;
      Bytes patch = MakePatch(dir, c.source, c.target, chunk);
      Bytes result;
      BpsApplyOutcome outcome = ApplyBpsPatch(patch, c.source, result);
      EXPECT_EQ(outcome.status, BpsApplyStatus::Applied) << outcome.reason;
      EXPECT_TRUE(result == c.target);
    }
  }
}

// A run needs one literal byte and then a copy that reads the output it is itself producing. The
// 100000 bytes of 0xFF span about 24 chunks of 4096, so starting a new action in each chunk would
// break the size limit below.
TEST(BpsWriter, RepeatsBecomeOneTargetCopy) {
  TempDir dir;
  const Bytes source = Noise(2000, 3);
  Bytes target = source;
  for (std::size_t i = 500; i < 1500; ++i) target[i] = 0x11;
  target.insert(target.end(), 100000, 0xFF);
  Bytes patch = MakePatch(dir, source, target, 4096);
  // Header, five actions of a few bytes each and the footer.
  EXPECT_LT(patch.size(), 50u);
  Bytes result;
  EXPECT_EQ(ApplyBpsPatch(patch, source, result).status, BpsApplyStatus::Applied);
  EXPECT_TRUE(result == target);
}

TEST(BpsWriter, ScatteredEditsCostAtMostEightBytesARun) {
  TempDir dir;
  const Bytes source = Noise(1 << 18, 11);
  Bytes target = source;
  std::size_t runs = 0;
  std::size_t differing = 0;
  // Runs of 1 to 5 changed bytes start 997 apart and so never touch. That makes 263 runs with 789
  // differing bytes and a limit of 8 * 263 + 789 = 2893 bytes, which also has to hold the header
  // and footer.
  for (std::size_t at = 100; at + 40 < target.size(); at += 997) {
    std::size_t length = 1 + at % 5;
    for (std::size_t i = 0; i < length; ++i) target[at + i] ^= 0xA5;
    ++runs;
    differing += length;
  }
  Bytes patch = MakePatch(dir, source, target);
  EXPECT_LE(patch.size(), 8 * runs + differing);
}

// The parent folder of the patch doesn't exist. The writer must name the path in its error and
// must not create the folder.
TEST(BpsWriter, LeavesNothingWhenThePatchCantBeWritten) {
  TempDir dir;
  WriteFileBytes(dir.File("a.smc"), Bytes(100, 1));
  RomStream edited;
  RomStream unedited;
  ASSERT_TRUE(edited.OpenForReading(dir.File("a.smc")));
  ASSERT_TRUE(unedited.OpenForReading(dir.File("a.smc")));
  IpsProgress progress;
  std::string patchPath = dir.File("missing/edit.bps");
  BpsWriteResult result = BpsWriter(edited, unedited, patchPath, tobrel::OutputGuard{}, progress);
  EXPECT_FALSE(result.written);
  EXPECT_NE(result.error.find("Could not write the BPS patch \"" + patchPath + "\""),
            std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "missing"));
}

}  // namespace
}  // namespace tobrel
