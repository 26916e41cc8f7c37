// Where the cartridge data starts, the cartridge checksum and the copier header.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/rom/checksum.h"
#include "core/rom/copier_header.h"
#include "core/rom/rom_image.h"
#include "support/rom_fixture.h"
#include "support/test_step.h"

namespace tobrel {
namespace {

using testing::ReadFileBytes;
using testing::RomFixture;
using testing::TempDir;

// The view stops before the literal's terminating zero, so only the characters go into an image
// and the fixture's fill stays after them.
std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// A known title settles both the kind and the start of the cartridge data: 512 when it is found at
// kTitleOffset, 0 when it is found at 0xFFC0. Without one the size decides. 70000 is 4464 more
// than a multiple of 0x8000 and 3 MiB + 512 is 512 more, so both count as headered, while 3 MiB
// leaves no remainder and starts at 0.
TEST(IdentifyRomImage, FindsTheTitleWithOrWithoutACopierHeader) {
  constexpr std::size_t k3MiB = 3 * 1024 * 1024;
  struct Case {
    const char* name;
    std::size_t size;
    // An offset in the file, not in the cartridge: a header of 512 bytes moves a title from 0xFFC0
    // to 0x101C0.
    std::uint32_t titleAt;
    std::string title;
    RomKind kind;
    std::uint32_t start;
  };
  const Case cases[] = {
      {"headered EarthBound", 70000, kTitleOffset, "EARTH BOUND (J)", RomKind::EarthBound, 512},
      {"headerless EarthBound", 70000, 0xFFC0, "EARTH BOUND          ", RomKind::EarthBound, 0},
      {"headerless Mother 2", 70000, 0xFFC0, "MOTHER-2       ", RomKind::Mother2, 0},
      {"headerless, other title", 70000, 0xFFC0, "EARTHBOUND", RomKind::Unrecognized, 512},
      {"no title, odd size", 70000, 0, "", RomKind::Unrecognized, 512},
      {"no title, 3 MiB", k3MiB, 0, "", RomKind::Unrecognized, 0},
      {"no title, 3 MiB and a header", k3MiB + 512, 0, "", RomKind::Unrecognized, 512},
      // A known title where the size doesn't expect it still decides.
      {"3 MiB with the title where a header puts it", k3MiB, kTitleOffset, "EARTH BOUND", RomKind::EarthBound, 512},
      {"3 MiB and 512 with the title of no header", k3MiB + 512, 0xFFC0, "EARTH BOUND", RomKind::EarthBound, 0},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path =
        RomFixture(c.size).PutBytes(c.titleAt, Bytes(c.title)).WriteTo(dir.File("rom.smc"));
    std::optional<RomIdentity> identity = IdentifyRomFile(path);
    ASSERT_TRUE(identity.has_value());
    EXPECT_EQ(identity->kind, c.kind);
    EXPECT_EQ(identity->cartridgeStart, c.start);
    EXPECT_FALSE(identity->exHiRom);
  }
  // With titles in both places, the place the size names wins.
  for (std::size_t size : {std::size_t{70000}, k3MiB + 512, k3MiB}) {
    std::string both = RomFixture(size)
                           .PutBytes(0xFFC0, Bytes("MOTHER-2       "))
                           .EarthBound()
                           .WriteTo(dir.File("both.smc"));
    // For 70000 and 3 MiB + 512 the title behind a header is read first, so the one put there by
    // EarthBound() wins. 3 MiB is a multiple of 0x8000, so MOTHER-2 at 0xFFC0 wins.
    const bool headered = size % 0x8000 != 0;
    EXPECT_EQ(IdentifyRomFile(both)->kind, headered ? RomKind::EarthBound : RomKind::Mother2) << size;
    EXPECT_EQ(IdentifyRomFile(both)->cartridgeStart, headered ? 512u : 0u) << size;
  }
  EXPECT_FALSE(IdentifyRomFile(dir.File("missing.smc")).has_value());
}

TEST(IdentifyRomImage, AnExHiRomImageKeepsItsHeaderAtItsOwnPlace) {
  constexpr std::size_t k6MiB = 6 * 1024 * 1024;
  TempDir dir;
  // Map mode 0x25 at 0x40FFD5 of more than 4 MiB: the title is read there, and falls
  // back to 0xFFC0.
  std::string exHiRom = RomFixture(k6MiB)
                            .Put8(0x40FFD5, 0x25)
                            .PutBytes(0x40FFC0, Bytes("MOTHER-2       "))
                            .PutBytes(0xFFC0, Bytes("EARTH BOUND"))
                            .WriteTo(dir.File("ex.sfc"));
  RomIdentity identity = *IdentifyRomFile(exHiRom);
  // The two places hold different titles, so the kind tells which of them was read.
  EXPECT_EQ(identity.kind, RomKind::Mother2);
  EXPECT_TRUE(identity.exHiRom);
  EXPECT_EQ(identity.headerAt, 0x40FFC0u);
  EXPECT_EQ(identity.cartridgeStart, 0u);

  std::string fallback =
      RomFixture(k6MiB).Put8(0x40FFD5, 0x25).PutBytes(0xFFC0, Bytes("EARTH BOUND")).WriteTo(dir.File("fb.sfc"));
  identity = *IdentifyRomFile(fallback);
  EXPECT_EQ(identity.kind, RomKind::EarthBound);
  // The fallback moves only titleAt. headerAt stays, because the map mode at the ExHiROM place
  // still fixes the layout.
  EXPECT_EQ(identity.headerAt, 0x40FFC0u);
  EXPECT_EQ(identity.titleAt, 0xFFC0u);

  // Another map mode, or 4 MiB at most, is HiROM.
  std::string hiRom =
      RomFixture(k6MiB).Put8(0x40FFD5, 0x31).PutBytes(0xFFC0, Bytes("EARTH BOUND")).WriteTo(dir.File("hi.sfc"));
  EXPECT_FALSE(IdentifyRomFile(hiRom)->exHiRom);
  // This image ends at 0x410000, just far enough to hold the header at 0x40FFC0. The next one ends
  // at 0x400000, before the place of that map mode byte.
  std::string small = RomFixture(4 * 1024 * 1024 + 0x10000)
                          .Put8(0x40FFD5, 0x25)
                          .PutBytes(0xFFC0, Bytes("EARTH BOUND"))
                          .WriteTo(dir.File("small.sfc"));
  EXPECT_TRUE(IdentifyRomFile(small)->exHiRom);
  std::string four = RomFixture(4 * 1024 * 1024).PutBytes(0xFFC0, Bytes("EARTH BOUND")).WriteTo(dir.File("4.sfc"));
  EXPECT_FALSE(IdentifyRomFile(four)->exHiRom);
}

// Offsets are given as they are in an image with a copier header. The result is the offset less
// 512 plus the cartridge start, so 0x101C0 stays for a start of 512 and becomes 0xFFC0 for a start
// of 0.
TEST(FileOffset, MovesOffsetsOfAHeaderedImageToTheCartridgeStart) {
  EXPECT_EQ(FileOffset(0x101C0, 512), 0x101C0u);
  EXPECT_EQ(FileOffset(0x101C0, 0), 0xFFC0u);
  RomImage rom;
  EXPECT_EQ(FileOffset(rom, 1415143), 1415143u);  // an image is taken as headered
  rom.cartridgeStart = 0;
  EXPECT_EQ(FileOffset(rom, 1415143), 1415143u - 512);
}

// Sums worked out by hand. The four bytes at 0xFFDC hold 12 34 56 78 in every case and
// count as FF FF 00 00.
TEST(CartridgeChecksum, SumsAsTheHardwareMirrorsTheData) {
  struct Case {
    const char* name;
    std::size_t length;
    std::uint8_t fill;
    std::vector<std::pair<std::size_t, std::uint8_t>> bytes;
    // Empty where no checksum exists: the part beyond the largest power of two has to divide that
    // power, and the data has to reach past the header's checksum bytes.
    std::optional<std::uint16_t> sum;
  };
  const Case cases[] = {
      // 1 + 2 + FF + FF
      {"64 KiB, a power of two", 0x10000, 0, {{0, 1}, {0xFFFF, 2}}, 0x0201},
      // 128 KiB of FF: 0x20000 * FF is 0 modulo 65536; the 00 00 of the checksum count
      // in place of two FF: 0 - 0x1FE
      {"128 KiB of FF, modulo 65536", 0x20000, 0xFF, {}, 0xFE02},
      // 2 MiB once plus the last 1 MiB twice: 5 + FF + FF + 2 * (7 + 1)
      {"3 MiB", 0x300000, 0, {{0, 5}, {0x200000, 7}, {0x2FFFFF, 1}}, 0x0213},
      // P = 64 KiB, R = 16 KiB, counted four times: 1FE + 4 * 3
      {"80 KiB", 0x14000, 0, {{0x13FFF, 3}}, 0x020A},
      {"76 KiB: 12 KiB does not divide 64 KiB", 0x13000, 0, {}, std::nullopt},
      {"32 KiB holds no SNES header", 0x8000, 0, {}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> data(c.length, c.fill);
    // The 32 KiB case ends at 0x7FFF, so these four writes would run past its end.
    if (c.length > 0xFFDF) {
      data[0xFFDC] = 0x12;
      data[0xFFDD] = 0x34;
      data[0xFFDE] = 0x56;
      data[0xFFDF] = 0x78;
    }
    for (auto [at, value] : c.bytes) data[at] = value;
    EXPECT_EQ(CartridgeChecksum(data), c.sum);
  }
}

TEST(FixChecksum, WritesChecksumAndComplementInTheCartridgeHeader) {
  TempDir dir;
  for (std::uint32_t start : {512u, 0u}) {
    SCOPED_TRACE("cartridge start " + std::to_string(start));
    // 1 MiB of cartridge data: 9 + FF + FF
    RomFixture fixture(start + 0x100000);
    fixture.Put8(start + 0x100, 9);
    std::string path = fixture.WriteTo(dir.File("rom.smc"));
    RomImage rom;
    ASSERT_TRUE(rom.stream.Open(path));
    rom.cartridgeStart = start;

    std::optional<ChecksumState> before = CheckChecksum(rom);
    ASSERT_TRUE(before.has_value());
    // 9 + 0xFF + 0xFF is 519, or 0x0207. The fixture's zeros are read as the stored checksum, so
    // the two differ.
    EXPECT_EQ(before->computed, 0x0207);
    EXPECT_EQ(before->stored, 0);
    EXPECT_FALSE(before->Valid());

    std::optional<ChecksumState> after;
    {
      // The stream takes writes only while a step is open. The inner scope ends the step before
      // the stream is closed and the file read.
      testing::TestStep step(rom.stream);
      after = FixChecksum(rom);
      EXPECT_TRUE(step.Finish());
    }
    ASSERT_TRUE(after.has_value());
    EXPECT_TRUE(after->Valid());
    // The complement is 0xFFFF - 0x0207 = 0xFDF8. Storing the pair doesn't change the sum: F8 + FD
    // + 07 + 02 is 0x1FE, as much as the FF FF 00 00 they are counted as.
    EXPECT_EQ(after->complement, 0xFDF8);
    rom.stream.Close();
    std::vector<std::uint8_t> bytes = ReadFileBytes(path);
    // The complement comes first, at 0xFFDC, and the checksum at 0xFFDE, both low byte first and
    // both counted from the cartridge start.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + start + 0xFFDC, bytes.begin() + start + 0xFFE0),
              (std::vector<std::uint8_t>{0xF8, 0xFD, 0x07, 0x02}));
    // The fixture holds zeros in these four bytes, so clearing them makes the rest of the file
    // comparable.
    bytes[start + 0xFFDC] = bytes[start + 0xFFDD] = bytes[start + 0xFFDE] = bytes[start + 0xFFDF] = 0;
    EXPECT_EQ(bytes, fixture.Bytes()) << "nothing else was written";

    // A valid checksum is left alone: nothing is written to a read-only image.
    RomImage again;
    ASSERT_TRUE(again.stream.OpenForReading(path));
    again.cartridgeStart = start;
    // No step is open and the file is open for reading only, so an attempted write would show up
    // in the failure count.
    EXPECT_TRUE(FixChecksum(again)->Valid());
    EXPECT_EQ(again.stream.WriteFailureCount(), 0);
  }
}

TEST(FixChecksum, WritesNothingWhenNoChecksumCanBeComputed) {
  TempDir dir;
  // Behind the header lie 76 KiB, a length without a checksum. cartridgeStart keeps its default,
  // which treats the image as headered.
  RomFixture fixture(512 + 0x13000, 0x11);
  std::string path = fixture.WriteTo(dir.File("odd.smc"));
  RomImage rom;
  ASSERT_TRUE(rom.stream.Open(path));
  EXPECT_FALSE(CheckChecksum(rom).has_value());
  EXPECT_FALSE(FixChecksum(rom).has_value());
  rom.stream.Close();
  EXPECT_EQ(ReadFileBytes(path), fixture.Bytes());
}

// ChangeCopierHeader returns an empty text on success and the reason on refusal.
TEST(ChangeCopierHeader, RemovesAndAddsTheHeaderAndRefusesTheWrongForm) {
  TempDir dir;
  RomFixture headered(512 + 0x20000, 0x5A);
  headered.EarthBound();
  std::string headeredPath = headered.WriteTo(dir.File("headered.smc"));

  std::string bare = dir.File("bare.sfc");
  EXPECT_EQ(ChangeCopierHeader(headeredPath, bare, OutputGuard{}, CopierHeaderChange::Remove), "");
  std::vector<std::uint8_t> expected(headered.Bytes().begin() + 512, headered.Bytes().end());
  EXPECT_EQ(ReadFileBytes(bare), expected);
  EXPECT_EQ(IdentifyRomFile(bare)->cartridgeStart, 0u);

  std::string again = dir.File("again.smc");
  EXPECT_EQ(ChangeCopierHeader(bare, again, OutputGuard{}, CopierHeaderChange::Add), "");
  // The new header is 512 zero bytes, not the 0x5A bytes taken off, so removing and adding
  // restores the cartridge data but not the old header.
  expected.insert(expected.begin(), 512, 0);
  EXPECT_EQ(ReadFileBytes(again), expected);

  struct Refusal {
    const char* name;
    std::string source;
    std::string target;
    CopierHeaderChange change;
    const char* says;
  };
  std::string unknown = RomFixture(0x20000).WriteTo(dir.File("unknown.smc"));
  // The table uses the bare file written above, so it has to come after the first conversion. The
  // row that targets its own source would otherwise be a valid removal, so only the clash of paths
  // can refuse it.
  const Refusal refusals[] = {
      {"no header to remove", bare, dir.File("out1"), CopierHeaderChange::Remove, "has no copier header"},
      {"a header already", headeredPath, dir.File("out2"), CopierHeaderChange::Add, "already has a copier header"},
      {"unrecognised", unknown, dir.File("out3"), CopierHeaderChange::Remove, "not an EarthBound or Mother 2"},
      {"target is the source", headeredPath, headeredPath, CopierHeaderChange::Remove, "can't be written over one of the files it is made from"},
      {"missing source", dir.File("missing.smc"), dir.File("out4"), CopierHeaderChange::Add, "can't be opened"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    std::string error = ChangeCopierHeader(r.source, r.target, OutputGuard{}, r.change);
    // Only part of the message is compared. A change that went through would return an empty text,
    // in which nothing is found, and so fail here.
    EXPECT_NE(error.find(r.says), std::string::npos) << error;
  }
  // A refusal may not leave even an empty target behind. The row whose target is the source is
  // covered by the comparison of that source below.
  for (const char* out : {"out1", "out2", "out3", "out4"}) {
    EXPECT_FALSE(std::filesystem::exists(dir.File(out))) << out;
  }
  EXPECT_EQ(ReadFileBytes(headeredPath), headered.Bytes());
}

}  // namespace
}  // namespace tobrel
