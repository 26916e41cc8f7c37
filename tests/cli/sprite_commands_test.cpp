// sprite --exact, set-sprite and export-sprites: pictures out as PNG files and back in.
// The test's own PNG files are written with libpng directly, not with the program's
// writer.
#include <gtest/gtest.h>

#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>

#include "cli_test_support.h"
#include "core/gfx/sprite_groups.h"
#include "png/png_file.h"
#include "support/sprite_groups_fixture.h"

namespace tobrel::cli::testing {
namespace {

namespace fs = std::filesystem;
using tobrel::testing::ReadFileBytes;
using tobrel::testing::RomFixture;
using tobrel::testing::TempDir;
using tobrel::testing::WriteFileBytes;
using Bytes = std::vector<std::uint8_t>;

// The sprite groups of the fixture: sprite 7 previews a 64 x 64 frame in palette 4,
// sprite 1 a 32 x 32 one in palette 3; sprites 0 and 2 share frames, 0's frame 6 is
// drawn mirrored; sprite 4 has no picture.
constexpr std::uint32_t kTallOffset = 512 + tobrel::testing::kFrameF.at;
// A 64 x 64 frame is 8 x 8 tiles of 32 bytes each, so sprite 7's picture takes 2048 bytes from
// kTallOffset on. The replacement test below uses this range to tell picture bytes from the rest
// of the ROM.
constexpr std::size_t kTallBytes = 32 * 8 * 8;

// Each row runs through all 16 colours and starts 3 further on than the row above: row 0 begins 0,
// 1, 2 and row 1 begins 3, 4, 5. A picture read back flipped, or with rows and columns swapped,
// therefore doesn't match.
int Pattern(int x, int y) { return (x + 3 * y) % 16; }

// The expected colour as 0xRRGGBB, worked out from the fixture's own palette word and not from a
// picture the commands wrote, so an error in the written palette can't hide itself.
std::uint32_t Colour(int palette, int c) {
  return tobrel::testing::FixtureRgb(tobrel::testing::FixturePaletteWord(palette, c));
}

// The fixture's sprite groups with sprite 7's frame drawn in the pattern.
RomFixture PictureRom() {
  RomFixture rom = tobrel::testing::SpriteGroupsRom();
  SpritePixels pixels{};
  // The pixel buffer is 64 wide, hence y * 64 + x. All 80 rows are filled although the frame is
  // only 64 high. The tests expect pixel (0, 0) of the exact picture to be Pattern(0, 0), so the
  // frame has to come from the top rows of the buffer.
  for (int y = 0; y < 80; ++y) {
    for (int x = 0; x < 64; ++x)
      pixels[static_cast<std::size_t>(y * 64 + x)] = static_cast<std::uint8_t>(Pattern(x, y));
  }
  // This overwrites the frame that SpriteGroupsRom put there, so it has to come after the fixture
  // is built.
  rom.PutBytes(kTallOffset, EncodeSpriteFrame(SpriteFrame{0, 8, 8, false}, pixels));
  return rom;
}

// Writes a PNG with libpng's simplified writer: `format` one of PNG_FORMAT_GRAY, _RGB,
// _RGBA, with `samples` per pixel; or a palette PNG when `colourMap` is given.
void WriteTestPng(const std::string& path, int width, int height, png_uint_32 format,
                  const Bytes& samples, const Bytes& colourMap = {}) {
  // libpng wants the structure zeroed and its version set before the first call.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = format;
  // With the colour map flag the samples are one-byte indexes, and `format` describes the map's
  // entries instead of the pixels. The number of entries follows from the map's size: 48 bytes of
  // RGB are 16 entries, 64 bytes of RGBA are 16 as well.
  if (!colourMap.empty()) {
    image.format |= PNG_FORMAT_FLAG_COLORMAP;
    image.colormap_entries =
        static_cast<png_uint_32>(colourMap.size() / PNG_IMAGE_SAMPLE_CHANNELS(format));
  }
  // The two zeros mean no conversion to 8 bits and rows packed without gaps. A failed ASSERT here
  // leaves only this helper; the calling test is marked failed but runs on.
  ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, samples.data(), 0,
                                      colourMap.empty() ? nullptr : colourMap.data()))
      << image.message;
}

