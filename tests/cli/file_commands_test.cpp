/*
 * Runs the command line on files in a temporary folder and checks exit codes, messages and the
 * bytes left on disk. It covers making and applying IPS and BPS patches, drawing a sprite to a
 * PNG, writing the demo ROM, and refusing to replace a ROM that is held open. Input ROMs are
 * written from fixtures, and a freshly built fixture serves as the reference when a file must stay
 * unchanged. The sprite tests depend on CanWritePng(), so a given build skips the ones that don't
 * apply to it.
 */
#include <gtest/gtest.h>

#include <png.h>

#include <filesystem>

#include "cli_test_support.h"
#include "core/demo/demo_rom.h"
#include "core/session/rom_session.h"
#include "png/png_file.h"
#include "support/recording_feedback.h"
#include "support/sprite_groups_fixture.h"

namespace tobrel::cli::testing {
namespace {

using tobrel::testing::ReadFileBytes;
using tobrel::testing::RomFixture;
using tobrel::testing::TempDir;
using tobrel::testing::WriteFileBytes;

using Bytes = std::vector<std::uint8_t>;

// Either kind of patch, made and applied from the command line, to a new file and in
// place. A BPS patch may also grow the image.
TEST(PatchCommands, MakeThenApplyGivesTheEditedImage) {
  struct Case {
    const char* kind;
    const char* make;
    const char* apply;
    Bytes magic;
    // Bytes of 0x5A added to the end of the edited image: none for IPS and 1024 for BPS, so the
    // BPS patch must yield a longer file than the one it is applied to.
    std::size_t grownBy;
  };
  const Case cases[] = {
      {"ips", "make-ips", "apply-ips", {'P', 'A', 'T', 'C', 'H'}, 0},
      {"bps", "make-bps", "apply-bps", {'B', 'P', 'S', '1'}, 1024},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    TempDir dir;
    std::string unedited = FixtureRom().WriteTo(dir.File("clean.smc"));
    RomFixture editedImage = FixtureRom();
    editedImage.Bytes().resize(editedImage.Bytes().size() + c.grownBy, 0x5A);
    std::string edited = editedImage.WriteTo(dir.File("edited.smc"));
    // The edits go through the commands themselves, after the image has grown, so the patch has to
    // carry both the edits and any added bytes.
    ASSERT_EQ(RunCliArgs({"set", "enemy", edited, "3", "hp=500", "name=Changed"}).code, 0);
    ASSERT_EQ(RunCliArgs({"quiz", edited, "no"}).code, 0);

    std::string patch = dir.File(std::string("fix.") + c.kind);
    // The edited ROM comes first and the unedited one second. Swapped, the patch would lead from
    // the edited image back to the clean one.
    CliResult made = RunCliArgs({c.make, edited, unedited, patch});
    ASSERT_EQ(made.code, 0) << made.err;
    EXPECT_EQ(made.err, "");
    Bytes bytes = ReadFileBytes(patch);
    // The size is asserted first because the next check builds a range of that length from the
    // start of the patch.
    ASSERT_GE(bytes.size(), c.magic.size());
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(c.magic.size())),
              c.magic);

    std::string copy = dir.File("copy.smc");
    // With --output the source must stay as it was. This has to run before the apply in place,
    // which overwrites the unedited file and would leave nothing to compare.
    CliResult toOutput = RunCliArgs({c.apply, unedited, patch, "--output", copy});
    ASSERT_EQ(toOutput.code, 0) << toOutput.err;
    EXPECT_EQ(ReadFileBytes(copy), ReadFileBytes(edited));
    EXPECT_EQ(ReadFileBytes(unedited), FixtureRom().Bytes());

    CliResult inPlace = RunCliArgs({c.apply, unedited, patch});
    ASSERT_EQ(inPlace.code, 0) << inPlace.err;
    EXPECT_EQ(ReadFileBytes(unedited), ReadFileBytes(edited));
  }
}

// Each pair of ROMs fails for a different reason: the unedited file is missing, lacks the
// EarthBound marking, or is only 70000 bytes long, or the edited file is missing.
TEST(IpsCommands, MakeIpsGivesTheJobsMessagesAndNoPatch) {
  TempDir dir;
  std::string rom = FixtureRom().WriteTo(dir.File("eb.smc"));
  std::string other = RomFixture().WriteTo(dir.File("other.smc"));
  std::string shorter = RomFixture(70000).EarthBound().WriteTo(dir.File("short.smc"));
  std::string patch = dir.File("out.ips");
  struct Case {
    std::string edited;
    std::string unedited;
    std::string message;
  };
  const std::vector<Case> cases = {
      {rom, dir.File("missing.smc"), "tobrel-cli: Error Opening ROM for Reading\n"},
      {rom, other, "tobrel-cli: The two ROM are not compatible.\n"},
      {rom, shorter, "tobrel-cli: The two ROM are of different size\n"},
      {dir.File("missing.smc"), rom, "tobrel-cli: Error reading file.\n"},
  };
  for (const Case& c : cases) {
    CliResult result = RunCliArgs({"make-ips", c.edited, c.unedited, patch});
    EXPECT_EQ(result.code, 1);
    // rfind with position 0 can match only at the start, so this is a prefix test and more text
    // may follow the message.
    EXPECT_EQ(result.err.rfind(c.message, 0), 0u) << result.err;
    // All cases name the same patch path, so a file left by one of them would also fail the cases
    // after it.
    EXPECT_FALSE(std::filesystem::exists(patch));
  }
}

