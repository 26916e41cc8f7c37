/*
 * Tests turning the differences between two ROM images into an IPS patch. WritePatch puts a pair
 * of images on disk, runs IpsWriter over two open streams and brings back the patch bytes; these
 * are compared with expected records or an expected size, then applied to the copy, which must
 * give the edited image. The expected patches are built by Record and Patch, independently of the
 * writer. The piece size is varied because the records must not depend on where the image is
 * split. The size limit is tried separately, on sparse files.
 */
#include "core/patch/ips_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string_view>
#include <utility>
#include <vector>

#include "core/patch/ips_format.h"
#include "core/patch/ips_patcher.h"
#include "support/rom_fixture.h"
#include "support/patch_builders.h"

namespace tobrel {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::TextBytes;
using testing::WriteFileBytes;

// Lays out one plain record: a three-byte offset and a two-byte length, both high byte first, then
// the data. Offset 66000 is 0x0101D0, so {0x42} there gives 01 01 D0 00 01 42. The casts drop
// higher bits, so the offset must stay below 0x1000000 and the data below 65536 bytes; empty data
// would give length 0, which marks a run in IPS.
Bytes Record(std::uint32_t offset, const Bytes& data) {
  Bytes record = {static_cast<std::uint8_t>(offset >> 16), static_cast<std::uint8_t>(offset >> 8),
                  static_cast<std::uint8_t>(offset), static_cast<std::uint8_t>(data.size() >> 8),
                  static_cast<std::uint8_t>(data.size())};
  record.insert(record.end(), data.begin(), data.end());
  return record;
}

// With no records this gives just "PATCHEOF", the 8 bytes expected for identical images.
Bytes Patch(const std::vector<Bytes>& records) {
  Bytes patch = TextBytes("PATCH");
  for (const Bytes& record : records) patch.insert(patch.end(), record.begin(), record.end());
  Bytes footer = TextBytes("EOF");
  patch.insert(patch.end(), footer.begin(), footer.end());
  return patch;
}

struct Written {
  IpsWriteResult result;
  Bytes patch;
  // The counter's value once the writer has returned; -1 can't be mistaken for a real count.
  std::int32_t bytesDone = -1;
};

// The open checks are EXPECT and not ASSERT because gtest's fatal assertions return without a
// value, which a function returning Written can't do.
Written WritePatch(const Bytes& edited, const Bytes& copy, std::size_t chunkSize) {
  TempDir dir;
  WriteFileBytes(dir.File("edited.smc"), edited);
  WriteFileBytes(dir.File("copy.smc"), copy);
  RomStream editedStream;
  RomStream copyStream;
  EXPECT_TRUE(editedStream.Open(dir.File("edited.smc")));
  EXPECT_TRUE(copyStream.OpenForReading(dir.File("copy.smc")));
  // Starts at -1, so a writer that never stored its progress would show up as -1 and not as a
  // plausible 0.
  std::atomic<std::int32_t> bytesDone{-1};
  Written written;
  written.result = IpsWriter(editedStream, copyStream, dir.File("out.ips"), tobrel::OutputGuard{}, bytesDone, chunkSize);
  written.patch = ReadFileBytes(dir.File("out.ips"));
  written.bytesDone = bytesDone.load();
  return written;
}

// The patch turns the copy into the edited image.
void ExpectRoundTrip(const Bytes& patch, const Bytes& edited, Bytes copy) {
  // The copy was taken by value, so applying the patch in place leaves the caller's image alone.
  std::string reason;
  ASSERT_TRUE(ApplyIpsPatch(patch, copy, reason)) << reason;
  // Compared inside EXPECT_TRUE, so a failure doesn't print the contents of the images.
  EXPECT_TRUE(copy == edited);
}

// One byte to set in the edited image. The value has to differ from what the copy holds there, or
// the expected records and the count of differing bytes would be wrong.
struct Change {
  std::uint32_t offset;
  std::uint8_t value;
};

TEST(IpsWriter, WritesOneRecordPerDifferingByte) {
  constexpr std::size_t kSize = 70001;  // odd, so the last word is a short one
  struct Case {
    const char* name;
    std::vector<Change> changes;
    Bytes expected;
  };
  // Adjacent differences are expected as separate one-byte records, never joined: the four bytes
  // of "Boo!" give four records, 8 + 4 * 6 = 32 bytes in all.
  const std::vector<Case> cases = {
      {"identical", {}, TextBytes("PATCHEOF")},
      {"Boo! mark",
       {{66000, 'B'}, {66001, 'o'}, {66002, 'o'}, {66003, '!'}},
       Patch({{0x01, 0x01, 0xD0, 0x00, 0x01, 0x42},
              {0x01, 0x01, 0xD1, 0x00, 0x01, 0x6F},
              {0x01, 0x01, 0xD2, 0x00, 0x01, 0x6F},
              {0x01, 0x01, 0xD3, 0x00, 0x01, 0x21}})},
      {"first byte", {{0, 0x9C}}, Patch({{0x00, 0x00, 0x00, 0x00, 0x01, 0x9C}})},
      {"last byte", {{kSize - 1, 0xFF}}, Patch({Record(kSize - 1, {0xFF})})},
      {"neighbours across a word and a block",
       {{255, 1}, {256, 2}, {257, 3}},
       Patch({Record(255, {1}), Record(256, {2}), Record(257, {3})})},
  };
  // Pieces of 7 bytes put boundaries inside the changes: 9429 * 7 = 66003, so the "!" starts a new
  // piece. They also leave one byte over at the end, as 70001 = 10000 * 7 + 1.
  for (std::size_t chunkSize : {kIpsChunkSize, std::size_t{7}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(chunkSize));
      Bytes copy(kSize);
      for (std::size_t i = 0; i < kSize; ++i) copy[i] = static_cast<std::uint8_t>(i * 7);
      Bytes edited = copy;
      for (const Change& change : c.changes) edited[change.offset] = change.value;
      Written written = WritePatch(edited, copy, chunkSize);
      ASSERT_TRUE(written.result.written) << written.result.error;
      EXPECT_EQ(written.patch, c.expected);
      EXPECT_EQ(written.result.differingBytes, c.changes.size());
      // Progress has to reach the full image size, even when nothing differs.
      EXPECT_EQ(written.bytesDone, static_cast<std::int32_t>(kSize));
      ExpectRoundTrip(written.patch, edited, copy);
    }
  }
}

