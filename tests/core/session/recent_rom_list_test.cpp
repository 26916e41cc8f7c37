/*
 * Checks the list of five recent ROM paths and the five-line text file that keeps it between runs.
 * ListOf fills a list slot by slot and Entries reads back all five slots, so each comparison of
 * whole lists covers the empty ones as well. The file tests then go through ReadSettingsFile and
 * WriteSettingsFile for one path, and through LoadSettings and SaveSettings for the choice between
 * folders. Loading takes the first file found of working, program and user folder; saving tries
 * the program folder and then the user folder.
 */
#include "core/session/recent_rom_list.h"

#include <gtest/gtest.h>

#include <cstring>

#include <sys/stat.h>

#include "core/session/settings_file.h"
#include "support/rom_fixture.h"

namespace tobrel {
namespace {

using testing::ReadFileText;
using testing::TempDir;

// Sets the slots directly, counting from 1, so the paths stay in the order given; calling Enter
// for each would put the last one first. Slots without a path stay empty.
RecentRomList ListOf(std::initializer_list<const char*> paths) {
  RecentRomList list;
  int i = 1;
  for (const char* path : paths) list.SetEntry(i++, path);
  return list;
}

std::vector<std::string> Entries(const RecentRomList& list) {
  std::vector<std::string> entries;
  for (int i = 1; i <= 5; ++i) entries.push_back(list.Entry(i));
  return entries;
}

TEST(RecentRomList, EnteringMovesOrInserts) {
  RecentRomList list = ListOf({"a", "b", "c", "d", "e"});
  list.Enter("c");
  EXPECT_EQ(Entries(list), (std::vector<std::string>{"c", "a", "b", "d", "e"}));
  // Entering the path that is already first changes nothing.
  list.Enter("c");
  EXPECT_EQ(Entries(list), (std::vector<std::string>{"c", "a", "b", "d", "e"}));
  // A new path pushes the others down one slot, and the fifth, "e", drops out.
  list.Enter("f");
  EXPECT_EQ(Entries(list), (std::vector<std::string>{"f", "c", "a", "b", "d"}));
  list.Enter("F");  // case matters
  EXPECT_EQ(Entries(list), (std::vector<std::string>{"F", "f", "c", "a", "b"}));
}

// The file holds one path a line, so a line break inside a path would shift the entries after it.
// A lone carriage return is refused as well.
TEST(RecentRomList, APathThatWouldSplitItsLineIsNotEntered) {
  RecentRomList list = ListOf({"a", "b"});
  for (const char* path : {"/roms/two\nlines.smc", "/roms/cr\r.smc", "\n"}) {
    list.Enter(path);
    EXPECT_EQ(Entries(list), (std::vector<std::string>{"a", "b", "", "", ""})) << path;
  }
  // The file written afterwards still has its five lines.
  TempDir dir;
  ASSERT_TRUE(WriteSettingsFile(dir.File("tobrel.ini"), list));
  EXPECT_EQ(ReadFileText(dir.File("tobrel.ini")), "a\nb\n\n\n\n");
}

TEST(RecentRomList, MenuTextsCarryTheNumberEvenWhenEmpty) {
  RecentRomList list = ListOf({"/roms/eb.smc"});
  EXPECT_EQ(list.MenuText(1), "&1 - /roms/eb.smc");
  EXPECT_EQ(list.MenuText(5), "&5 - ");
}

TEST(SettingsFile, ReadsFiveLinesWithEitherLineEnd) {
  TempDir dir;
  // The limits traced: a line of 4096 characters is kept and one of 4097 skipped without using up
  // a slot, so "b" becomes entry 2. After 70000 characters "b" starts at offset 70003, past the
  // 65536 bytes that are read, and is lost.
  const struct {
    std::string content;
    std::vector<std::string> entries;
  } cases[] = {
      {"a\nb\nc\nd\ne\n", {"a", "b", "c", "d", "e"}},
      {"a\r\nb\r\n\r\nd\r\ne\r\n", {"a", "b", "", "d", "e"}},
      {"only", {"only", "", "", "", ""}},
      {"", {"", "", "", "", ""}},
      {"1\n2\n3\n4\n5\n6\n7\n", {"1", "2", "3", "4", "5"}},
      {std::string(400, 'x') + "\n", {std::string(400, 'x'), "", "", "", ""}},
      {std::string(4096, 'x') + "\nb\n", {std::string(4096, 'x'), "b", "", "", ""}},
      // Overlong lines are skipped, and nothing past the first 64 KiB is read.
      {"a\n" + std::string(4097, 'x') + "\nb\n", {"a", "b", "", "", ""}},
      {"a\n" + std::string(70000, 'x') + "\nb\n", {"a", "", "", "", ""}},
  };
  for (const auto& c : cases) {
    std::string path = dir.File("tobrel.ini");
    testing::WriteFileBytes(path, std::vector<std::uint8_t>(c.content.begin(), c.content.end()));
    RecentRomList list;
    // An empty file is still a settings file, so reading it succeeds and gives five empty entries.
    EXPECT_TRUE(ReadSettingsFile(path, list));
    EXPECT_EQ(Entries(list), c.entries);
  }
}

// Opening a pipe nobody writes to would normally block, and /dev/zero never ends, so a reader that
// didn't check the kind of file would hang here.
TEST(SettingsFile, APipeOrDeviceIsNoSettingsFileAndIsNeverWaitedFor) {
  TempDir dir;
  std::string fifo = dir.File("tobrel.ini");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {fifo, std::string("/dev/zero")}) {
    // Starts with an entry to show that a failed read empties the list instead of leaving the old
    // one.
    RecentRomList list = ListOf({"kept?"});
    EXPECT_FALSE(ReadSettingsFile(path, list)) << path;
    EXPECT_EQ(Entries(list), (std::vector<std::string>(5, "")));
  }
}

TEST(SettingsFile, MissingFileGivesEmptyListAndWritingRoundTrips) {
  TempDir dir;
  RecentRomList list = ListOf({"x"});
  EXPECT_FALSE(ReadSettingsFile(dir.File("none.ini"), list));
  EXPECT_EQ(Entries(list), (std::vector<std::string>(5, "")));

  ASSERT_TRUE(WriteSettingsFile(dir.File("tobrel.ini"), ListOf({"/a b/c.smc", "", "d"})));
  // An empty slot keeps its line, so "d" is still the third entry when the file is read again.
  EXPECT_EQ(ReadFileText(dir.File("tobrel.ini")), "/a b/c.smc\n\nd\n\n\n");
}

// The program's folder doesn't exist, so writing there fails and the user's file is tried next.
// SaveSettings gives back the path it wrote.
TEST(SettingsFile, FallsBackToTheUserFolder) {
  TempDir dir;
  std::string user = dir.File("config/tobrel/tobrel.ini");
  std::string written = SaveSettings(ListOf({"z"}), dir.File("no-such-folder/tobrel.ini"), user);
  EXPECT_EQ(written, user);
  EXPECT_EQ(Entries(LoadSettings(dir.File("tobrel.ini"), dir.File("no-such-folder/tobrel.ini"), user))[0], "z");
}

TEST(SettingsFile, ReadsTheWorkingFolderThenTheProgramFolderThenTheUserFolder) {
  // Which of the three files exist, and whose list is read.
  const struct {
    bool working, program, user;
    const char* read;
  } cases[] = {
      {true, true, true, "working"}, {false, true, true, "program"}, {false, false, true, "user"},
      {true, false, true, "working"}, {false, false, false, ""},
  };
  for (const auto& c : cases) {
    // A new folder for each case, so no file of an earlier case can be found.
    TempDir dir;
    auto file = [&dir](const char* name, bool exists) {
      std::string path = dir.File(std::string(name) + ".ini");
      // Each file holds its own name as first entry, which tells below whose list was read.
      // EXPECT_TRUE is needed because ASSERT_TRUE can't return from a lambda that gives a value.
      if (exists) EXPECT_TRUE(WriteSettingsFile(path, ListOf({name})));
      return path;
    };
    std::string working = file("working", c.working);
    std::string program = file("program", c.program);
    std::string user = file("user", c.user);
    EXPECT_EQ(Entries(LoadSettings(working, program, user))[0], c.read) << c.read;
  }
}

// Loading looks in the program's folder before the user's, so the list saved here wins over the
// older one left in the user's file.
TEST(SettingsFile, TheProgramFolderIsWrittenBeforeTheUserFolder) {
  TempDir dir;
  std::string user = dir.File("user.ini");
  std::string program = dir.File("program.ini");
  ASSERT_TRUE(WriteSettingsFile(user, ListOf({"from user folder"})));

  // Written into the program's folder when it can be; the user's file is left alone.
  EXPECT_EQ(SaveSettings(ListOf({"new"}), program, user), program);
  EXPECT_EQ(ReadFileText(program), "new\n\n\n\n\n");
  EXPECT_EQ(ReadFileText(user), "from user folder\n\n\n\n\n");
}

}  // namespace
}  // namespace tobrel