TEST(IpsCommands, AMalformedPatchIsRefusedAndTheRomLeftAlone) {
  TempDir dir;
  std::string rom = FixtureRom().WriteTo(dir.File("eb.smc"));
  std::string patch = dir.File("bad.ips");
  // A record that claims three bytes and carries one, with no "EOF".
  WriteFileBytes(patch, {'P', 'A', 'T', 'C', 'H', 0x01, 0x00, 0x00, 0x00, 0x03, 0xAA});
  // The record's offset is 01 00 00 and its length 00 03, but the file ends after AA. The refusal
  // has to come before any byte reaches the ROM, since the command would work in place.
  CliResult result = RunCliArgs({"apply-ips", rom, patch});
  EXPECT_EQ(result.code, 1);
  EXPECT_NE(result.err.find("not a valid IPS patch"), std::string::npos) << result.err;
  EXPECT_EQ(ReadFileBytes(rom), FixtureRom().Bytes());
  EXPECT_EQ(RunCliArgs({"apply-ips", rom, dir.File("missing.ips")}).code, 1);
}

// Reads a PNG back with libpng as 8-bit RGB.
bool ReadPng(const std::string& path, int& width, int& height, Bytes& rgb) {
  // libpng's simplified API needs the structure zeroed and the version set before the first call.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  // The format must be chosen before the size is asked for, because PNG_IMAGE_SIZE counts the
  // channels from it. With three bytes a pixel, a 64 x 80 picture needs 15360 bytes.
  image.format = PNG_FORMAT_RGB;
  rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return false;
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  return true;
}

TEST(SpriteCommand, WritesThePreviewBoxAsA64By80Png) {
  if (!CanWritePng()) GTEST_SKIP() << kNoPngWriter;
  TempDir dir;
  // Overworld sprite 1 previews a frame of 4 x 4 tiles in palette 3. Its first tile is
  // all colour 15; the others are colour 0.
  RomFixture rom = tobrel::testing::SpriteGroupsRom();
  // The 512 steps over the copier header. A tile takes 32 bytes at four bits a pixel, so 0xFF
  // throughout sets all four bits of each pixel, which is colour 15.
  rom.PutBytes(512 + tobrel::testing::kFrameC.at, Bytes(32, 0xFF));
  // The other 15 of the 16 tiles follow directly after the first one's 32 bytes.
  rom.PutBytes(512 + tobrel::testing::kFrameC.at + 32, Bytes(15 * 32, 0));
  std::string romPath = rom.WriteTo(dir.File("eb.smc"));
  std::string png = dir.File("one.png");
  CliResult result = RunCliArgs({"sprite", romPath, "1", png});
  ASSERT_EQ(result.code, 0) << result.err;

  int width = 0;
  int height = 0;
  Bytes rgb;
  // An ASSERT, since the pixel checks index into rgb and would run past its end if the read had
  // failed.
  ASSERT_TRUE(ReadPng(png, width, height, rgb));
  EXPECT_EQ(width, 64);
  EXPECT_EQ(height, 80);
  // Packs a pixel as 0xRRGGBB. Rows are 64 pixels wide without padding, so (16, 24) starts at byte
  // (24 * 64 + 16) * 3 = 4656.
  auto pixel = [&](int x, int y) {
    std::size_t at = static_cast<std::size_t>(y * 64 + x) * 3;
    return (std::uint32_t{rgb[at]} << 16) | (std::uint32_t{rgb[at + 1]} << 8) | rgb[at + 2];
  };
  // The 32 x 32 picture is centred: its top-left tile at (16, 24), in the ROM's palette.
  const std::uint32_t fifteen = tobrel::testing::FixtureRgb(tobrel::testing::FixturePaletteWord(3, 15));
  // The margins are (64 - 32) / 2 = 16 and (80 - 32) / 2 = 24, so the first tile spans (16, 24) to
  // (23, 31). Both of its corners are checked, then the first pixel of the next tile and a corner
  // of the box.
  EXPECT_EQ(pixel(16, 24), fifteen);
  EXPECT_EQ(pixel(23, 31), fifteen);
  EXPECT_EQ(pixel(24, 24), 0u);
  EXPECT_EQ(pixel(0, 0), 0u);
}

