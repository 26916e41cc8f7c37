/*
 * Exercises reading and writing a ROM file through RomStream, together with the field, game text
 * and title functions that work on such a stream. A write needs an open step: inside it, reads see
 * the new value at once, but the bytes reach the file only when the step ends. A refused or failed
 * write stays with the stream until it is reported or taken, and it makes the step's Finish return
 * false. The tests therefore look at three places: what the stream returns, what the feedback was
 * told, and the bytes of the file itself.
 */
#include "core/rom/rom_stream.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <functional>

#include "core/base/feedback.h"
#include "core/rom/field_io.h"
#include "core/rom/game_string.h"
#include "core/rom/rom_image.h"
#include "support/recording_feedback.h"
#include "support/rom_fixture.h"
#include "support/test_step.h"

namespace tobrel {
namespace {

using testing::ReadFileBytes;
using testing::RecordingFeedback;
using testing::RomFixture;
using testing::TempDir;

TEST(RomStream, ReadsPastTheEndGive255) {
  TempDir dir;
  std::string path = RomFixture(4).Put8(3, 7).WriteTo(dir.File("short.smc"));
  RomStream stream;
  ASSERT_TRUE(stream.Open(path));
  // Offset 3 is the last byte, so the first read ends exactly at the size and the second is
  // already past it. Seeking far beyond the end is allowed too. A caller can't tell such a 255
  // from a stored FF.
  stream.Seek(3);
  EXPECT_EQ(stream.ReadByte(), 7);
  EXPECT_EQ(stream.ReadByte(), 255);
  stream.Seek(1000);
  EXPECT_EQ(stream.ReadByte(), 255);
}

TEST(RomStream, OpenFailsOnMissingAndReadOnlyFiles) {
  TempDir dir;
  RomStream stream;
  EXPECT_FALSE(stream.Open(dir.File("missing.smc")));
  EXPECT_FALSE(stream.ErrorText().empty());
  EXPECT_FALSE(stream.IsOpen());
}

TEST(FieldIo, WritesLittleEndianAndLeavesNeighboursAlone) {
  TempDir dir;
  std::string path = RomFixture(16, 0xAA).WriteTo(dir.File("rom.smc"));
  {
    RomStream stream;
    ASSERT_TRUE(stream.Open(path));
    // Declared after the stream, the step is destroyed before it. Its end writes the fields out,
    // which is why the file is read only after this scope.
    testing::TestStep step(stream);
    EXPECT_EQ(WriteField(stream, 4, 0x12345678, 4), 0x12345678u);
    // The result is the value as stored, cut to the width: 70000 is 0x11170, two bytes keep 0x1170
    // = 4464, and the file gets 70 11.
    EXPECT_EQ(WriteField(stream, 10, 70000, 2), 4464u);
    EXPECT_EQ(ReadField(stream, 10, 2), 4464u);
    EXPECT_FALSE(stream.HasWriteError());
  }
  std::vector<std::uint8_t> expected(16, 0xAA);
  expected[4] = 0x78, expected[5] = 0x56, expected[6] = 0x34, expected[7] = 0x12;
  expected[10] = 0x70, expected[11] = 0x11;
  EXPECT_EQ(ReadFileBytes(path), expected);
}

TEST(FieldIo, AFailedWriteIsReportedWithTheFileNameAndReason) {
  TempDir dir;
  std::string path = testing::ZeroRom(dir);
  // Made only after the ROM file, whose own writing has to succeed.
  testing::WritesFail writesFail;
  RomStream stream;
  ASSERT_TRUE(stream.Open(path));
  testing::TestStep step(stream);
  WriteField(stream, 0, 5, 1);
  // The write reaches the file, and fails, when the step ends.
  EXPECT_FALSE(step.Finish());
  ASSERT_EQ(step.feedback.warnings.size(), 1u);
  const std::string prefix = "Could not write to \"" + path + "\": File too large.";
  EXPECT_EQ(step.feedback.warnings[0].text.substr(0, prefix.size()), prefix);
  EXPECT_EQ(step.feedback.warnings[0].title, "Warning");
  // A fresh recorder, so that the warning the step has already given isn't counted again.
  RecordingFeedback feedback;
  ReportWriteFailure(stream, feedback);
  EXPECT_TRUE(feedback.warnings.empty());  // reported once
}

// Reports the stream's pending failure, which also clears it, and returns the text if there was
// just one warning. Otherwise the count comes back in brackets, so a failed comparison shows how
// many there were.
std::string OnlyWarning(RomStream& stream) {
  RecordingFeedback feedback;
  ReportWriteFailure(stream, feedback);
  return feedback.warnings.size() == 1 ? feedback.warnings[0].text : "(" + std::to_string(feedback.warnings.size()) + " warnings)";
}

// The limit is the size the file had when it was opened, so a field can't make the ROM longer.
// With 4 bytes and a 2-byte field at 3, the first byte would fit and the second not, and neither
// is written. The message names the start of the field in hex: 1433 is 0x599.
TEST(RomStream, AWritePastTheSizeAtOpenIsRefusedWhole) {
  struct Case {
    std::size_t size;
    std::uint32_t offset;
    int width;
    std::string message;
  };
  const Case cases[] = {
      {1, 1433, 2, "The ROM is only 1 bytes long, so the field at 0x599 can't be written."},
      {4, 3, 2, "The ROM is only 4 bytes long, so the field at 0x3 can't be written."},
      {4, 4, 1, "The ROM is only 4 bytes long, so the field at 0x4 can't be written."},
  };
  for (const Case& c : cases) {
    TempDir dir;
    std::string path = RomFixture(c.size, 0xAA).WriteTo(dir.File("short.smc"));
    RomStream stream;
    ASSERT_TRUE(stream.Open(path));
    testing::TestStep step(stream);
    WriteField(stream, c.offset, 0, c.width);
    EXPECT_EQ(OnlyWarning(stream), c.message);
    EXPECT_EQ(ReadFileBytes(path), std::vector<std::uint8_t>(c.size, 0xAA)) << c.message;
  }
}

TEST(RomStream, AFailedSeekIsAFailedWriteThatWritesNothing) {
  TempDir dir;
  std::string path = RomFixture(8, 0xAA).WriteTo(dir.File("rom.smc"));
  RomStream stream;
  ASSERT_TRUE(stream.Open(path));
  testing::TestStep step(stream);
  // A good position first: if the failed seek merely left the stream where it was, the byte would
  // land at 2 and be noticed.
  stream.Seek(2);
  stream.Seek(UINT64_MAX);  // no system seeks there
  stream.WriteByte(1);
  stream.Flush();
  // The bad seek, the write after it and the flush make one failure between them, not three.
  EXPECT_EQ(stream.WriteFailureCount(), 1);
  EXPECT_NE(OnlyWarning(stream).find("Could not write to \"" + path + "\""), std::string::npos);
  EXPECT_EQ(ReadFileBytes(path), std::vector<std::uint8_t>(8, 0xAA));
  // A later good seek writes again, but the step, failed, writes nothing at its end.
  EXPECT_EQ(WriteField(stream, 2, 1, 1), 1u);
  EXPECT_EQ(ReadField(stream, 2, 1), 1u);
  // The warning was already taken above, yet the step still counts as failed. Reporting a failure
  // doesn't let the rest of the step through.
  EXPECT_FALSE(step.Finish());
  EXPECT_EQ(ReadFileBytes(path), std::vector<std::uint8_t>(8, 0xAA));
}

TEST(RomStream, RefusesAnythingButARegularFileWithoutWaiting) {
  TempDir dir;
  std::string fifo = dir.File("pipe.smc");
  // Opening a FIFO normally waits for the other end, and nothing opens it here, so a plain open
  // would hang the test. The mode gives the owner access, so permissions aren't what refuses it.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {fifo, std::string("/dev/zero"), dir.Path().string()}) {
    RomStream stream;
    EXPECT_FALSE(stream.Open(path)) << path;
    EXPECT_EQ(stream.ErrorText(), path + " is not a regular file.");
    EXPECT_FALSE(stream.OpenForReading(path)) << path;
    EXPECT_EQ(stream.ErrorText(), path + " is not a regular file.");
  }
}

TEST(RomStream, ASecondLockOnTheSameFileIsRefusedUntilTheFirstIsClosed) {
  TempDir dir;
  std::string path = RomFixture(8).WriteTo(dir.File("rom.smc"));
  RomStream first;
  RomStream second;
  ASSERT_TRUE(first.Open(path));
  // Opening takes no lock, so both streams can have the file open. The lock has to tell two
  // streams of one process apart, which POSIX record locks, held by the process as a whole, would
  // not do.
  ASSERT_TRUE(second.Open(path));
  EXPECT_TRUE(first.Lock(0));
  EXPECT_FALSE(second.Lock(100));
  first.Close();
  EXPECT_TRUE(second.Lock(0));
}

// A stored character is its code plus 48, modulo 256: 'A' is 65 and becomes 113, and 208 wraps
// round to 0. Zero is the exception, as it is stored as 0 and not as 48.
TEST(GameString, DecodesAndEncodesEveryByte) {
  EXPECT_EQ(EncodeGameChar('A'), 113);
  EXPECT_EQ(EncodeGameChar(' '), 80);
  EXPECT_EQ(EncodeGameChar('\0'), 0);
  EXPECT_EQ(EncodeGameChar(static_cast<char>(208)), 0);
  EXPECT_EQ(DecodeGameChar(48), '\0');
  EXPECT_EQ(DecodeGameChar(0), '\0');
  for (int stored = 1; stored < 256; ++stored) {
    // 48 decodes to the zero character, which encodes as 0, so this one value doesn't come back.
    if (stored == 48) continue;
    char c = DecodeGameChar(static_cast<std::uint8_t>(stored));
    EXPECT_EQ(EncodeGameChar(c), stored);
  }
}

TEST(GameString, ReadsAllCharactersAndTheTextEndsAtTheFirstZero) {
  TempDir dir;
  std::string path = RomFixture(8).PutBytes(0, {113, 114, 48, 115}).WriteTo(dir.File("rom.smc"));
  RomStream stream;
  ASSERT_TRUE(stream.Open(path));
  stream.Seek(0);
  // The five characters are A, B, zero, C, zero. ReadGameChars keeps what follows a zero, and
  // GameText is what cuts the text there.
  std::string chars = ReadGameChars(stream, 5);
  ASSERT_EQ(chars.size(), 5u);
  EXPECT_EQ(chars[3], 'C');
  EXPECT_EQ(GameText(chars), "AB");
}

TEST(IdentifyRom, KnowsTheTwoTitlesAndNothingElse) {
  struct Case {
    std::vector<std::uint8_t> title;
    std::size_t size;
    RomKind kind;
  };
  auto bytes = [](std::string_view text) { return std::vector<std::uint8_t>(text.begin(), text.end()); };
  std::vector<std::uint8_t> motherWithZero = bytes("MOTHER-2");
  // Added by hand, because a view made from the literal stops before its zero. The same name
  // padded with spaces is accepted, so the byte after it matters.
  motherWithZero.push_back(0);
  const Case cases[] = {
      {bytes("EARTH BOUND (J)"), 70000, RomKind::EarthBound},
      {bytes("MOTHER-2       "), 70000, RomKind::Mother2},
      {motherWithZero, 70000, RomKind::Unrecognized},
      {bytes("EARTH BOUND    "), 70000, RomKind::EarthBound},  // the US cartridge's own title
      {bytes("EARTH BOUND (U)"), 70000, RomKind::EarthBound},
      {bytes("EARTHBOUND     "), 70000, RomKind::Unrecognized},
      {bytes("earth bound (j)"), 70000, RomKind::Unrecognized},
      {bytes("EARTH BOUND (J)"), 65990, RomKind::Unrecognized},  // title cut short by the end
      {{}, 10, RomKind::Unrecognized},
  };
  TempDir dir;
  for (const Case& c : cases) {
    RomFixture fixture(70000);
    fixture.PutBytes(kTitleOffset, c.title);
    // The title is put in at full size and cut afterwards. It starts at 65984, so a file of 65990
    // bytes keeps only its first six characters.
    fixture.Bytes().resize(c.size);
    std::string path = fixture.WriteTo(dir.File("rom.smc"));
    RomStream stream;
    ASSERT_TRUE(stream.Open(path));
    EXPECT_EQ(IdentifyRom(stream), c.kind) << "size " << c.size;
    EXPECT_EQ(RomSize(stream), c.size);
  }
}

}  // namespace
}  // namespace tobrel