// RGB samples of a w x h picture given per pixel as 0xRRGGBB.
Bytes RgbSamples(int width, int height, const std::function<std::uint32_t(int, int)>& rgb) {
  Bytes samples;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t c = rgb(x, y);
      // The casts keep the low byte of each shift, so 0xA1B2C3 is appended as A1, B2, C3.
      samples.insert(samples.end(),
                     {static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
                      static_cast<std::uint8_t>(c)});
    }
  }
  return samples;
}

// The chunks of a PNG file by type, in order.
std::vector<std::pair<std::string, Bytes>> Chunks(const Bytes& png) {
  std::vector<std::pair<std::string, Bytes>> chunks;
  // The first chunk follows the 8-byte signature. A chunk has 12 bytes besides its data: a
  // big-endian length, a type and a checksum of 4 bytes each. The loop ends when fewer than 12
  // bytes are left. The checksum is skipped, not verified.
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::size_t length = (std::size_t{png[at]} << 24) | (std::size_t{png[at + 1]} << 16) |
                               (std::size_t{png[at + 2]} << 8) | png[at + 3];
    std::string type(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                     png.begin() + static_cast<std::ptrdiff_t>(at + 8));
    chunks.emplace_back(type, Bytes(png.begin() + static_cast<std::ptrdiff_t>(at + 8),
                                    png.begin() + static_cast<std::ptrdiff_t>(at + 8 + length)));
    // IHDR, for example, starts at 8 with 13 bytes of data, so the next chunk starts at 33.
    at += 12 + length;
  }
  return chunks;
}

// Gives the data of the first chunk of the type. A chunk that is absent and one without data both
// come back empty, which is why tests check the size of IHDR before they index into it.
Bytes Chunk(const Bytes& png, const std::string& type) {
  for (const auto& [name, data] : Chunks(png)) {
    if (name == type) return data;
  }
  return {};
}

// googletest builds a new fixture object for each test, so every test gets its own folder and a
// freshly written ROM. Tests may change m_rom without affecting one another.
class SpriteCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp, and googletest then doesn't run the test body, so no test
    // meets an empty m_rom.
    if (!CanWritePng()) GTEST_SKIP() << kNoPngWriter;
    m_rom = PictureRom().WriteTo(m_dir.File("eb.smc"));
  }
  std::string File(const char* name) const { return m_dir.File(name); }

  TempDir m_dir;
  std::string m_rom;
};