TEST(SpriteCommand, AnUnwritableTargetOrUnreadableRomFails) {
  TempDir dir;
  std::string rom = FixtureRom().WriteTo(dir.File("eb.smc"));
  // The target is an existing folder, which can't be written as a file. The command must fail and
  // leave the folder in place.
  CliResult folder = RunCliArgs({"sprite", rom, "0", dir.Path().string()});
  EXPECT_EQ(folder.code, 1);
  EXPECT_TRUE(std::filesystem::is_directory(dir.Path()));
  CliResult missing = RunCliArgs({"sprite", dir.File("missing.smc"), "0", dir.File("s.png")});
  EXPECT_EQ(missing.code, 1);
  EXPECT_FALSE(std::filesystem::exists(dir.File("s.png")));
}

TEST(SpriteCommand, ABuildWithoutLibpngSaysItWritesNoPicture) {
  if (CanWritePng()) GTEST_SKIP() << "this build writes PNG pictures";
  TempDir dir;
  std::string rom = FixtureRom().WriteTo(dir.File("eb.smc"));
  std::string png = dir.File("s.png");
  // The target already holds three bytes, so the test would notice if the command emptied or
  // replaced it before finding that it can't write a picture.
  WriteFileBytes(png, {1, 2, 3});
  CliResult result = RunCliArgs({"sprite", rom, "7", png});
  EXPECT_EQ(result.code, 1);
  EXPECT_EQ(result.err, "tobrel-cli: This build of Tobrel can't write PNG pictures.\n");
  EXPECT_EQ(ReadFileBytes(png), Bytes({1, 2, 3}));
}

TEST(DemoRomCommand, WritesAnImageEveryEditorCanShow) {
  TempDir dir;
  std::string demo = dir.File("demo.smc");
  CliResult result = RunCliArgs({"demo-rom", demo});
  ASSERT_EQ(result.code, 0) << result.err;
  EXPECT_EQ(std::filesystem::file_size(demo), kDemoRomSize);
  // 3146240 is 3145728 bytes of cartridge data plus the 512 of the header.
  EXPECT_EQ(FirstLines(RunCliArgs({"info", demo}).out, 4), "kind: EarthBound\nheader: 512 bytes\nsize: 3146240\npossessed: no\n");
  CliResult enemy = RunCliArgs({"show", "enemy", demo, "0"});
  EXPECT_EQ(enemy.code, 0);
  EXPECT_EQ(enemy.err, "");
  EXPECT_EQ(RunCliArgs({"sprite", demo, "0", dir.File("s.png")}).code, CanWritePng() ? 0 : 1);

  // The parent folders don't exist, so the command has to fail instead of creating them.
  EXPECT_EQ(RunCliArgs({"demo-rom", dir.File("no/folder/demo.smc")}).code, 1);
}

// A ROM another Tobrel holds is never replaced by a command's new file: the command
// exits as for a usage error and says why.
TEST(OutputCommands, RefuseAFileAnotherTobrelHasOpen) {
  TempDir dir;
  const std::string locked = FixtureRom().WriteTo(dir.File("locked.smc"));
  // One byte differs from the locked ROM, so if this image were written over it the comparison at
  // the end would show it.
  const std::string other = FixtureRom().Put8(0x1000, 9).WriteTo(dir.File("other.smc"));
  FixtureRom().WriteTo(dir.File("b.smc"));
  // A valid patch with no records, so applying it can fail only because of the output file.
  WriteFileBytes(dir.File("p.ips"), {'P', 'A', 'T', 'C', 'H', 'E', 'O', 'F'});
  Workspace holder;
  tobrel::testing::RecordingFeedback feedback;
  // The test itself plays the other Tobrel: it holds the ROM open through this workspace while the
  // commands run, until CloseRomStream.
  ASSERT_TRUE(OpenRomForWriting(holder, locked, feedback, 0));
  // The locked path stands where each command takes its output file.
  const std::vector<std::vector<std::string>> cases = {
      {"demo-rom", locked},
      {"apply-ips", other, dir.File("p.ips"), "--output", locked},
      {"make-ips", other, dir.File("b.smc"), locked},
      {"dump", "enemies", other, locked},
  };
  for (const auto& args : cases) {
    CliResult result = RunCliArgs(args);
    EXPECT_EQ(result.code, 2) << args[0] << "\n" << result.err;
    EXPECT_EQ(result.err,
              "tobrel-cli: " + locked + " is open in another Tobrel, so it can't be replaced.\n")
        << args[0];
  }
  EXPECT_EQ(ReadFileBytes(locked), FixtureRom().Bytes());
  CloseRomStream(holder);
  // Once released, the same path is accepted, so the refusals came from the hold and not from the
  // path.
  EXPECT_EQ(RunCliArgs({"demo-rom", locked}).code, 0);
}

}  // namespace
}  // namespace tobrel::cli::testing
