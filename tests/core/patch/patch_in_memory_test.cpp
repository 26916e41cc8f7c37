#include "core/patch/patch_in_memory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/patch/ips_patcher.h"
#include "core/patch/patch_file_apply.h"
#include "patch_cases.h"
#include "support/rom_fixture.h"

namespace tobrel {
namespace {

using testing::PatchCase;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

// What the file apply of a kind (Unknown: either, as Apply Patch) gives.
PatchApplyResult ApplyToFile(PatchKind kind, const std::string& rom, const std::string& patch,
                             const std::string& output) {
  return ApplyPatchFile(rom, patch, kind, output, OutputGuard{});
}

TEST(PatchRomInMemory, GivesWhatApplyingToAFileWrites) {
  std::vector<PatchCase> cases = testing::IpsPatchCases();
  for (PatchCase& c : testing::BpsPatchCases()) cases.push_back(std::move(c));
  for (const PatchCase& c : cases) {
    for (PatchKind kind : {c.kind, PatchKind::Unknown}) {
      SCOPED_TRACE(c.name + (kind == PatchKind::Unknown ? " (either kind)" : ""));
      TempDir dir;
      const std::string rom = dir.File("rom.smc");
      const std::string patch = dir.File("the.patch");
      WriteFileBytes(rom, c.rom);
      WriteFileBytes(patch, c.patch);

      PatchedImage memory = PatchRomInMemory(rom, patch, kind);
      PatchApplyResult file = ApplyToFile(kind, rom, patch, dir.File("out.smc"));

      EXPECT_EQ(memory.ok, file.applied);
      EXPECT_EQ(memory.error, file.error);
      EXPECT_EQ(memory.ok, c.result.has_value()) << memory.error;
      if (memory.ok) {
        EXPECT_EQ(memory.bytes, *c.result);
        EXPECT_EQ(ReadFileBytes(dir.File("out.smc")), memory.bytes);
        EXPECT_EQ(memory.headerKept, c.headerKept);
        if (kind == PatchKind::Bps) {
          EXPECT_EQ(file.headerKept, c.headerKept);
        }
      } else {
        EXPECT_FALSE(std::filesystem::exists(dir.File("out.smc")));
      }
      EXPECT_EQ(ReadFileBytes(rom), c.rom);
    }
  }
}

TEST(ReadPatchFile, TellsTheKindsApartOnceRead) {
  TempDir dir;
  WriteFileBytes(dir.File("a.ips"), testing::TextBytes("PATCHEOF"));
  WriteFileBytes(dir.File("a.bps"), testing::TextBytes("BPS1"));
  WriteFileBytes(dir.File("a.txt"), testing::TextBytes("PATCX"));
  std::filesystem::create_directory(dir.File("folder"));
  struct Case {
    std::string path;
    PatchKind kind;  // what was read, or Unknown when refused
    std::string error;
  };
  const Case cases[] = {
      {dir.File("a.ips"), PatchKind::Ips, ""},
      {dir.File("a.bps"), PatchKind::Bps, ""},
      {dir.File("a.txt"), PatchKind::Unknown,
       std::string("\"") + dir.File("a.txt") + "\" is neither an IPS nor a BPS patch."},
      {dir.File("gone"), PatchKind::Unknown,
       "Could not read the patch \"" + dir.File("gone") + "\": No such file or directory"},
      {dir.File("folder"), PatchKind::Unknown, dir.File("folder") + " is not a regular file."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    PatchData patch;
    std::string error;
    bool read = ReadPatchFile(c.path, PatchKind::Unknown, patch, error);
    EXPECT_EQ(read, c.kind != PatchKind::Unknown);
    if (read) {
      EXPECT_EQ(patch.kind, c.kind);
    }
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
}  // namespace tobrel