// Three steps on one file: the exact picture is written and checked chunk by chunk, given back as
// it is, then given back with its colours inverted. The later steps depend on the file from the
// first.
TEST_F(SpriteCommands, ExactWritesTheIndexedPictureAndSetSpriteReadsItBack) {
  const std::string png = File("seven.png");
  CliResult exact = RunCliArgs({"sprite", m_rom, "7", png, "--exact"});
  ASSERT_EQ(exact.code, 0) << exact.err;
  const Bytes file = ReadFileBytes(png);
  const Bytes header = Chunk(file, "IHDR");
  ASSERT_EQ(header.size(), 13u);
  // IHDR holds width and height as big-endian 32-bit numbers at 0 and 4, so bytes 3 and 7 are
  // their lowest bytes, enough for 64.
  EXPECT_EQ(header[3], 64);  // width
  EXPECT_EQ(header[7], 64);  // height
  EXPECT_EQ(header[8], 8);   // bit depth
  EXPECT_EQ(header[9], 3);   // colour type: palette
  Bytes palette;
  for (int c = 0; c < 16; ++c) {
    const std::uint32_t rgb = Colour(4, c);
    palette.insert(palette.end(),
                   {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                    static_cast<std::uint8_t>(rgb)});
  }
  EXPECT_EQ(Chunk(file, "PLTE"), palette);
  // tRNS lists alpha values from palette entry 0 on, and entries it doesn't reach are opaque. One
  // zero byte thus makes colour 0 transparent and leaves colours 1 to 15 solid.
  EXPECT_EQ(Chunk(file, "tRNS"), Bytes{0});
  // One index per pixel, the colour number (read here by libpng's own reader).
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_memory(&image, file.data(), file.size()));
  // The format set between the two read calls chooses the output: one index per pixel and an RGBA
  // colour map. The size macros below read image.format, so it has to be set before the buffers
  // are made.
  image.format = PNG_FORMAT_RGBA | PNG_FORMAT_FLAG_COLORMAP;
  Bytes indexes(PNG_IMAGE_SIZE(image));
  Bytes map(PNG_IMAGE_COLORMAP_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, indexes.data(), 0, map.data()));
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      const std::uint8_t index = indexes[static_cast<std::size_t>(y * 64 + x)];
      const int c = Pattern(x, y);
      // What is compared is the colour the index looks up, four map bytes per entry, not the index
      // itself. For colour 0 only the alpha is checked.
      const std::uint32_t rgb =
          (std::uint32_t{map[4u * index]} << 16) | (map[4u * index + 1] << 8) | map[4u * index + 2];
      ASSERT_EQ(map[4u * index + 3], c == 0 ? 0 : 255) << x << ", " << y;
      if (c != 0) {
        ASSERT_EQ(rgb, Colour(4, c)) << x << ", " << y;
      }
    }
  }

  // Given back unchanged, it writes nothing.
  const Bytes before = ReadFileBytes(m_rom);
  CliResult same = RunCliArgs({"set-sprite", m_rom, "7", png});
  EXPECT_EQ(same.code, 0) << same.err;
  EXPECT_EQ(same.out, "The picture is unchanged; nothing was written.\n");
  EXPECT_EQ(ReadFileBytes(m_rom), before);

  // Changed, it replaces the picture's bytes and nothing else, after a backup.
  PngReading read = ReadPngFile(png, "seven.png");
  ASSERT_EQ(read.status, PngReadStatus::Read);
  // 15 - index flips all four bits of a colour number, 5 (0101) becoming 10 (1010). Every bit of
  // every plane flips with it, so each byte of the stored picture must become its complement,
  // which the loop below checks.
  for (std::uint8_t& index : read.picture.indexes) index = static_cast<std::uint8_t>(15 - index);
  const std::string changed = File("changed.png");
  // WritePngFile returns the error text; an empty string means the file was written.
  ASSERT_EQ(WritePngFile(changed, read.picture, OutputGuard{}), "");
  CliResult replaced = RunCliArgs({"set-sprite", m_rom, "7", changed});
  EXPECT_EQ(replaced.code, 0) << replaced.err;
  EXPECT_EQ(replaced.out, "Replaced frame 4 of sprite 7.\n");
  EXPECT_EQ(replaced.err, "");
  const Bytes after = ReadFileBytes(m_rom);
  for (std::size_t i = 0; i < after.size(); ++i) {
    // The range is half open: the byte at kTallOffset + 2048 already belongs to what must stay as
    // it was.
    const bool inPicture = i >= kTallOffset && i < kTallOffset + kTallBytes;
    if (inPicture) {
      // ~ works on an int, so the cast is needed to get back to a byte: 0x0F gives 0xF0.
      ASSERT_EQ(after[i], static_cast<std::uint8_t>(~before[i])) << "byte " << i;
    } else {
      ASSERT_EQ(after[i], before[i]) << "byte " << i;
    }
  }
  // The backup goes under XDG_DATA_HOME, so the variable has to be set where the tests run. The
  // null check must come first because a path can't be built from a null pointer.
  const char* data = std::getenv("XDG_DATA_HOME");
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(fs::exists(fs::path(data) / "tobrel" / "backups"));
}