TEST(IpsWriter, RoundTripsManyScatteredDifferences) {
  Bytes copy(200000);
  for (std::size_t i = 0; i < copy.size(); ++i) copy[i] = static_cast<std::uint8_t>(i ^ (i >> 8));
  Bytes edited = copy;
  // A fixed seed gives the same differences on every run; the unsigned arithmetic simply wraps.
  std::uint32_t seed = 12345;
  for (int n = 0; n < 3000; ++n) {
    seed = seed * 1103515245u + 12345u;
    // The XOR value lies between 1 and 0x80, never 0, so each step changes its byte. A later step
    // may hit the same byte and even restore it.
    edited[(seed >> 8) % edited.size()] ^= static_cast<std::uint8_t>(1 + (seed & 0x7F));
  }
  Written written = WritePatch(edited, copy, 4099);
  ASSERT_TRUE(written.result.written) << written.result.error;
  // Counted from the images, since repeated hits can leave fewer than 3000 differing bytes.
  std::size_t differing = 0;
  for (std::size_t i = 0; i < copy.size(); ++i) differing += edited[i] != copy[i];
  // 8 bytes for "PATCH" and "EOF", and 6 for each difference: three of offset, two of length, one
  // of data.
  EXPECT_EQ(written.patch.size(), 8 + 6 * differing);
  ExpectRoundTrip(written.patch, edited, copy);
}

