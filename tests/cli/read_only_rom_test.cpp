/*
 * Runs the command-line program against a ROM file whose write permission has been taken away. The
 * test prepares its inputs while the file is still writable, removes the permission, and then
 * sends two lists of commands through RunCliArgs. The bytes read after the permission change are
 * the reference both lists are measured against, so a write by either one shows up.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "cli_test_support.h"

namespace tobrel::cli::testing {
namespace {

using tobrel::testing::ReadFileBytes;
using tobrel::testing::TempDir;
using tobrel::testing::WriteFileBytes;

constexpr const char* kReadOnlyLine = "tobrel-cli: ROM is read-only, so nothing was written.\n";

// Only the three write bits are taken off; the read bits stay, since the reading commands still
// need this file. This overload throws when the change fails, which ends the test there.
void MarkReadOnly(const std::string& path) {
  std::filesystem::permissions(path,
                               std::filesystem::perms::owner_write |
                                   std::filesystem::perms::group_write |
                                   std::filesystem::perms::others_write,
                               std::filesystem::perm_options::remove);
}

// A clean reference copy kept read-only: every command that would write it refuses
// before touching it, with a usage error; every command that reads it works.
TEST(ReadOnlyRom, WritingCommandsRefuseAndReadingCommandsWork) {
  TempDir dir;
  const std::string rom = FixtureRom().WriteTo(dir.File("clean.smc"));
  // Inputs made while the ROM may still be read: a table, a picture and a patch.
  const std::string csv = dir.File("enemies.csv");
  ASSERT_EQ(RunCliArgs({"export", "enemies", rom, csv}).code, 0);
  const std::string png = dir.File("sprite.png");
  const std::string demo = dir.File("demo.smc");
  ASSERT_EQ(RunCliArgs({"demo-rom", demo}).code, 0);
  ASSERT_EQ(RunCliArgs({"sprite", "--exact", demo, "1", png}).code, 0);
  const std::string patch = dir.File("empty.ips");
  // "PATCH" directly followed by "EOF" is an IPS patch with no records, so applying it changes no
  // byte.
  WriteFileBytes(patch, {'P', 'A', 'T', 'C', 'H', 'E', 'O', 'F'});
  MarkReadOnly(rom);
  const std::vector<std::uint8_t> before = ReadFileBytes(rom);

  // The one patch file is in IPS form and still goes to apply-bps: the expected answer is the
  // read-only line, so the refusal has to come before the patch is judged.
  const std::vector<std::vector<std::string>> writing = {
      {"set", "enemy", rom, "3", "hp=5"},
      {"set", "psi", rom, "1=Fire"},
      {"import", "enemies", rom, csv},
      {"apply-ips", rom, patch},
      {"apply-bps", rom, patch},
      {"set-sprite", rom, "1", png},
      {"quiz", rom, "yes"},
      {"checksum", "--fix", rom},
  };
  for (const auto& args : writing) {
    const CliResult result = RunCliArgs(args);
    EXPECT_EQ(result.code, 2) << args[0];
    EXPECT_EQ(result.err, kReadOnlyLine) << args[0];
    EXPECT_EQ(result.out, "") << args[0];
  }
  EXPECT_EQ(ReadFileBytes(rom), before);

  const std::vector<std::vector<std::string>> reading = {
      {"show", "enemy", rom, "3"},
      {"find", "enemies", rom, "Star"},
      {"import", "--dry-run", "enemies", rom, csv},
      {"export", "items", rom, dir.File("items.csv")},
      {"apply-ips", "--output", dir.File("patched.smc"), rom, patch},
  };
  for (const auto& args : reading) {
    const CliResult result = RunCliArgs(args);
    EXPECT_EQ(result.code, 0) << args[0] << ": " << result.err;
    EXPECT_EQ(result.err, "") << args[0];
  }
  EXPECT_NE(RunCliArgs({"show", "enemy", rom, "3"}).out.find("Starman Jr"), std::string::npos);
  EXPECT_EQ(ReadFileBytes(rom), before);
}

}  // namespace
}  // namespace tobrel::cli::testing
