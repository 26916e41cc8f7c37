#include <gtest/gtest.h>

#include <array>

#include "core/session/rom_information.h"
#include "support/rom_fixture.h"

namespace tobrel {
namespace {

using testing::RomFixture;
using testing::TempDir;

TEST(RomInformation, TheDumpVerdictComesFromTheTableOfKnownImages) {
  TempDir dir;
  RomFixture fixture(0x10000);
  fixture.PutBytes(0xFFC0, {'E', 'A', 'R', 'T', 'H', ' ', 'B', 'O', 'U', 'N', 'D'});
  const std::string path = fixture.WriteTo(dir.File("eb.sfc"));
  RomImage rom;
  ASSERT_TRUE(OpenRomImage(rom, path, RomAccess::Read));
  std::string error;
  std::optional<RomInformation> info = DescribeRom(rom, error);
  ASSERT_TRUE(info.has_value()) << error;
  EXPECT_EQ(info->dump, DumpVerdict::NotClean);
  EXPECT_EQ(info->title, "EARTH BOUND");
  EXPECT_FALSE(info->headered);

  // The same image, as if it were the clean one or an alternate dump.
  const std::string md5 = info->digests.md5;
  for (DumpVerdict verdict : {DumpVerdict::Clean, DumpVerdict::KnownAlternate}) {
    const std::array<KnownDump, 1> known = {{{md5, verdict, 0, {}}}};
    info = DescribeRom(rom, error, known);
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->dump, verdict);
  }
  EXPECT_STREQ(DumpVerdictText(DumpVerdict::Clean), "clean EarthBound (USA)");
  EXPECT_STREQ(DumpVerdictText(DumpVerdict::KnownAlternate), "known alternate dump, not clean");

  // The built-in table knows the clean image by its hashes and six alternate dumps.
  EXPECT_EQ(VerdictFor("a864b2e5c141d2dec1c4cbed75a42a85", KnownDumps()), DumpVerdict::Clean);
  EXPECT_EQ(CleanDump().crc32, 0xDC9BB451u);
  EXPECT_EQ(VerdictFor("cc9fa297e7bf9af21f7f179e657f1aa1", KnownDumps()), DumpVerdict::KnownAlternate);
  EXPECT_EQ(KnownDumps().size(), 7u);
}

TEST(RomInformation, DigestsMatchKnownValuesAndTitlesAreEscaped) {
  // The digests of "abc", as every MD5, SHA-1 and CRC32 implementation gives them.
  const std::string abc = "abc";
  ImageDigests digests = DigestsOf(std::span(reinterpret_cast<const std::uint8_t*>(abc.data()), abc.size()));
  EXPECT_EQ(digests.md5, "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(digests.sha1, "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(digests.crc32, 0x352441C2u);

  const std::array<std::uint8_t, 8> title = {'A', '\\', 0x01, 0xC3, ' ', 'B', ' ', ' '};
  EXPECT_EQ(TitleText(title), "A\\\\\\x01\\xC3 B");
}

}  // namespace
}  // namespace tobrel