// A record may not start at 0x454F46: its offset bytes would read "EOF" and end the patch.
TEST(IpsWriter, NeverWritesARecordAtTheOffsetThatReadsEof) {
  constexpr std::uint32_t kEof = kIpsEofOffset;
  struct Case {
    const char* name;
    // kEof makes the byte before the special offset the last one; kEof + 1 makes the special byte
    // itself the last.
    std::uint32_t size;
    std::vector<Change> changes;
    // A difference at kEof travels in a two-byte record that starts at kEof - 1. Its first byte is
    // the edited image's byte there: 0x11 when that didn't change, 0xA5 when it did. If kEof
    // itself is unchanged, kEof - 1 gets an ordinary one-byte record.
    std::vector<Bytes> records;
  };
  // Byte kEof - 1 holds 0x11 in both images unless changed.
  const std::vector<Case> cases = {
      {"only the EOF byte", kEof + 16, {{kEof, 0xA6}}, {Record(kEof - 1, {0x11, 0xA6})}},
      {"the byte before too",
       kEof + 16,
       {{kEof - 1, 0xA5}, {kEof, 0xA6}},
       {Record(kEof - 1, {0xA5, 0xA6})}},
      {"a run through it",
       kEof + 16,
       {{kEof - 2, 0xA4}, {kEof - 1, 0xA5}, {kEof, 0xA6}, {kEof + 1, 0xA7}},
       {Record(kEof - 2, {0xA4}), Record(kEof - 1, {0xA5, 0xA6}), Record(kEof + 1, {0xA7})}},
      {"only the byte before",
       kEof + 16,
       {{kEof - 1, 0xA5}, {kEof + 1, 0xA7}},
       {Record(kEof - 1, {0xA5}), Record(kEof + 1, {0xA7})}},
      {"the byte before as the last byte", kEof, {{kEof - 1, 0xA5}}, {Record(kEof - 1, {0xA5})}},
      {"the EOF byte as the last byte", kEof + 1, {{kEof, 0xA6}}, {Record(kEof - 1, {0x11, 0xA6})}},
  };
  // Pieces of half the offset split the image right between kEof - 1 and kEof.
  for (std::size_t chunkSize : {kIpsChunkSize, std::size_t{kEof / 2}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(chunkSize));
      Bytes copy(c.size, 0x11);
      Bytes edited = copy;
      for (const Change& change : c.changes) edited[change.offset] = change.value;
      Written written = WritePatch(edited, copy, chunkSize);
      ASSERT_TRUE(written.result.written) << written.result.error;
      EXPECT_EQ(written.patch, Patch(c.records));
      ExpectRoundTrip(written.patch, edited, copy);
    }
  }
}

// Sparse files of the given size with one differing byte near the end.
std::pair<std::string, std::string> LargePair(const TempDir& dir, std::uintmax_t size) {
  std::string edited = dir.File("edited.smc");
  std::string copy = dir.File("copy.smc");
  WriteFileBytes(copy, {});
  std::filesystem::resize_file(copy, size);
  WriteFileBytes(edited, {});
  std::filesystem::resize_file(edited, size);
  // Opened for reading as well as writing, because writing alone would truncate the file that was
  // just resized.
  std::fstream file(edited, std::ios::in | std::ios::out | std::ios::binary);
  // The second-to-last byte; the rest of both files reads as 0.
  file.seekp(static_cast<std::streamoff>(size - 2));
  file.put(static_cast<char>(0x5A));
  // The stream is closed, and its byte written out, when the function ends, so the caller can open
  // the files at once.
  return {edited, copy};
}

TEST(IpsWriter, DescribesImagesUpTo16MiBAndRefusesLargerOnes) {
  constexpr auto kLargest = static_cast<std::uint32_t>(kIpsLargestImageSize);
  // One size on each side of the limit. In the larger image the difference is at 0xFFFFFF, which
  // would still fit a three-byte offset, so it is the image size that gets it refused.
  for (std::uint32_t size : {kLargest, kLargest + 1}) {
    SCOPED_TRACE(size);
    TempDir dir;
    auto [editedPath, copyPath] = LargePair(dir, size);
    RomStream edited;
    RomStream copy;
    ASSERT_TRUE(edited.Open(editedPath));
    ASSERT_TRUE(copy.OpenForReading(copyPath));
    std::atomic<std::int32_t> bytesDone{0};
    IpsWriteResult result = IpsWriter(edited, copy, dir.File("out.ips"), tobrel::OutputGuard{}, bytesDone);
    if (size <= kLargest) {
      ASSERT_TRUE(result.written) << result.error;
      EXPECT_EQ(ReadFileBytes(dir.File("out.ips")), Patch({Record(size - 2, {0x5A})}));
    } else {
      EXPECT_FALSE(result.written);
      EXPECT_EQ(result.error, TooLargeForIpsText(size));
      // A refusal must not leave even an empty patch file.
      EXPECT_FALSE(std::filesystem::exists(dir.File("out.ips")));
    }
  }
}

}  // namespace
}  // namespace tobrel
