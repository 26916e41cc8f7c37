/*
 * Checks files written through a temporary file that takes the target's place at the commit, and
 * the helpers around it: comparing names, limited reading, writing runs in place and making
 * scratch files. Most tests set up a TempDir, run one operation and then read the folder back, so
 * they see both the target's bytes and any stray file left beside it. Replace drives the open,
 * write and commit sequence for single files, while ReplacingFileBatch and the signal test call
 * the steps themselves. Failures are produced with testing::WritesFail, pipes, a missing folder or
 * a child process ended by a signal.
 */
#include "core/files/replacing_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/files/platform.h"
#include "core/files/temporary_files.h"
#include "support/rom_fixture.h"

namespace tobrel {
namespace {

namespace fs = std::filesystem;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;
using Bytes = std::vector<std::uint8_t>;

// Write's result isn't looked at, so a failed write has to show in Commit's result. When Open
// fails, nothing is written or committed, and the reason is then the one Open left.
bool Replace(const std::string& target, const Bytes& bytes, std::string* reason = nullptr) {
  ReplacingFile file;
  bool ok = file.Open(target);
  if (ok) {
    file.Write(bytes.data(), bytes.size());
    ok = file.Commit();
  }
  if (reason != nullptr) *reason = file.Reason();
  return ok;
}

// Not recursive: a subfolder counts as one entry and its contents not at all. A temporary file
// left behind raises the count by one.
std::size_t EntriesIn(const fs::path& folder) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(ReplacingFile, ALinkIsFollowedAndTheFileItNamesReplaced) {
  TempDir dir;
  fs::create_directory(dir.Path() / "real");
  std::string real = (dir.Path() / "real" / "rom.smc").string();
  WriteFileBytes(real, {1, 2, 3});
  fs::create_symlink(real, dir.File("link.smc"));
  ASSERT_TRUE(Replace(dir.File("link.smc"), {9, 9}));
  EXPECT_TRUE(fs::is_symlink(dir.File("link.smc")));
  EXPECT_EQ(ReadFileBytes(real), (Bytes{9, 9}));
  // Counted in the folder of the real file, so a temporary file left beside it would make this 2.
  EXPECT_EQ(EntriesIn(dir.Path() / "real"), 1u);
}

TEST(ReplacingFile, AnExistingTargetThatIsNoRegularFileIsRefusedAndKept) {
  TempDir dir;
  std::string fifo = dir.File("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opening a pipe for writing normally blocks until a reader comes, so an Open that didn't check
  // the file's kind first could hang here.
  for (const std::string& target : {fifo, std::string("/dev/null")}) {
    std::string reason;
    EXPECT_FALSE(Replace(target, {1}, &reason)) << target;
    EXPECT_EQ(reason, target + " is not a regular file.");
  }
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  // The one entry is the pipe itself.
  EXPECT_EQ(EntriesIn(dir.Path()), 1u);
}

TEST(ReplacingFile, TheNewFileKeepsTheOldOnesPermissions) {
  TempDir dir;
  std::string target = dir.File("report.txt");
  WriteFileBytes(target, {1});
  // 0640 is neither the 0600 of a private temporary file nor the 0644 a umask of 022 gives, so the
  // check below passes only if the mode was taken from the old file.
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_TRUE(Replace(target, {2}));
  EXPECT_EQ(fs::status(target).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(ReplacingFile, ANewFileGetsThePermissionsTheUmaskAllows) {
  TempDir dir;
  // The umask belongs to the whole process. The result is kept in a variable and the mask put back
  // before the ASSERT, which would otherwise return with the changed mask still set for later
  // tests.
  mode_t mask = ::umask(022);
  bool ok = Replace(dir.File("new.ips"), {1});
  ::umask(mask);
  ASSERT_TRUE(ok);
  // 0666 without the bits of 022 is 0644.
  EXPECT_EQ(fs::status(dir.File("new.ips")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                fs::perms::others_read);
}

TEST(ReplacingFile, ANameOfTheLongestLengthStillWorks) {
  TempDir dir;
  // 250 + 4 makes a name of 254 bytes, one under the usual limit of 255, so a temporary name made
  // by adding to the target's name would not fit.
  std::string target = dir.File(std::string(250, 'n') + ".ips");
  ASSERT_TRUE(Replace(target, {7}));
  EXPECT_EQ(ReadFileBytes(target), (Bytes{7}));
  // The second round takes the path where the target already exists.
  ASSERT_TRUE(Replace(target, {8}));
  EXPECT_EQ(ReadFileBytes(target), (Bytes{8}));
}

TEST(ReplacingFile, AFailedWriteKeepsTheOldFileAndLeavesNothingBehind) {
  TempDir dir;
  std::string target = dir.File("patch.ips");
  WriteFileBytes(target, {1, 2, 3});
  std::string reason;
  {
    // Lives only inside this block, so the checks after it run with writing restored.
    testing::WritesFail writesFail;
    EXPECT_FALSE(Replace(target, Bytes(100000, 5), &reason));
  }
  // The system's text for EFBIG: the reason of the failed write must still be there after the
  // commit has failed too.
  EXPECT_EQ(reason, "File too large");
  EXPECT_EQ(ReadFileBytes(target), (Bytes{1, 2, 3}));
  EXPECT_EQ(EntriesIn(dir.Path()), 1u);
}

// A copy of a file, then bytes written at places in it and its length changed: by the
// kernel from a file, and through a buffer from a stream that has no descriptor.
TEST(ReplacingFile, AProgramEndedBySignalLeavesNoTemporaryFile) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    TempDir dir;
    WriteFileBytes(dir.File("out.bin"), Bytes(10, 1));
    // The signal has to end a real process, so a child takes it and the test process looks at what
    // remains in the folder.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Called in the child only, which leaves the signal handling of the test process as it was.
      platform::RemoveTemporaryFilesWhenEnded();
      ReplacingFile file;
      ReplacingFile other;
      // Two files are open at once, one with an existing target and one with a new one, so the
      // cleanup must handle more than one. _exit skips destructors; a normal return from the child
      // would run TempDir's and go on with the parent's tests.
      if (!file.Open(dir.File("out.bin")) || !other.Open(dir.File("new.bin"))) ::_exit(3);
      const Bytes bytes(3 << 20, 2);
      file.Write(bytes.data(), bytes.size());
      ::raise(signal);
      ::_exit(4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The child must die of the signal itself, not exit after cleaning up. Had Open failed, the
    // exit code 3 would show here as status 768 on Linux.
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), signal);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.Path()))
      names.push_back(entry.path().filename().string());
    // new.bin is absent because its file was never committed.
    EXPECT_EQ(names, std::vector<std::string>{"out.bin"});
    EXPECT_EQ(ReadFileBytes(dir.File("out.bin")), Bytes(10, 1));
  }
}

TEST(ReplacingFileBatch, ReplacesEveryFileOnlyOnceAllAreWritten) {
  TempDir dir;
  const fs::path sub = dir.Path() / "sub";
  fs::create_directory(sub);
  WriteFileBytes(dir.File("a.png"), {9});
  {
    ReplacingFileBatch batch;
    const Bytes one = {1};
    EXPECT_TRUE(batch.Add(dir.File("a.png"), one.data(), one.size()));
    EXPECT_TRUE(batch.Add((sub / "b.png").string(), one.data(), one.size()));
    EXPECT_EQ(ReadFileBytes(dir.File("a.png")), Bytes{9});  // not before the commit
    EXPECT_TRUE(batch.CommitAll());
  }
  EXPECT_EQ(ReadFileBytes(dir.File("a.png")), Bytes{1});
  EXPECT_EQ(ReadFileBytes(sub / "b.png"), Bytes{1});
  // a.png and the folder sub; sub's own contents are counted on the next line.
  EXPECT_EQ(EntriesIn(dir.Path()), 2u);
  EXPECT_EQ(EntriesIn(sub), 1u);

  // One file that can't be written: none is replaced, no temporary file stays.
  {
    ReplacingFileBatch batch;
    const Bytes two = {2};
    EXPECT_TRUE(batch.Add(dir.File("a.png"), two.data(), two.size()));
    // The folder "missing" doesn't exist, so no file can be made in it.
    EXPECT_FALSE(batch.Add(dir.File("missing/c.png"), two.data(), two.size()));
    EXPECT_FALSE(batch.Reason().empty());
    // This target could be written by itself; it is refused because an earlier Add failed, and the
    // batch stays failed through CommitAll.
    EXPECT_FALSE(batch.Add((sub / "b.png").string(), two.data(), two.size()));
    EXPECT_FALSE(batch.CommitAll());
  }
  EXPECT_EQ(ReadFileBytes(dir.File("a.png")), Bytes{1});
  EXPECT_EQ(ReadFileBytes(sub / "b.png"), Bytes{1});
  EXPECT_EQ(EntriesIn(dir.Path()), 2u);
  EXPECT_EQ(EntriesIn(sub), 1u);
}

TEST(NamesSameFile, KnowsAFileHoweverItsNameIsSpelled) {
  TempDir dir;
  std::string rom = dir.File("rom.smc");
  WriteFileBytes(rom, {1});
  fs::create_directory(dir.Path() / "sub");
  fs::create_symlink(rom, dir.File("link.smc"));
  fs::create_hard_link(rom, dir.File("hard.smc"));
  // Resolving the path explains the first two, but a hard link is a second name of equal rank, so
  // it matches only when the files themselves are compared.
  for (const std::string& other : {dir.File("sub/../rom.smc"), dir.File("link.smc"), dir.File("hard.smc")}) {
    EXPECT_TRUE(NamesSameFile(other, rom)) << other;
  }
  EXPECT_FALSE(NamesSameFile(dir.File("missing.smc"), rom));
  EXPECT_FALSE(NamesSameFile(dir.File("sub"), rom));
}

TEST(ReadWholeFile, RefusesAPipeAndAFileLargerThanTheLimit) {
  TempDir dir;
  std::string fifo = dir.File("pipe.ips");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::vector<std::uint8_t> bytes;
  std::string reason;
  EXPECT_FALSE(ReadWholeFile(fifo, 100, bytes, reason));
  EXPECT_EQ(reason, fifo + " is not a regular file.");
  WriteFileBytes(dir.File("big"), Bytes(101, 1));
  // The limit is inclusive: 101 bytes are refused at 100 and read at 101.
  EXPECT_FALSE(ReadWholeFile(dir.File("big"), 100, bytes, reason));
  EXPECT_TRUE(bytes.empty());
  ASSERT_TRUE(ReadWholeFile(dir.File("big"), 101, bytes, reason));
  EXPECT_EQ(bytes, Bytes(101, 1));
}

// The door's writes: each run where it goes, in one piece; when one fails, the runs
// tried before it are put back, and the runs after it never written.
TEST(WriteRunsInPlace, WritesEachRunWhereItGoesOrPutsBackWhatItTried) {
  TempDir dir;
  const std::string path = dir.File("rom.smc");
  const Bytes before(200, 0xAA);
  // Each run has its offset, the new bytes and the bytes that stood there before, which are needed
  // to put it back.
  const std::vector<InPlaceRun> runs = {
      {10, {1, 2, 3}, {0xAA, 0xAA, 0xAA}}, {150, {4, 5}, {0xAA, 0xAA}}, {190, {6}, {0xAA}}};
  for (bool failing : {false, true}) {
    SCOPED_TRACE(failing ? "the second run fails" : "all written");
    WriteFileBytes(path, before);
    std::FILE* file = std::fopen(path.c_str(), "r+b");
    ASSERT_NE(file, nullptr);
    InPlaceWrite result;
    {
      // An optional, so that writes fail in the second round only; it ends with the block, before
      // the file is closed.
      std::optional<testing::WritesFail> writesFail;
      // The run at 10 to 12 lies below 100 and is written, the one at 150 fails, and the one at
      // 190 is not tried. The file must then equal its old bytes, so the first run was put back.
      if (failing) writesFail.emplace(100);  // writes reaching byte 100 or beyond fail
      result = WriteRunsInPlace(file, runs);
    }
    std::fclose(file);
    Bytes expected = before;
    if (failing) {
      EXPECT_EQ(result.error, std::errc::file_too_large);
      EXPECT_FALSE(result.putBack);  // the failed run's own bytes could not be put back
    } else {
      EXPECT_FALSE(result.error);
      for (const InPlaceRun& run : runs) std::copy(run.newBytes.begin(), run.newBytes.end(), expected.begin() + run.offset);
    }
    EXPECT_EQ(ReadFileBytes(path), expected);
  }
}

TEST(TemporaryName, GivesANewNameEachTimeAndScratchFilesHoldTheirBytes) {
  const std::string name = TemporaryName("/folder/.tobrel-", ".smc");
  // Six characters stand between the prefix and the suffix, and ".smc" adds four.
  EXPECT_EQ(name.size(), std::string("/folder/.tobrel-").size() + 6 + 4);
  EXPECT_EQ(name.rfind("/folder/.tobrel-", 0), 0u);
  EXPECT_EQ(name.substr(name.size() - 4), ".smc");
  EXPECT_NE(TemporaryName("/folder/.tobrel-", ".smc"), name);

  // The 0 inside would cut the data short if it were handled as text.
  const Bytes bytes = {1, 2, 3, 0, 255};
  std::string error;
  const std::string scratch = WriteScratchFile("tobrel-test-", ".bin", bytes, error);
  ASSERT_FALSE(scratch.empty()) << error;
  EXPECT_EQ(fs::path(scratch).parent_path(), fs::temp_directory_path());
  EXPECT_EQ(fs::path(scratch).filename().string().rfind("tobrel-test-", 0), 0u);
  EXPECT_EQ(ReadFileBytes(scratch), bytes);
  const std::string second = WriteScratchFile("tobrel-test-", ".bin", bytes, error);
  EXPECT_NE(second, scratch);
  // Scratch files lie in the system's temporary folder, not in a TempDir, so the test removes them
  // itself.
  for (const std::string& made : {scratch, second}) {
    fs::remove(made);
    ForgetTemporaryFile(made);
  }
}

}  // namespace
}  // namespace tobrel