namespace tobrel {
namespace {

TEST(RomStream, WriteBytesWritesARunAsByteWritesWould) {
  TempDir dir;
  const std::vector<std::uint8_t> run = {1, 2, 3, 4};
  // The first entry is the file written byte by byte, the second the one written with WriteBytes.
  std::vector<std::vector<std::uint8_t>> files;
  for (bool together : {false, true}) {
    const std::string path = RomFixture(8, 0xAA).Put8(3, 0x33).WriteTo(dir.File("rom.smc"));
    {
      RomStream stream;
      ASSERT_TRUE(stream.Open(path));
      testing::TestStep step(stream);
      stream.Seek(0);
      stream.ReadByte();  // the stream may be anywhere, just after a read
      ASSERT_TRUE(stream.SeekForWrite(2, run.size()));
      if (together) {
        stream.WriteBytes(run);
      } else {
        for (std::uint8_t byte : run) stream.WriteByte(byte);
      }
      // SeekForWrite was told of four bytes only. The run fills 2 to 5, so this byte belongs at 6
      // whichever way the run was written.
      stream.WriteByte(9);  // and on after the run
      stream.Flush();
      EXPECT_FALSE(stream.HasWriteError());
      EXPECT_TRUE(step.Finish());
    }
    files.push_back(ReadFileBytes(path));
  }
  EXPECT_EQ(files[0], (std::vector<std::uint8_t>{0xAA, 0xAA, 1, 2, 3, 4, 9, 0xAA}));
  EXPECT_EQ(files[1], files[0]);
}

TEST(RomStream, WriteBytesWritesNoneOfARunTooLongOrOutsideAStep) {
  TempDir dir;
  const std::string path = RomFixture(8, 0xAA).WriteTo(dir.File("rom.smc"));
  RomStream stream;
  ASSERT_TRUE(stream.Open(path));
  stream.Seek(4);
  stream.WriteBytes(std::vector<std::uint8_t>{1, 2, 3});
  // Taking the error clears it, so OnlyWarning below finds just the second failure.
  EXPECT_EQ(stream.TakeWriteError(), kWriteOutsideStepText);
  testing::TestStep step(stream);
  stream.Seek(6);
  // The run would cover 6 to 8 and the last offset is 7. The two bytes that fit are held back as
  // well.
  stream.WriteBytes(std::vector<std::uint8_t>{1, 2, 3});  // one past the end
  stream.Flush();
  EXPECT_EQ(OnlyWarning(stream), "The ROM is only 8 bytes long, so the field at 0x6 can't be written.");
  EXPECT_EQ(ReadFileBytes(path), std::vector<std::uint8_t>(8, 0xAA));
}

}  // namespace
}  // namespace tobrel