TEST_F(SpriteCommands, AnIndexedPngOfTheSizeGivesItsIndexesWhateverItsColours) {
  // 16 entries: libpng writes four bits a pixel, with colours no palette has.
  Bytes map;
  // 16 entries of 3 bytes, differing only in blue.
  for (int i = 0; i < 16; ++i) map.insert(map.end(), {1, 2, static_cast<std::uint8_t>(i)});
  Bytes indexes;
  for (int y = 0; y < 64; ++y) {
    // These indexes differ from the pattern already in the ROM, for instance 1 instead of 3 at (0,
    // 1), so the command really has something to replace.
    for (int x = 0; x < 64; ++x) indexes.push_back(static_cast<std::uint8_t>((x + y) % 16));
  }
  const std::string in = File("four-bit.png");
  WriteTestPng(in, 64, 64, PNG_FORMAT_RGB, indexes, map);
  // Makes sure the input has four bits a pixel. Were it eight, the test would pass without the
  // reader ever unpacking two pixels from a byte.
  ASSERT_EQ(Chunk(ReadFileBytes(in), "IHDR")[8], 4);
  CliResult result = RunCliArgs({"set-sprite", "--no-backup", m_rom, "7", in});
  EXPECT_EQ(result.code, 0) << result.err;
  ASSERT_EQ(RunCliArgs({"sprite", m_rom, "7", File("back.png"), "--exact"}).code, 0);
  EXPECT_EQ(ReadPngFile(File("back.png"), "back.png").picture.indexes, indexes);
}

// The exact picture saved again by a program that orders the palette its own way (by
// use, by brightness) is the same picture: read by its colours, it changes nothing.
TEST_F(SpriteCommands, AnExactPictureWithItsPaletteReorderedReadsBackTheSame) {
  const std::string exact = File("exact.png");
  ASSERT_EQ(RunCliArgs({"sprite", m_rom, "7", exact, "--exact"}).code, 0);
  const PictureFile written = ReadPngFile(exact, "exact.png").picture;
  ASSERT_TRUE(written.indexed);
  ASSERT_EQ(written.paletteColours.size(), 16u);
  // Entry i of the file's palette goes to entry 15 - i, RGBA.
  Bytes map(16 * 4, 0);
  // Colour and alpha move together, so the transparent entry 0 ends up as entry 15. The indexes
  // below are turned round the same way, and each pixel keeps its look. If set-sprite took the raw
  // indexes here, it would store 15 - c for colour c and the ROM comparison would fail.
  for (std::size_t i = 0; i < 16; ++i) {
    const std::size_t to = 4 * (15 - i);
    const std::uint32_t rgb = written.paletteColours[i];
    map[to] = static_cast<std::uint8_t>(rgb >> 16);
    map[to + 1] = static_cast<std::uint8_t>(rgb >> 8);
    map[to + 2] = static_cast<std::uint8_t>(rgb);
    map[to + 3] = written.paletteAlpha[i];
  }
  Bytes indexes;
  for (std::uint8_t index : written.indexes)
    indexes.push_back(static_cast<std::uint8_t>(15 - index));
  const std::string reordered = File("reordered.png");
  WriteTestPng(reordered, written.width, written.height, PNG_FORMAT_RGBA, indexes, map);
  const Bytes before = ReadFileBytes(m_rom);
  CliResult result = RunCliArgs({"set-sprite", "--no-backup", m_rom, "7", reordered});
  EXPECT_EQ(result.code, 0) << result.err;
  EXPECT_EQ(ReadFileBytes(m_rom), before);
}

