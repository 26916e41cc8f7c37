#include "core/patch/ips_patcher.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string_view>
#include <vector>

#include "support/rom_fixture.h"

namespace tobrel {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes joined;
  for (const Bytes& part : parts) joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

Bytes Text(std::string_view text) { return Bytes(text.begin(), text.end()); }

TEST(ApplyIpsPatch, AppliesPlainRunAndTruncationRecords) {
  struct Case {
    const char* name;
    Bytes patch;
    Bytes image;
    Bytes expected;
  };
  const Bytes image = {0, 1, 2, 3, 4, 5, 6, 7};
  const Case cases[] = {
      {"nothing", Text("PATCHEOF"), image, image},
      {"plain records",
       Join({Text("PATCH"), {0, 0, 1, 0, 2, 0xA1, 0xA2}, {0, 0, 7, 0, 1, 0xA7}, Text("EOF")}),
       image,
       {0, 0xA1, 0xA2, 3, 4, 5, 6, 0xA7}},
      {"a run",
       Join({Text("PATCH"), {0, 0, 2, 0, 0, 0, 3, 0xEE}, Text("EOF")}),
       image,
       {0, 1, 0xEE, 0xEE, 0xEE, 5, 6, 7}},
      {"past the end, gap filled with 0",
       Join({Text("PATCH"), {0, 0, 10, 0, 1, 0xAA}, Text("EOF")}),
       image,
       {0, 1, 2, 3, 4, 5, 6, 7, 0, 0, 0xAA}},
      {"later records win",
       Join({Text("PATCH"), {0, 0, 1, 0, 1, 9}, {0, 0, 1, 0, 1, 8}, Text("EOF")}),
       image,
       {0, 8, 2, 3, 4, 5, 6, 7}},
      {"truncation after EOF", Join({Text("PATCHEOF"), {0, 0, 5}}), image, {0, 1, 2, 3, 4}},
      {"truncation past the end changes nothing", Join({Text("PATCHEOF"), {0, 1, 0}}), image,
       image},
      {"a run on an empty image", Join({Text("PATCH"), {0, 0, 0, 0, 0, 0, 2, 0xEE}, Text("EOF")}),
       {}, {0xEE, 0xEE}},
      {"truncation at the end of the records",
       Join({Text("PATCH"), {0, 0, 1, 0, 1, 9}, Text("EOF"), {0, 0, 2}}), image, {0, 9}},
      {"record bytes that merely contain EOF",
       Join({Text("PATCH"), {0, 0, 0, 0, 3}, Text("EOF"), Text("EOF")}),
       image,
       {'E', 'O', 'F', 3, 4, 5, 6, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes patched = c.image;
    std::string reason;
    ASSERT_TRUE(ApplyIpsPatch(c.patch, patched, reason)) << reason;
    EXPECT_EQ(patched, c.expected);
  }
}

TEST(ApplyIpsFile, RefusesMalformedPatchesAndLeavesTheRomUntouched) {
  struct Case {
    const char* name;
    Bytes patch;
    const char* reason;
  };
  const Case cases[] = {
      {"empty file", {}, "does not begin with \"PATCH\""},
      {"wrong header", Text("PATCXEOF"), "does not begin with \"PATCH\""},
      {"no EOF", Join({Text("PATCH"), {0, 0, 1, 0, 1, 9}}), "no \"EOF\""},
      {"record head cut short", Join({Text("PATCH"), {0, 0, 1, 0, 1, 9}, {0, 0}}),
       "record at byte 11 is cut short"},
      {"record data cut short", Join({Text("PATCH"), {0, 0, 1, 0, 4, 9, 9}}),
       "record at byte 5 is cut short"},
      {"run cut short", Join({Text("PATCH"), {0, 0, 1, 0, 0, 0, 4}}),
       "record at byte 5 is cut short"},
      {"junk after EOF", Join({Text("PATCHEOF"), {1, 2}}), "2 unexpected bytes after \"EOF\""},
      {"run of length 0", Join({Text("PATCH"), {0, 0, 1, 0, 0, 0, 0, 9}, Text("EOF")}),
       "run-length record at byte 5 has length 0"},
      {"truncation to 0", Join({Text("PATCHEOF"), {0, 0, 0}}),
       "truncation length 0 is below the end of its records"},
      {"truncation into a record",
       Join({Text("PATCH"), {0, 0, 6, 0, 2, 9, 9}, {0, 0, 1, 0, 1, 9}, Text("EOF"), {0, 0, 7}}),
       "truncation length 7 is below the end of its records"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const Bytes rom = {1, 2, 3, 4, 5, 6, 7, 8};
    WriteFileBytes(dir.File("rom.smc"), rom);
    WriteFileBytes(dir.File("bad.ips"), c.patch);

    IpsApplyResult inPlace = ApplyIpsFile(dir.File("rom.smc"), dir.File("bad.ips"));
    IpsApplyResult toOutput =
        ApplyIpsFile(dir.File("rom.smc"), dir.File("bad.ips"), dir.File("out.smc"));

    for (const IpsApplyResult& result : {inPlace, toOutput}) {
      EXPECT_FALSE(result.applied);
      EXPECT_NE(result.error.find("\"" + dir.File("bad.ips") + "\" is not a valid IPS patch"),
                std::string::npos)
          << result.error;
      EXPECT_NE(result.error.find(c.reason), std::string::npos) << result.error;
    }
    EXPECT_EQ(ReadFileBytes(dir.File("rom.smc")), rom);
    EXPECT_FALSE(std::filesystem::exists(dir.File("out.smc")));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2);
  }
}

TEST(ApplyIpsFile, PatchesInPlaceOrIntoAnotherFile) {
  TempDir dir;
  const Bytes rom = {1, 2, 3, 4};
  const Bytes patched = {1, 0x99, 3, 4};
  WriteFileBytes(dir.File("rom.smc"), rom);
  WriteFileBytes(dir.File("fix.ips"), Join({Text("PATCH"), {0, 0, 1, 0, 1, 0x99}, Text("EOF")}));
  WriteFileBytes(dir.File("old.smc"), Bytes(100, 0xCC));

  IpsApplyResult toOutput =
      ApplyIpsFile(dir.File("rom.smc"), dir.File("fix.ips"), dir.File("old.smc"));
  ASSERT_TRUE(toOutput.applied) << toOutput.error;
  EXPECT_EQ(ReadFileBytes(dir.File("old.smc")), patched);  // replaced, not overwritten in part
  EXPECT_EQ(ReadFileBytes(dir.File("rom.smc")), rom);

  IpsApplyResult inPlace = ApplyIpsFile(dir.File("rom.smc"), dir.File("fix.ips"));
  ASSERT_TRUE(inPlace.applied) << inPlace.error;
  EXPECT_EQ(ReadFileBytes(dir.File("rom.smc")), patched);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 3);
}

TEST(ApplyIpsFile, NamesTheFileItCannotReadOrWrite) {
  TempDir dir;
  const Bytes rom = {1, 2, 3, 4};
  WriteFileBytes(dir.File("rom.smc"), rom);
  WriteFileBytes(dir.File("fix.ips"), Text("PATCHEOF"));
  std::filesystem::create_directory(dir.File("folder"));
  struct Case {
    std::string rom;
    std::string patch;
    std::string output;
    std::string error;
  };
  const Case cases[] = {
      {dir.File("rom.smc"), dir.File("missing.ips"), "",
       "Could not read the IPS patch \"" + dir.File("missing.ips") + "\""},
      {dir.File("rom.smc"), dir.File("folder"), "",
       "Could not read the IPS patch \"" + dir.File("folder") + "\""},
      {dir.File("missing.smc"), dir.File("fix.ips"), "",
       "Could not read the ROM \"" + dir.File("missing.smc") + "\""},
      {dir.File("rom.smc"), dir.File("fix.ips"), dir.File("folder"),
       "Could not write \"" + dir.File("folder") + "\""},
      {dir.File("rom.smc"), dir.File("fix.ips"), dir.File("nowhere/out.smc"),
       "Could not write \"" + dir.File("nowhere/out.smc") + "\""},
  };
  for (const Case& c : cases) {
    IpsApplyResult result = ApplyIpsFile(c.rom, c.patch, c.output);
    EXPECT_FALSE(result.applied);
    EXPECT_EQ(result.error.rfind(c.error, 0), 0u) << result.error;
  }
  EXPECT_EQ(ReadFileBytes(dir.File("rom.smc")), rom);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 3);
}

}  // namespace
}  // namespace tobrel
