/*
 * Makes patches with make-ips, make-bps and make-ebp, applies them with apply and apply-ips, and
 * describes them with patch-info. The fixture builds a demo image with and without the copier
 * header and makes the same edits to a copy of each, so applying a patch to a clean image must
 * give the edited image of the same form, byte for byte. Damaged patches must be refused without
 * touching the image or leaving an output file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli_test_support.h"

namespace tobrel::cli::testing {
namespace {

using tobrel::testing::ReadFileBytes;
using tobrel::testing::ReadFileText;
using tobrel::testing::TempDir;
using tobrel::testing::WriteFileBytes;
using Bytes = std::vector<std::uint8_t>;

// Both messages are compared whole, so they include the program's prefix and the line feed.
constexpr const char* kHeaderKept =
    "tobrel-cli: Applied to the ROM without its 512-byte copier header; the header was kept.\n";
// Expected in both forms, because the image being patched is the demo one.
constexpr const char* kNotClean =
    "tobrel-cli: The ROM is not the clean EarthBound (USA) image this patch is made for; the result may not be "
    "what its author meant.\n";

// A demo image in both forms, and an edited copy of each.
class EbpPatches : public ::testing::Test {
 protected:
  // The edits go through `set` with the same arguments for both forms, so the edited files differ
  // from each other just as the clean ones do, by the header.
  void SetUp() override {
    ASSERT_EQ(RunCliArgs({"demo-rom", Path("clean.smc")}).code, 0);
    ASSERT_EQ(RunCliArgs({"demo-rom", Path("clean.sfc"), "--no-header"}).code, 0);
    for (const char* form : {".smc", ".sfc"}) {
      const std::string edited = Path(std::string("edited") + form);
      std::filesystem::copy_file(Path(std::string("clean") + form), edited);
      ASSERT_EQ(RunCliArgs({"set", "enemy", edited, "5", "hp=999", "name=Patched Foe", "--no-backup"}).code, 0);
      ASSERT_EQ(RunCliArgs({"set", "item", edited, "17", "cost=40", "--no-backup"}).code, 0);
    }
  }
  std::string Path(const std::string& name) const { return m_dir.File(name); }

  TempDir m_dir;
};

TEST_F(EbpPatches, MadeFromEitherFormAndAppliedToEitherFormGivesTheEditedImage) {
  // The forms are mixed on purpose: the edited image has a header and the clean one has none.
  CliResult made = RunCliArgs({"make-ebp", Path("edited.smc"), Path("clean.sfc"), Path("hack.ebp"), "--title",
                               "My Hack", "--author", "Ness", "--description", "Line one\nLine \"two\""});
  ASSERT_EQ(made.code, 0) << made.err;
  const std::string text = ReadFileText(Path("hack.ebp"));
  const std::string json =
      "EOF{\"patcher\": \"EBPatcher\", \"author\": \"Ness\", \"title\": \"My Hack\", \"description\": \"Line "
      "one\\nLine \\\"two\\\"\"}\n";
  // Without this, a shorter file would make the subtraction below wrap around and substr throw.
  ASSERT_GE(text.size(), json.size());
  // The metadata is the very end of the file, right after the "EOF" that closes the IPS records.
  // The line feed and the quotes of the description are escaped as JSON needs.
  EXPECT_EQ(text.substr(text.size() - json.size()), json);
  EXPECT_EQ(text.substr(0, 5), "PATCH");

  // The same patch from the headered pair.
  ASSERT_EQ(RunCliArgs({"make-ebp", Path("edited.sfc"), Path("clean.smc"), Path("again.ebp"), "--title", "My Hack",
                        "--author", "Ness", "--description", "Line one\nLine \"two\""})
                .code,
            0);
  // This time the clean image has the header and the edited one doesn't. Equal files show that the
  // patch doesn't depend on which side was headered.
  EXPECT_EQ(ReadFileBytes(Path("again.ebp")), ReadFileBytes(Path("hack.ebp")));

  for (const char* form : {".sfc", ".smc"}) {
    SCOPED_TRACE(form);
    const std::string out = Path(std::string("out") + form);
    CliResult applied = RunCliArgs({"apply", Path(std::string("clean") + form), Path("hack.ebp"), "--output", out});
    ASSERT_EQ(applied.code, 0) << applied.err;
    EXPECT_EQ(ReadFileBytes(out), ReadFileBytes(Path(std::string("edited") + form)));
    // Printed for the user, the line feed in the description becomes \x0A, so the text stays on
    // one line, while the quotes are left as they are.
    const std::string described =
        "Title: My Hack\nAuthor: Ness\nDescription: Line one\\x0ALine \"two\"\n" + std::string(kNotClean);
    // The note about the header follows the other messages, and just for the .smc form.
    EXPECT_EQ(applied.err, described + (std::string(form) == ".smc" ? kHeaderKept : ""));
  }

  // apply-ips takes it too, in place.
  const std::string inPlace = Path("in-place.smc");
  // apply-ips changes its file in place, so it works on a copy.
  std::filesystem::copy_file(Path("clean.smc"), inPlace);
  CliResult applied = RunCliArgs({"apply-ips", inPlace, Path("hack.ebp"), "--no-backup"});
  ASSERT_EQ(applied.code, 0) << applied.err;
  EXPECT_EQ(ReadFileBytes(inPlace), ReadFileBytes(Path("edited.smc")));
}

TEST_F(EbpPatches, ApplyTellsEveryKindByItsContentAndRefusesADamagedPatch) {
  ASSERT_EQ(RunCliArgs({"make-ips", Path("edited.sfc"), Path("clean.sfc"), Path("p.ips")}).code, 0);
  ASSERT_EQ(RunCliArgs({"make-bps", Path("edited.sfc"), Path("clean.sfc"), Path("p.bps")}).code, 0);
  ASSERT_EQ(RunCliArgs({"make-ebp", Path("edited.sfc"), Path("clean.sfc"), Path("p.ebp")}).code, 0);
  for (const char* patch : {"p.ips", "p.bps", "p.ebp"}) {
    SCOPED_TRACE(patch);
    // Named as something else, each is still applied as what it is.
    const std::string misnamed = Path(std::string(patch) + ".patch");
    // The name gives no hint of the format, or a wrong one, so `apply` has to go by the content.
    std::filesystem::copy_file(Path(patch), misnamed);
    const std::string out = Path(std::string(patch) + ".out");
    CliResult applied = RunCliArgs({"apply", Path("clean.sfc"), misnamed, "--output", out});
    ASSERT_EQ(applied.code, 0) << applied.err;
    EXPECT_EQ(ReadFileBytes(out), ReadFileBytes(Path("edited.sfc")));
  }

  // Cut short in its records: refused with the IPS applier's words, nothing written.
  Bytes cut = ReadFileBytes(Path("p.ebp"));
  // Twelve bytes leave the 5-byte "PATCH" and 7 bytes of records, so the closing "EOF" is gone.
  cut.resize(12);
  WriteFileBytes(Path("cut.ebp"), cut);
  const Bytes before = ReadFileBytes(Path("clean.sfc"));
  CliResult refused = RunCliArgs({"apply", Path("clean.sfc"), Path("cut.ebp"), "--no-backup"});
  EXPECT_EQ(refused.code, 1);
  EXPECT_NE(refused.err.find("is not a valid IPS patch"), std::string::npos) << refused.err;
  // Without --output the image itself is the target, so it is the file that must stay as it was.
  // The second run below checks the other way, where no output file may appear.
  EXPECT_EQ(ReadFileBytes(Path("clean.sfc")), before);
  refused = RunCliArgs({"apply", Path("clean.sfc"), Path("cut.ebp"), "--output", Path("cut.out")});
  EXPECT_EQ(refused.code, 1);
  EXPECT_FALSE(std::filesystem::exists(Path("cut.out")));

  // Bad JSON after "EOF": an IPS patch with stray bytes, as the IPS applier says.
  Bytes bad = ReadFileBytes(Path("p.ips"));
  const std::string junk = "{\"title\": ";
  // The JSON breaks off after the first key, so it can't be read as metadata and the file isn't
  // taken for an EBP patch.
  bad.insert(bad.end(), junk.begin(), junk.end());
  WriteFileBytes(Path("bad.ebp"), bad);
  refused = RunCliArgs({"apply", Path("clean.sfc"), Path("bad.ebp"), "--output", Path("bad.out")});
  EXPECT_EQ(refused.code, 1);
  EXPECT_NE(refused.err.find("unexpected bytes after \"EOF\""), std::string::npos) << refused.err;
  EXPECT_FALSE(std::filesystem::exists(Path("bad.out")));
}

TEST_F(EbpPatches, PatchInfoDescribesEachKindWithoutARom) {
  ASSERT_EQ(RunCliArgs({"make-ips", Path("edited.sfc"), Path("clean.sfc"), Path("p.ips")}).code, 0);
  ASSERT_EQ(RunCliArgs({"make-bps", Path("edited.sfc"), Path("clean.sfc"), Path("p.bps")}).code, 0);
  // The title is a T, a tab and "ab". The description is left out, to see what patch-info prints
  // for it.
  ASSERT_EQ(RunCliArgs({"make-ebp", Path("edited.sfc"), Path("clean.sfc"), Path("p.ebp"), "--title", "T\tab",
                        "--author", "A"})
                .code,
            0);
  const std::size_t ipsSize = std::filesystem::file_size(Path("p.ips"));
  CliResult ips = RunCliArgs({"patch-info", Path("p.ips")});
  ASSERT_EQ(ips.code, 0) << ips.err;
  const std::vector<std::string> lines = Lines(ips.out);
  ASSERT_EQ(lines.size(), 5u) << ips.out;
  EXPECT_EQ(lines[0], "kind: IPS");
  EXPECT_EQ(lines[1], "size: " + std::to_string(ipsSize));
  // One record a byte: as many records as bytes written.
  EXPECT_EQ(lines[2].substr(9), lines[3].substr(7));

  CliResult ebp = RunCliArgs({"patch-info", Path("p.ebp")});
  ASSERT_EQ(ebp.code, 0) << ebp.err;
  const std::vector<std::string> ebpLines = Lines(ebp.out);
  // The five lines of an IPS patch and three for the metadata.
  ASSERT_EQ(ebpLines.size(), 8u) << ebp.out;
  EXPECT_EQ(ebpLines[0], "kind: EBP");
  // The EBP patch holds the same changes as the IPS one, so its record count must agree.
  EXPECT_EQ(ebpLines[2], lines[2]);
  EXPECT_EQ(ebpLines[5], "title: T\\x09ab");
  EXPECT_EQ(ebpLines[6], "author: A");
  // A description that wasn't given still gets its line, with nothing after the label.
  EXPECT_EQ(ebpLines[7], "description: ");

  CliResult bps = RunCliArgs({"patch-info", Path("p.bps")});
  ASSERT_EQ(bps.code, 0) << bps.err;
  const std::vector<std::string> bpsLines = Lines(bps.out);
  ASSERT_EQ(bpsLines.size(), 7u) << bps.out;
  EXPECT_EQ(bpsLines[0], "kind: BPS");
  // 3145728 is 3 MiB, the size of the image without a header.
  EXPECT_EQ(bpsLines[2], "source-size: 3145728");
  EXPECT_EQ(bpsLines[4], "target-size: 3145728");
  // Compares lengths, not values: the label and eight hexadecimal digits, leading zeros included.
  EXPECT_EQ(bpsLines[3].size(), std::string("source-crc32: 1A2B3C4D").size());

  CliResult json = RunCliArgs({"patch-info", Path("p.ebp"), "--json"});
  ASSERT_EQ(json.code, 0) << json.err;
  EXPECT_NE(json.out.find("\"kind\": \"EBP\""), std::string::npos) << json.out;
  // JSON has its own escape for the tab, \t, where the text output shows \x09.
  EXPECT_NE(json.out.find("\"title\": \"T\\tab\""), std::string::npos) << json.out;
  // The comma after the number keeps a longer number that starts with the same digits from
  // matching.
  EXPECT_NE(json.out.find("\"records\": " + ebpLines[2].substr(9) + ","), std::string::npos) << json.out;

  WriteFileBytes(Path("note.txt"), {'h', 'e', 'l', 'l', 'o'});
  CliResult none = RunCliArgs({"patch-info", Path("note.txt")});
  // patch-info ends with 2 for a file it can't describe, while `apply` ends with 1 for a patch it
  // refuses.
  EXPECT_EQ(none.code, 2);
  EXPECT_EQ(none.err, "tobrel-cli: " + Path("note.txt") + " is not an IPS, EBP or BPS patch\n");
  Bytes damaged = ReadFileBytes(Path("p.bps"));
  // Inverts one byte. A BPS file ends with a CRC-32 of the patch itself, so a change like this can
  // be found without any ROM.
  damaged[10] ^= 0xFF;
  WriteFileBytes(Path("damaged.bps"), damaged);
  CliResult bad = RunCliArgs({"patch-info", Path("damaged.bps")});
  EXPECT_EQ(bad.code, 2);
  EXPECT_NE(bad.err.find("is not a valid BPS patch"), std::string::npos) << bad.err;
}

}  // namespace
}  // namespace tobrel::cli::testing