// Pictures that aren't indexed have to be matched to the group's palette by colour. The steps
// build on each other: the grey picture fills the frame with colour 2, and the edited one then
// differs from that in a single pixel.
TEST_F(SpriteCommands, ThePreviewAndOtherColourPicturesAreReadByColour) {
  const std::string preview = File("preview.png");
  ASSERT_EQ(RunCliArgs({"sprite", m_rom, "7", preview}).code, 0);
  CliResult same = RunCliArgs({"set-sprite", "--no-backup", m_rom, "7", preview});
  EXPECT_EQ(same.code, 0) << same.err;
  EXPECT_EQ(same.out, "The picture is unchanged; nothing was written.\n");

  // An RGB picture of colour 2 of the group's palette in the ROM.
  const std::string grey = File("grey.png");
  WriteTestPng(grey, 64, 64, PNG_FORMAT_RGB, RgbSamples(64, 64, [](int, int) { return Colour(4, 2); }));
  CliResult greyResult = RunCliArgs({"set-sprite", "--no-backup", m_rom, "7", grey});
  EXPECT_EQ(greyResult.code, 0) << greyResult.err;
  EXPECT_EQ(greyResult.out, "Replaced frame 4 of sprite 7.\n");
  // Colour 2 in every pixel: planes 0, 2 and 3 clear, plane 1 full.
  const Bytes tile = BytesAt(m_rom, kTallOffset, 32);
  // The first 16 bytes of a tile hold planes 0 and 1 in turn, one pair per row. Colour 2 is binary
  // 0010, so each pair is 00 FF.
  for (int r = 0; r < 8; ++r) {
    EXPECT_EQ(tile[static_cast<std::size_t>(2 * r)], 0x00);
    EXPECT_EQ(tile[static_cast<std::size_t>(2 * r + 1)], 0xFF);
  }

  // The preview with one pixel made colour 14 and a transparent RGBA corner.
  Bytes rgba;
  for (int y = 0; y < 80; ++y) {
    for (int x = 0; x < 64; ++x) {
      // A 64-high frame sits in the middle of the 80-high preview: (80 - 64) / 2 = 8 rows above
      // and 8 below. The margin is fully transparent, so its RGB value 0x123456 must not be
      // reported as a foreign colour.
      const bool picture = y >= 8 && y < 72;
      const std::uint32_t rgb =
          picture ? (x == 20 && y == 30 ? Colour(4, 14) : Colour(4, 2)) : 0x123456;
      rgba.insert(rgba.end(),
                  {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                   static_cast<std::uint8_t>(rgb), static_cast<std::uint8_t>(picture ? 255 : 0)});
    }
  }
  const std::string edited = File("edited.png");
  WriteTestPng(edited, 64, 80, PNG_FORMAT_RGBA, rgba);
  CliResult editedResult = RunCliArgs({"set-sprite", "--no-backup", m_rom, "7", edited});
  EXPECT_EQ(editedResult.code, 0) << editedResult.err;
  const std::string exact = File("exact.png");
  ASSERT_EQ(RunCliArgs({"sprite", m_rom, "7", exact, "--exact"}).code, 0);
  PngReading read = ReadPngFile(exact, "exact.png");
  ASSERT_EQ(read.status, PngReadStatus::Read);
  // Row 30 of the preview is row 22 of the exact picture, as the 8 margin rows are gone. The
  // neighbour at x = 21 shows that only the one pixel changed.
  EXPECT_EQ(read.picture.indexes[static_cast<std::size_t>(22 * 64 + 20)], 14);
  EXPECT_EQ(read.picture.indexes[static_cast<std::size_t>(22 * 64 + 21)], 2);
}

