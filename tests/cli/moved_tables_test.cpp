/*
 * Checks that the commands follow the addresses in the ROM's own code when a table has been moved.
 * The fixture makes one headerless demo image, and each test alters a copy, points the code
 * elsewhere with PointTo and writes the result to disk. The `info` command must then report the
 * new place, and edits must land there and nowhere else. When the address lies outside the image,
 * edits must be refused with the file unchanged. Code bytes that don't have the known form leave
 * the fixed places in use.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "cli_test_support.h"

namespace tobrel::cli::testing {
namespace {

using tobrel::testing::ReadFileBytes;
using tobrel::testing::TempDir;
using tobrel::testing::WriteFileBytes;
using Bytes = std::vector<std::uint8_t>;

// Cartridge offsets of the code that names each table, and of the tables where they
// have always been (the headerless demo image).
constexpr std::size_t kPsiCode = 0x1C423;
constexpr std::size_t kPray = 0x237E0;
constexpr std::size_t kSpriteCode = 0x1DF9;
// Name 0 lies one 25-byte entry past the start of the table, and keeps that distance when the
// table moves.
constexpr std::size_t kFixedPsiName0 = 0x158D7A + 25;
// The fixed battle menu texts lie 16 bytes apart, so text 5 starts 80 bytes in. A moved text is
// found by its own address instead.
constexpr std::size_t kFixedPray = 0x49FE1 + 5 * 16;

// The code holds the 24-bit address in two parts: the low 16 bits at +1 and +2, the bank at +6.
// For 0xE12400 these are 00, 24 and E1. The bytes between them belong to the code and stay as they
// are.
void PointTo(Bytes& image, std::size_t code, std::uint32_t address) {
  image[code + 1] = static_cast<std::uint8_t>(address);
  image[code + 2] = static_cast<std::uint8_t>(address >> 8);
  image[code + 6] = static_cast<std::uint8_t>(address >> 16);
}

// Gives what follows "moved: ", which is seven characters long. The text returned when the line is
// absent equals none of the expected values, so the comparison fails with a readable message.
std::string InfoMoved(const std::string& rom) {
  for (const std::string& line : Lines(RunCliArgs({"info", rom}).out)) {
    if (line.rfind("moved: ", 0) == 0) return line.substr(7);
  }
  return "(no moved line)";
}

class MovedTables : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string demo = m_dir.File("demo.sfc");
    ASSERT_EQ(RunCliArgs({"demo-rom", demo, "--no-header"}).code, 0);
    m_demo = ReadFileBytes(demo);
  }
  // Each call overwrites the same rom.sfc. A path returned earlier then names the new image, so a
  // test must finish with one ROM before it writes the next.
  std::string Write(const Bytes& image) {
    const std::string path = m_dir.File("rom.sfc");
    WriteFileBytes(path, image);
    return path;
  }

  TempDir m_dir;
  Bytes m_demo;
};

// Each case sets a PSI name and a battle menu text, then checks by file offset which bytes
// changed.
TEST_F(MovedTables, PsiNamesAndBattleMenuTextsAreReadAndWrittenWhereTheCodeSays) {
  struct Case {
    const char* name;
    std::function<void(Bytes&)> change;
    std::string moved;
    std::size_t psiAt;   // where PSI name 0 is written; 0: refused
    std::size_t prayAt;  // where battle menu text 5 is written; 0: refused
    // Room for the text at prayAt: 16 bytes in the fixed place, 25 where it was moved.
    std::size_t prayWidth;
  };
  // An address maps to the cartridge offset 0xC00000 below it, so 0xE12000 is 0x212000. 0xF12000
  // would be 0x312000, past the 0x300000 bytes of the image, and 0x7E2000 lies below the mapped
  // range.
  const std::vector<Case> cases = {
      {"in place", [](Bytes&) {}, "none", kFixedPsiName0, kFixedPray, 16},
      {"bytes of another form", [](Bytes& b) { b[kPsiCode] = 0xEA; b[kPray + 3] = 0x8D; }, "none",
       kFixedPsiName0, kFixedPray, 16},
      {"moved inside the image",
       [](Bytes& b) { PointTo(b, kPsiCode, 0xE12000); PointTo(b, kPray, 0xE12400); },
       "psi-names 0x212000, battle-menu 5 0x212400", 0x212000 + 25, 0x212400, 25},
      {"moved outside the image",
       [](Bytes& b) { PointTo(b, kPsiCode, 0xF12000); PointTo(b, kPray, 0x7E2000); },
       "psi-names outside the image, battle-menu 5 outside the image", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes image = m_demo;
    c.change(image);
    const std::string rom = Write(image);
    EXPECT_EQ(InfoMoved(rom), c.moved);

    CliResult psi = RunCliArgs({"set", "psi", rom, "0=Boom", "--no-backup"});
    Bytes after = ReadFileBytes(rom);
    if (c.psiAt == 0) {
      EXPECT_EQ(psi.code, 2);
      EXPECT_EQ(psi.err, "tobrel-cli: The PSI names of this ROM are not where Tobrel can find them, so nothing "
                         "was written.\n");
      EXPECT_EQ(after, image);
    } else {
      ASSERT_EQ(psi.code, 0) << psi.err;
      std::vector<std::size_t> changed = ChangedOffsets(image, after);
      ASSERT_FALSE(changed.empty());
      // The first and last changed offsets bound all the others, provided ChangedOffsets lists
      // them in ascending order.
      EXPECT_GE(changed.front(), c.psiAt);
      EXPECT_LT(changed.back(), c.psiAt + 25);
      EXPECT_EQ(RunCliArgs({"show", "psi", rom}).out.substr(0, 8), "0: Boom\n");
    }

    // The PSI edit becomes the new baseline, so the next comparison shows only what the battle
    // menu edit changed.
    image = after;
    const std::string longText(30, 'x');
    CliResult pray = RunCliArgs({"set", "battlemenu", rom, "5", "text=" + longText, "--no-backup"});
    after = ReadFileBytes(rom);
    if (c.prayAt == 0) {
      EXPECT_EQ(pray.code, 2);
      EXPECT_EQ(pray.err, "tobrel-cli: The battle menu text 5 of this ROM are not where Tobrel can find them, so "
                          "nothing was written.\n");
      EXPECT_EQ(after, image);
    } else {
      ASSERT_EQ(pray.code, 0) << pray.err;
      std::vector<std::size_t> changed = ChangedOffsets(image, after);
      ASSERT_FALSE(changed.empty());
      EXPECT_GE(changed.front(), c.prayAt);
      EXPECT_LT(changed.back(), c.prayAt + c.prayWidth);
      // A moved text takes 24 characters and keeps its ending 0.
      const std::size_t kept = c.prayWidth == 25 ? 24 : 16;
      EXPECT_EQ(std::count(after.begin() + static_cast<std::ptrdiff_t>(c.prayAt),
                           after.begin() + static_cast<std::ptrdiff_t>(c.prayAt + c.prayWidth), 0),
                static_cast<std::ptrdiff_t>(c.prayWidth - kept));
    }
  }
}

TEST_F(MovedTables, MovedSpritesAreReadAndReplacedThroughTheMovedGroupTable) {
  // The group table copied to 0x2E0000 and the code pointed there, the old place
  // cleared; or the table pointed past the end of the image.
  const std::string picture = m_dir.File("sprite.png");
  // The --exact picture is kept as input for set-sprite, and the preview as the picture to compare
  // with. Both come from the unmoved image.
  ASSERT_EQ(RunCliArgs({"sprite", Write(m_demo), "5", picture, "--exact"}).code, 0);
  const std::string preview = m_dir.File("preview.png");
  const std::string before = m_dir.File("before.png");
  ASSERT_EQ(RunCliArgs({"sprite", Write(m_demo), "5", before}).code, 0);
  Bytes moved = m_demo;
  // The table has 464 entries of four bytes, 1856 bytes in all. Only the table moves; the data its
  // entries lead to stays where it was.
  std::copy(m_demo.begin() + 0x2F133F, m_demo.begin() + 0x2F133F + 464 * 4, moved.begin() + 0x2E0000);
  // With the old table zeroed, a command that still read it could not find the sprite's group
  // there.
  std::fill(moved.begin() + 0x2F133F, moved.begin() + 0x2F133F + 464 * 4, 0);
  PointTo(moved, kSpriteCode, 0xEE0000);
  {
    const std::string rom = Write(moved);
    EXPECT_EQ(InfoMoved(rom), "sprites 0x2E0000");
    ASSERT_EQ(RunCliArgs({"sprite", rom, "5", preview}).code, 0);
    EXPECT_EQ(ReadFileBytes(preview), ReadFileBytes(before));
    CliResult exported = RunCliArgs({"export-sprites", rom, m_dir.File("out")});
    EXPECT_EQ(exported.code, 0) << exported.err;
    CliResult same = RunCliArgs({"set-sprite", rom, "5", picture, "--no-backup"});
    EXPECT_EQ(same.code, 0) << same.err;
    // set-sprite can find the picture unchanged only if it reads the sprite through the moved
    // table.
    EXPECT_EQ(same.out, "The picture is unchanged; nothing was written.\n");
    EXPECT_EQ(ReadFileBytes(rom), moved);
  }

  Bytes outside = m_demo;
  // 0xFF0000 maps to 0x3F0000, past the end of the image at 0x300000.
  PointTo(outside, kSpriteCode, 0xFF0000);
  const std::string rom = Write(outside);
  EXPECT_EQ(InfoMoved(rom), "sprites outside the image");
  CliResult replaced = RunCliArgs({"set-sprite", rom, "5", picture, "--no-backup"});
  EXPECT_EQ(replaced.code, 2);
  EXPECT_EQ(replaced.err,
            "tobrel-cli: Sprite 5 has no picture: its group or frame is not inside this ROM, so nothing was written.\n");
  EXPECT_EQ(ReadFileBytes(rom), outside);
  // The preview is the crossed-out box.
  ASSERT_EQ(RunCliArgs({"sprite", rom, "5", preview}).code, 0);
  // Drawing still succeeds where replacing is refused, so only the picture tells the two cases
  // apart.
  EXPECT_NE(ReadFileBytes(preview), ReadFileBytes(before));
}

}  // namespace
}  // namespace tobrel::cli::testing
