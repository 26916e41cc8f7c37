/*
 * Builds ROM images in temporary files and checks what the command-line program reports and
 * changes in them. Synthetic cartridges, zero except for a title and a map mode, go through info
 * and set for each pairing of title, size and 512-byte file header, and some go through checksum
 * as well. The demo image is then written with and without that header, and its info text is
 * compared with hashes computed here through zlib and OpenSSL. Running through the tests is one
 * rule: the file header moves offsets by 512 bytes but must change neither the hashes nor the
 * records shown.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli_test_support.h"
#include "core/demo/demo_rom.h"

namespace tobrel::cli::testing {
namespace {

using tobrel::testing::ReadFileBytes;
using tobrel::testing::TempDir;
using tobrel::testing::WriteFileBytes;
using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kMiB = 1024 * 1024;
// EnemyAt counts from the start of a file with a 512-byte header, so 512 is taken off to get a
// place in the bare cartridge. The test adds 512 again for headered files.
const std::uint32_t kEnemy5HpInCartridge = EnemyAt(5) + 33 - 512;

struct ImageCase {
  const char* title;  // 21 bytes, or empty for none
  const char* kind;
};

struct SizeCase {
  std::size_t cartridge;
  bool exHiRom;
};

// Cartridge data as the game's images are: the title in the header the console reads
// (and, in an ExHiROM image, in the copy at 0xFFC0 as well), its map mode.
Bytes Cartridge(const ImageCase& image, const SizeCase& size) {
  Bytes bytes(size.cartridge, 0);
  std::string title = image.title;
  // The map mode goes at 0x15, which is 21, the byte right after a 21-character title. From 0xFFC0
  // that is 0xFFD5. An empty title copies nothing and leaves zeros in its place.
  auto putHeader = [&](std::size_t at, std::uint8_t mapMode) {
    std::copy(title.begin(), title.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    bytes[at + 0x15] = mapMode;
  };
  putHeader(0xFFC0, 0x31);
  // 0x40FFC0 lies beyond 4 MiB, so this write is in bounds only for the 6 MiB size, the one marked
  // exHiRom.
  if (size.exHiRom) putHeader(0x40FFC0, 0x25);
  return bytes;
}

Bytes Headered(const Bytes& cartridge) {
  Bytes bytes(512, 0);
  bytes.insert(bytes.end(), cartridge.begin(), cartridge.end());
  return bytes;
}

// Matches the key only at the start of a line and together with its colon and space. A missing
// line gives a text of its own, because an empty result is the right answer for the untitled
// image.
std::string InfoValue(const std::string& out, const std::string& key) {
  for (const std::string& line : Lines(out)) {
    if (line.rfind(key + ": ", 0) == 0) return line.substr(key.size() + 2);
  }
  return "(no " + key + " line)";
}

TEST(RealImages, EveryTitleSizeAndHeaderIsReadAndEditedAtItsOwnOffsets) {
  const ImageCase images[] = {
      {"EARTH BOUND          ", "EarthBound"},
      {"EARTH BOUND (J)      ", "EarthBound"},
      {"MOTHER-2             ", "Mother 2"},
      {"", "Unrecognized"},
  };
  const SizeCase sizes[] = {{3 * kMiB, false}, {4 * kMiB, false}, {6 * kMiB, true}};
  TempDir dir;
  for (const ImageCase& image : images) {
    for (const SizeCase& size : sizes) {
      for (bool headered : {true, false}) {
        SCOPED_TRACE(std::string(image.kind) + " " + std::to_string(size.cartridge / kMiB) + " MiB " +
                     (headered ? "headered" : "headerless"));
        const Bytes cartridge = Cartridge(image, size);
        const Bytes original = headered ? Headered(cartridge) : cartridge;
        const std::size_t start = headered ? 512 : 0;
        const std::string rom = dir.File("rom.sfc");
        WriteFileBytes(rom, original);

        CliResult info = RunCliArgs({"info", rom});
        ASSERT_EQ(info.code, 0) << info.err;
        EXPECT_EQ(InfoValue(info.out, "kind"), image.kind);
        EXPECT_EQ(InfoValue(info.out, "header"), headered ? "512 bytes" : "none");
        EXPECT_EQ(InfoValue(info.out, "map"), size.exHiRom ? "ExHiROM" : "HiROM");
        std::string title = image.title;
        // For an empty title find_last_not_of returns npos, and adding 1 wraps to 0, so the call
        // becomes erase(0) on an empty string. The padded "EARTH BOUND" comes down to 11
        // characters.
        title.erase(title.find_last_not_of(' ') + 1);
        EXPECT_EQ(InfoValue(info.out, "title"), title.empty() ? "" : title);

        CliResult set = RunCliArgs({"set", "enemy", rom, "5", "hp=1234", "--no-backup"});
        ASSERT_EQ(set.code, 0) << set.err;
        Bytes edited = ReadFileBytes(rom);
        // 1234 is 0x04D2, so both bytes of the zero field change, 0xD2 first. The exact list also
        // proves that set writes the rest of the record back unchanged and leaves the checksum in
        // the header alone.
        EXPECT_EQ(ChangedOffsets(original, edited),
                  (std::vector<std::size_t>{start + kEnemy5HpInCartridge, start + kEnemy5HpInCartridge + 1}));
        EXPECT_EQ(edited[start + kEnemy5HpInCartridge], 1234 & 0xFF);

        if (size.exHiRom && std::string(image.kind) != "Unrecognized") {
          CliResult fixed = RunCliArgs({"checksum", rom, "--fix", "--no-backup"});
          ASSERT_EQ(fixed.code, 0) << fixed.err;
          std::vector<std::size_t> changed = ChangedOffsets(edited, ReadFileBytes(rom));
          // The four bytes allowed are 0x1C to 0x1F past the header at 0x40FFC0, so a fix that
          // touched the copy at 0xFFC0 would fail here.
          for (std::size_t at : changed) {
            EXPECT_TRUE(at >= start + 0x40FFDC && at < start + 0x40FFE0) << "changed " << at;
          }
          // An empty list would pass the loop above without a single check.
          EXPECT_FALSE(changed.empty());
          EXPECT_EQ(RunCliArgs({"checksum", rom}).code, 0);
        }
      }
    }
  }
}

// Three hashes computed here, apart from the program's own code path.
struct TestHashes {
  std::string crc32, md5, sha1;
};

std::string Hex(const unsigned char* bytes, unsigned length) {
  std::string text;
  char digits[3];
  for (unsigned i = 0; i < length; ++i) {
    std::snprintf(digits, sizeof digits, "%02x", bytes[i]);
    text += digits;
  }
  return text;
}

TestHashes HashesOf(const Bytes& bytes) {
  TestHashes hashes;
  char crc[9];
  std::snprintf(crc, sizeof crc, "%08lX", crc32(0L, bytes.data(), static_cast<uInt>(bytes.size())));
  hashes.crc32 = crc;
  unsigned char digest[EVP_MAX_MD_SIZE];
  // EVP_Digest sets the length to 16 for MD5 and 20 for SHA-1, which Hex turns into 32 and 40
  // digits.
  unsigned length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
  hashes.md5 = Hex(digest, length);
  EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha1(), nullptr);
  hashes.sha1 = Hex(digest, length);
  return hashes;
}

TEST(RealImages, InfoNamesTheDemoImageByItsHeaderAndTheHashesOfItsCartridgeData) {
  TempDir dir;
  const std::string headered = dir.File("demo.smc");
  const std::string bare = dir.File("demo.sfc");
  ASSERT_EQ(RunCliArgs({"demo-rom", headered}).code, 0);
  ASSERT_EQ(RunCliArgs({"demo-rom", bare, "--no-header"}).code, 0);
  const Bytes cartridge = ReadFileBytes(bare);
  ASSERT_EQ(cartridge.size(), 3 * kMiB);
  const TestHashes hashes = HashesOf(cartridge);
  // The header is the game's in form, with a right checksum.
  EXPECT_EQ(cartridge[0xFFD5], 0x31);
  EXPECT_EQ(cartridge[0xFFD7], 0x0C);
  EXPECT_EQ(RunCliArgs({"checksum", bare}).code, 0);

  for (const std::string& rom : {headered, bare}) {
    CliResult info = RunCliArgs({"info", rom});
    ASSERT_EQ(info.code, 0) << info.err;
    const std::string header = rom == bare ? "none" : "512 bytes";
    // 3 MiB is 3145728 bytes, and the file header adds 512.
    const std::string size = rom == bare ? "3145728" : "3146240";
    EXPECT_EQ(info.out, "kind: EarthBound\nheader: " + header + "\nsize: " + size +
                            "\npossessed: no\ntitle: EARTH BOUND\nmap: HiROM\ncrc32: " + hashes.crc32 +
                            "\nmd5: " + hashes.md5 + "\nsha1: " + hashes.sha1 +
                            "\ndump: not a clean image\nmoved: none\n");
  }

  CliResult json = RunCliArgs({"info", bare, "--json"});
  ASSERT_EQ(json.code, 0) << json.err;
  EXPECT_EQ(json.out, "{\n  \"kind\": \"EarthBound\",\n  \"header\": \"none\",\n  \"size\": 3145728,\n"
                      "  \"possessed\": false,\n  \"title\": \"EARTH BOUND\",\n  \"map\": \"HiROM\",\n"
                      "  \"crc32\": \"" + hashes.crc32 + "\",\n  \"md5\": \"" + hashes.md5 +
                      "\",\n  \"sha1\": \"" + hashes.sha1 + "\",\n  \"dump\": \"not a clean image\",\n  \"moved\": []\n}\n");
}

TEST(RealImages, TheHeaderlessDemoImageShowsWhatTheHeaderedOneShows) {
  TempDir dir;
  const std::string headered = dir.File("demo.smc");
  const std::string bare = dir.File("demo.sfc");
  ASSERT_EQ(RunCliArgs({"demo-rom", headered}).code, 0);
  ASSERT_EQ(RunCliArgs({"demo-rom", bare, "--no-header"}).code, 0);
  std::vector<std::vector<std::string>> commands = {
      {"show", "psi", "@"}, {"show", "teleports", "@"}, {"show", "misc", "@"}};
  for (const char* enemy : {"0", "5", "100", "229"}) commands.push_back({"show", "enemy", "@", enemy});
  for (const char* item : {"0", "17", "200"}) commands.push_back({"show", "item", "@", item});
  // Each command is copied by value because its placeholder is replaced twice: "@" by the headered
  // path, then that path by the bare one.
  for (std::vector<std::string> command : commands) {
    std::replace(command.begin(), command.end(), std::string("@"), headered);
    CliResult fromHeadered = RunCliArgs(command);
    std::replace(command.begin(), command.end(), headered, bare);
    CliResult fromBare = RunCliArgs(command);
    ASSERT_EQ(fromHeadered.code, 0) << fromHeadered.err;
    EXPECT_EQ(fromBare.out, fromHeadered.out) << command[1] << " " << command.back();
    EXPECT_EQ(fromBare.err, "");
  }
}

}  // namespace
}  // namespace tobrel::cli::testing