TEST_F(SpriteCommands, SetSpriteRefusesWhatIsNoPictureOfTheSpriteAndWritesNothing) {
  const std::string in = File("IN.png");
  const std::string exact = File("exact.png");
  ASSERT_EQ(RunCliArgs({"sprite", m_rom, "7", exact, "--exact"}).code, 0);
  const Bytes whole = ReadFileBytes(exact);
  // One refused input. `write` runs just before the command and puts the picture at `in`, so the
  // cases share a file name but not its content. An empty `message` means only the start of the
  // error text is checked.
  struct Case {
    const char* what;
    std::function<void()> write;
    std::string sprite;
    int code;
    std::string message;  // after "tobrel-cli: " and the path
  };
  const std::vector<Case> cases = {
      {"size", [&] { WriteTestPng(in, 32, 32, PNG_FORMAT_GRAY, Bytes(32 * 32, 0)); }, "7", 2,
       " is 32 x 32 pixels; sprite 7 is 64 x 64 (or the 64 x 80 preview)\n"},
      {"colour",
       [&] {
         // The preview size is accepted for sprite 1 too, though its frame is 32 x 32, so the size
         // check passes and the colour check is reached. The position in the message counts in the
         // file's own pixels, margin included.
         WriteTestPng(in, 64, 80, PNG_FORMAT_RGB, RgbSamples(64, 80, [](int x, int y) {
                        return x == 20 && y == 30 ? 0xA1B2C3u : 0u;
                      }));
       },
       "1", 2, ": 1 colour is not in palette 3: #A1B2C3 (1 pixel, first at (20, 30))\n"},
      {"grey with a stray level",
       [&] {
         // Sample 5 * 64 + 9 is pixel (9, 5). Grey level 201 is hex C9, reported as #C9C9C9.
         Bytes levels(64 * 64, 0);
         levels[5 * 64 + 9] = 201;
         WriteTestPng(in, 64, 64, PNG_FORMAT_GRAY, levels);
       },
       "7", 2, ": 1 colour is not in palette 4: #C9C9C9 (1 pixel, first at (9, 5))\n"},
      {"palette PNG using index 16",
       [&] {
         // 17 entries, one more than a sprite palette has. Entry 16 starts at byte 48 and is the
         // only one that isn't black. Its index is no colour number, so the file is judged by its
         // colours and the message names #770000.
         Bytes map(17 * 3, 0);
         map[16 * 3] = 0x77;
         Bytes indexes(64 * 64, 0);
         indexes[3] = 16;
         WriteTestPng(in, 64, 64, PNG_FORMAT_RGB, indexes, map);
       },
       "7", 2, ": 1 colour is not in palette 4: #770000 (1 pixel, first at (3, 0))\n"},
      {"partly transparent",
       [&] {
         // All zero is a fully transparent picture, which would be allowed. Byte 3 is the alpha of
         // the first pixel, and 7 is neither 0 nor 255.
         Bytes rgba(64 * 64 * 4, 0);
         rgba[3] = 7;
         WriteTestPng(in, 64, 64, PNG_FORMAT_RGBA, rgba);
       },
       "7", 2,
       ": pixel (0, 0) is partly transparent (alpha 7 of 255); each pixel must be fully "
       "transparent or opaque\n"},
      {"truncated", [&] { WriteFileBytes(in, Bytes(whole.begin(), whole.begin() + 60)); }, "7", 2,
       " is a damaged or incomplete PNG picture (the file ends too soon)\n"},
      {"no PNG",
       [&] {
         // The signature of a GIF file, so the refusal must come from the content, since the name
         // still ends in .png.
         WriteFileBytes(in, {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0});
       },
       "7", 2, " is not a PNG picture\n"},
      {"missing", [&] { fs::remove(in); }, "7", 1, ""},
  };
  const Bytes before = ReadFileBytes(m_rom);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.write();
    CliResult result = RunCliArgs({"set-sprite", "--no-backup", m_rom, c.sprite, in});
    EXPECT_EQ(result.code, c.code);
    EXPECT_EQ(result.out, "");
    // A file that can't be opened is reported with a reason after the path, so only the text
    // before the reason is compared; rfind from position 0 tests that the error starts with it.
    if (!c.message.empty()) {
      EXPECT_EQ(result.err, "tobrel-cli: " + in + c.message);
    } else {
      EXPECT_EQ(result.err.rfind("tobrel-cli: Could not read the picture " + in + ": ", 0), 0u)
          << result.err;
    }
    // Checked inside the loop, so a case that does write is named by the trace.
    EXPECT_EQ(ReadFileBytes(m_rom), before);
  }
}

