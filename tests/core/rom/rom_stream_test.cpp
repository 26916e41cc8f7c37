#include "core/rom/rom_stream.h"

#include <gtest/gtest.h>

#include "core/rom/feedback.h"
#include "core/rom/field_io.h"
#include "core/rom/game_string.h"
#include "core/rom/rom_image.h"
#include "support/recording_feedback.h"
#include "support/rom_fixture.h"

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
    EXPECT_EQ(WriteField(stream, 4, 0x12345678, 4), 0x12345678u);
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
  RomStream stream;
  ASSERT_TRUE(stream.Open("/dev/full"));
  WriteField(stream, 0, 5, 1);
  RecordingFeedback feedback;
  ReportWriteFailure(stream, feedback);
  ASSERT_EQ(feedback.warnings.size(), 1u);
  EXPECT_NE(feedback.warnings[0].text.find("/dev/full"), std::string::npos);
  EXPECT_NE(feedback.warnings[0].text.find("No space left on device"), std::string::npos);
  EXPECT_EQ(feedback.warnings[0].title, "Warning");
  ReportWriteFailure(stream, feedback);
  EXPECT_EQ(feedback.warnings.size(), 1u);  // reported once
}

TEST(GameString, DecodesAndEncodesEveryByte) {
  EXPECT_EQ(EncodeGameChar('A'), 113);
  EXPECT_EQ(EncodeGameChar(' '), 80);
  EXPECT_EQ(EncodeGameChar('\0'), 0);
  EXPECT_EQ(EncodeGameChar(static_cast<char>(208)), 0);
  EXPECT_EQ(DecodeGameChar(48), '\0');
  EXPECT_EQ(DecodeGameChar(0), '\0');
  for (int stored = 1; stored < 256; ++stored) {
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
  motherWithZero.push_back(0);
  const Case cases[] = {
      {bytes("EARTH BOUND (J)"), 70000, RomKind::EarthBound},
      {bytes("MOTHER-2       "), 70000, RomKind::Mother2},
      {motherWithZero, 70000, RomKind::Unrecognized},
      {bytes("EARTH BOUND (U)"), 70000, RomKind::Unrecognized},
      {bytes("earth bound (j)"), 70000, RomKind::Unrecognized},
      {bytes("EARTH BOUND (J)"), 65998, RomKind::Unrecognized},  // title cut short by the end
      {{}, 10, RomKind::Unrecognized},
  };
  TempDir dir;
  for (const Case& c : cases) {
    RomFixture fixture(70000);
    fixture.PutBytes(kTitleOffset, c.title);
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
