/*
 * Tests IPS patching at three levels: on bytes in memory, from files into another file, and over
 * the ROM file itself. The shared cases are split by whether they carry a result: those that do go
 * through the in-memory call, the refused ones through both file routes. Each test that works with
 * files does so in a temporary directory and ends by counting its entries, so a stray output or a
 * leftover working file fails it.
 */
#include "core/patch/ips_patcher.h"

#include <gtest/gtest.h>

#include "core/patch/patch_file_apply.h"
#include "core/session/patch_in_place.h"
#include "support/recording_feedback.h"

#include <filesystem>
#include <string_view>
#include <vector>

#include "patch_cases.h"
#include "support/rom_fixture.h"
#include "support/patch_builders.h"

namespace tobrel {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::Join;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::TextBytes;
using testing::WriteFileBytes;

TEST(ApplyIpsPatch, AppliesPlainRunAndTruncationRecords) {
  for (const testing::PatchCase& c : testing::IpsPatchCases()) {
    if (!c.result) continue;
    SCOPED_TRACE(c.name);
    // ApplyIpsPatch edits the vector it is given, so each case patches a copy of its ROM.
    Bytes patched = c.rom;
    std::string reason;
    ASSERT_TRUE(ApplyIpsPatch(c.patch, patched, reason)) << reason;
    EXPECT_EQ(patched, *c.result);
  }
}

// In place, as apply-ips without --output: through the ROM's door, here without backups.
PatchApplyResult InPlace(const std::string& rom, const std::string& patch) {
  Workspace workspace;
  testing::RecordingFeedback feedback;
  return ApplyPatchInPlace(workspace, rom, patch, PatchKind::Ips, feedback, 0);
}

TEST(ApplyIpsFile, RefusesMalformedPatchesAndLeavesTheRomUntouched) {
  for (const testing::PatchCase& c : testing::IpsPatchCases()) {
    if (c.result) continue;
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteFileBytes(dir.File("rom.smc"), c.rom);
    WriteFileBytes(dir.File("bad.ips"), c.patch);

    // Both routes read the same rom.smc. The refused in-place run has to leave it intact, or the
    // second run and the comparison below would start from changed bytes.
    PatchApplyResult inPlace = InPlace(dir.File("rom.smc"), dir.File("bad.ips"));
    PatchApplyResult toOutput = ApplyIpsFile(dir.File("rom.smc"), dir.File("bad.ips"), dir.File("out.smc"), OutputGuard{});

    for (const PatchApplyResult& result : {inPlace, toOutput}) {
      EXPECT_FALSE(result.applied);
      EXPECT_NE(result.error.find("\"" + dir.File("bad.ips") + "\" is not a valid IPS patch"),
                std::string::npos)
          << result.error;
      EXPECT_NE(result.error.find(c.reason), std::string::npos) << result.error;
    }
    EXPECT_EQ(ReadFileBytes(dir.File("rom.smc")), c.rom);
    EXPECT_FALSE(std::filesystem::exists(dir.File("out.smc")));
    // Just rom.smc and bad.ips remain.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2);
  }
}

TEST(ApplyIpsFile, PatchesInPlaceOrIntoAnotherFile) {
  TempDir dir;
  const Bytes rom = {1, 2, 3, 4};
  const Bytes patched = {1, 0x99, 3, 4};
  WriteFileBytes(dir.File("rom.smc"), rom);
  // One record: offset 0 0 1, length 0 1, data 0x99, so byte 1 goes from 2 to 0x99.
  WriteFileBytes(dir.File("fix.ips"), Join({TextBytes("PATCH"), {0, 0, 1, 0, 1, 0x99}, TextBytes("EOF")}));
  // At 100 bytes this is longer than the 4-byte result, so writing over its start alone would
  // leave 96 bytes of 0xCC behind.
  WriteFileBytes(dir.File("old.smc"), Bytes(100, 0xCC));

  // Has to run before the in-place apply, which changes rom.smc, the input of both.
  PatchApplyResult toOutput = ApplyIpsFile(dir.File("rom.smc"), dir.File("fix.ips"), dir.File("old.smc"), OutputGuard{});
  ASSERT_TRUE(toOutput.applied) << toOutput.error;
  EXPECT_EQ(ReadFileBytes(dir.File("old.smc")), patched);  // replaced, not overwritten in part
  EXPECT_EQ(ReadFileBytes(dir.File("rom.smc")), rom);

  PatchApplyResult inPlace = InPlace(dir.File("rom.smc"), dir.File("fix.ips"));
  ASSERT_TRUE(inPlace.applied) << inPlace.error;
  EXPECT_EQ(ReadFileBytes(dir.File("rom.smc")), patched);
  // rom.smc, fix.ips and old.smc.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 3);
}

TEST(ApplyIpsFile, NamesTheFileItCannotReadOrWrite) {
  TempDir dir;
  const Bytes rom = {1, 2, 3, 4};
  WriteFileBytes(dir.File("rom.smc"), rom);
  // A valid patch without records, so a failure below comes from the paths and not from what the
  // patch holds.
  WriteFileBytes(dir.File("fix.ips"), TextBytes("PATCHEOF"));
  // Exists but is no regular file; it is tried both as the patch and as the output.
  std::filesystem::create_directory(dir.File("folder"));
  struct Case {
    std::string rom;
    std::string patch;
    std::string output;
    std::string error;
  };
  const Case cases[] = {
      {dir.File("rom.smc"), dir.File("missing.ips"), dir.File("out.smc"),
       "Could not read the IPS patch \"" + dir.File("missing.ips") + "\""},
      {dir.File("rom.smc"), dir.File("folder"), dir.File("out.smc"), dir.File("folder") + " is not a regular file."},
      {dir.File("missing.smc"), dir.File("fix.ips"), dir.File("out.smc"),
       "Could not read the ROM \"" + dir.File("missing.smc") + "\""},
      {dir.File("rom.smc"), dir.File("fix.ips"), dir.File("folder"), dir.File("folder") + " is not a regular file."},
      {dir.File("rom.smc"), dir.File("fix.ips"), dir.File("rom.smc"),
       "The file can't be written over one of the files it is made from. Choose another file name."},
      {dir.File("rom.smc"), dir.File("fix.ips"), dir.File("nowhere/out.smc"),
       "Could not write \"" + dir.File("nowhere/out.smc") + "\""},
  };
  for (const Case& c : cases) {
    PatchApplyResult result = ApplyIpsFile(c.rom, c.patch, c.output, OutputGuard{});
    EXPECT_FALSE(result.applied);
    // rfind with position 0 can match only at the very start, so c.error has to be a prefix.
    // Whatever follows it, such as the system's own reason, is left open.
    EXPECT_EQ(result.error.rfind(c.error, 0), 0u) << result.error;
  }
  EXPECT_EQ(ReadFileBytes(dir.File("rom.smc")), rom);
  // rom.smc, fix.ips and folder: no out.smc was left, and no "nowhere" directory was made to hold
  // one.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 3);
}

}  // namespace
}  // namespace tobrel