TEST_F(SpriteCommands, ExportSpritesWritesEveryPreviewOnceEveryGroupAndTheContactSheet) {
  // Neither `new` nor `sprites` exists yet, so the command has to make both levels.
  const fs::path folder = m_dir.Path() / "new" / "sprites";
  CliResult result = RunCliArgs({"export-sprites", m_rom, folder.string()});
  ASSERT_EQ(result.code, 0) << result.err;
  EXPECT_EQ(result.out, "Wrote 4 pictures, 5 groups and the contact sheet sprites.png to " + folder.string() + "\n");
  // A directory is listed in no fixed order; the set makes the comparison independent of it and
  // also shows up any extra file.
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  // Sprite 2 previews sprite 0's frame; sprites 4, 5, 6 and the rest have no picture.
  EXPECT_EQ(names, (std::set<std::string>{"sprite-000.png", "sprite-001.png", "sprite-003.png", "sprite-007.png",
                                          "group-000.png", "group-001.png", "group-002.png", "group-003.png",
                                          "group-007.png", "sprites.png"}));
  // The same file as sprite --exact.
  ASSERT_EQ(RunCliArgs({"sprite", m_rom, "7", File("seven.png"), "--exact"}).code, 0);
  EXPECT_EQ(ReadFileBytes(folder / "sprite-007.png"), ReadFileBytes(File("seven.png")));
  // A group's frames side by side, each as drawn: group 0's frame 6 is frame 0 mirrored.
  const PngReading group = ReadPngFile((folder / "group-000.png").string(), "group-000.png");
  ASSERT_EQ(group.status, PngReadStatus::Read);
  // Eight frames of 16 pixels make each row 128 indexes long. Frame 6 starts at column 96, so
  // below column 96 is compared with column 15, and column 111 with column 0.
  ASSERT_EQ(group.picture.width, 8 * 16);
  ASSERT_EQ(group.picture.height, 24);
  ASSERT_TRUE(group.picture.indexed);
  EXPECT_EQ(group.picture.paletteAlpha[0], 0);
  EXPECT_EQ(group.picture.paletteColours[3], Colour(0, 3));
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 16; ++x) {
      ASSERT_EQ(group.picture.indexes[static_cast<std::size_t>(y * 128 + 6 * 16 + x)],
                group.picture.indexes[static_cast<std::size_t>(y * 128 + 15 - x)]);
    }
  }

  const Bytes header = Chunk(ReadFileBytes(folder / "sprites.png"), "IHDR");
  ASSERT_EQ(header.size(), 13u);
  // 1160 doesn't fit in one byte, so the two low bytes are joined: 4 * 256 + 136.
  EXPECT_EQ((header[2] << 8) | header[3], 1160);
  EXPECT_EQ((header[6] << 8) | header[7], 114);
  EXPECT_EQ(header[9], 2);  // RGB

  // Again over the same files: each is replaced.
  EXPECT_EQ(RunCliArgs({"export-sprites", m_rom, folder.string()}).code, 0);

  // A folder that is a file, or can't be made, gets nothing.
  const std::string file = File("plain");
  WriteFileBytes(file, {1});
  CliResult onFile = RunCliArgs({"export-sprites", m_rom, file});
  EXPECT_EQ(onFile.code, 1);
  EXPECT_NE(onFile.err.find("no picture was written"), std::string::npos) << onFile.err;
  EXPECT_EQ(ReadFileBytes(file), Bytes{1});
  // With a ROM that can't be read, the output folder must not be left behind either.
  EXPECT_EQ(RunCliArgs({"export-sprites", File("missing.smc"), File("out")}).code, 1);
  EXPECT_FALSE(fs::exists(File("out")));
}

TEST_F(SpriteCommands, FramesAreChosenWithFrameAndAMirroredOneRoundTripsUnchanged) {
  // Every frame of sprite 0, --exact and given back: nothing changes.
  const Bytes before = ReadFileBytes(m_rom);
  // Frame 6 is the mirrored one: its picture is turned round when written out, and has to be
  // turned back when read in, or the stored bytes would change.
  for (const char* frame : {"0", "4", "6"}) {
    SCOPED_TRACE(frame);
    const std::string png = File("frame.png");
    ASSERT_EQ(RunCliArgs({"sprite", m_rom, "0", png, "--exact", "--frame", frame}).code, 0);
    CliResult same = RunCliArgs({"set-sprite", "--no-backup", m_rom, "0", png, "--frame", frame});
    EXPECT_EQ(same.code, 0) << same.err;
    EXPECT_EQ(same.out, "The picture is unchanged; nothing was written.\n");
  }
  EXPECT_EQ(ReadFileBytes(m_rom), before);

  // Frame 0 given as frame 6 (its mirror image) is stored mirrored: frame 0 shows it
  // the other way round.
  ASSERT_EQ(RunCliArgs({"sprite", m_rom, "0", File("zero.png"), "--exact", "--frame", "0"}).code, 0);
  CliResult mirrored = RunCliArgs({"set-sprite", "--no-backup", m_rom, "0", File("zero.png"), "--frame", "6"});
  EXPECT_EQ(mirrored.code, 0) << mirrored.err;
  EXPECT_EQ(mirrored.out, "Replaced frame 6 of sprite 0 (shared with sprite 2).\n");
  ASSERT_EQ(RunCliArgs({"sprite", m_rom, "0", File("six.png"), "--exact", "--frame", "6"}).code, 0);
  // zero.png was written before the replacement, so it still holds the old frame 0. Its column 0
  // was stored as column 15, and drawing frame 6 mirrors it back to column 0.
  EXPECT_EQ(ReadPngFile(File("six.png"), "six.png").picture.indexes,
            ReadPngFile(File("zero.png"), "zero.png").picture.indexes);

  // The shared front frame names the other sprite; a preview of a frame is 64 x 80.
  ASSERT_EQ(RunCliArgs({"sprite", m_rom, "2", File("two.png"), "--frame", "1"}).code, 0);
  EXPECT_EQ(Chunk(ReadFileBytes(File("two.png")), "IHDR")[7], 80);
}

TEST_F(SpriteCommands, AFrameTheGroupLacksOrASpriteWithoutPictureIsRefused) {
  const Bytes before = ReadFileBytes(m_rom);
  // A valid picture has to exist, so that set-sprite below is refused for its frame or sprite and
  // not for a missing file.
  ASSERT_EQ(RunCliArgs({"sprite", m_rom, "7", File("seven.png"), "--exact"}).code, 0);
  const std::string noPicture =
      "tobrel-cli: Sprite 4 has no picture: its group or frame is not inside this ROM, so nothing was written.\n";
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"set-sprite", m_rom, "1", File("seven.png"), "--frame", "4"},
       "tobrel-cli: sprite 1 has no frame 4 (its frames are 0 to 3)\n"},
      {{"sprite", m_rom, "1", File("x.png"), "--exact", "--frame", "9"},
       "tobrel-cli: sprite 1 has no frame 9 (its frames are 0 to 3)\n"},
      {{"set-sprite", m_rom, "4", File("seven.png")}, noPicture},
      {{"sprite", m_rom, "4", File("x.png"), "--exact"}, noPicture},
  };
  for (const auto& c : cases) {
    CliResult result = RunCliArgs(c.args);
    EXPECT_EQ(result.code, 2);
    // Only the start is compared, so the command may print more after the message.
    EXPECT_EQ(result.err.substr(0, c.err.size()), c.err);
  }
  EXPECT_FALSE(fs::exists(File("x.png")));
  EXPECT_EQ(ReadFileBytes(m_rom), before);
  // The preview of a sprite without picture is the crossed-out box.
  EXPECT_EQ(RunCliArgs({"sprite", m_rom, "4", File("none.png")}).code, 0);
}

// The counterpart of the fixture above, which skips its tests in builds without a PNG writer. It
// can't use that fixture, whose SetUp would skip it too.
TEST(SpriteCommandsWithoutLibpng, SayTheyCantAndWriteNothing) {
  if (CanWritePng()) GTEST_SKIP() << "this build reads and writes PNG pictures";
  TempDir dir;
  const std::string rom = FixtureRom().WriteTo(dir.File("eb.smc"));
  // The same file is the output of the first command and the input of the second; neither may
  // touch its three bytes.
  WriteFileBytes(dir.File("in.png"), {1, 2, 3});
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"sprite", rom, "7", dir.File("in.png"), "--exact"}, std::string(kNoPngWriter)},
      {{"set-sprite", rom, "7", dir.File("in.png")}, std::string(kNoPngReader)},
      {{"export-sprites", rom, dir.File("out")}, std::string(kNoPngWriter)},
  };
  for (const auto& [args, message] : cases) {
    CliResult result = RunCliArgs(args);
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.err, "tobrel-cli: " + message + "\n");
  }
  EXPECT_EQ(ReadFileBytes(rom), FixtureRom().Bytes());
  EXPECT_EQ(ReadFileBytes(dir.File("in.png")), Bytes({1, 2, 3}));
  EXPECT_FALSE(fs::exists(dir.File("out")));
}

}  // namespace
}  // namespace tobrel::cli::testing
