/*
 * Checks a list of five ROM paths and the five-line text file it is kept in: first the list in
 * memory, then reading and writing the file, then which of several files is used. Lists are
 * flattened to five strings where order and empty places matter, so one comparison covers both.
 * The files lie in temporary folders, and the tests that write one and then read it back rely on
 * that order.
 */
#include "core/settings/recent_rom_list.h"

#include <gtest/gtest.h>

#include <cstring>

#include <sys/stat.h>

#include "core/settings/settings_file.h"
#include "support/rom_fixture.h"

namespace tobrel {
namespace {

using testing::ReadFileText;
using testing::TempDir;

// Fills places from 1 upwards with SetEntry, so the paths keep the order given, where Enter would
// put each new one first. Places beyond the last path stay empty, and an empty string leaves a
// gap.
RecentRomList ListOf(std::initializer_list<const char*> paths) {
  RecentRomList list;
  int i = 1;
  for (const char* path : paths) list.SetEntry(i++, path);
  return list;
}

// Gives five strings however few paths are set, so expected values must spell out the empty places
// too.
std::vector<std::string> Entries(const RecentRomList& list) {
  std::vector<std::string> entries;
  for (int i = 1; i <= 5; ++i) entries.push_back(list.Entry(i));
  return entries;
}

TEST(RecentRomList, EnteringMovesOrInserts) {
  RecentRomList list = ListOf({"a", "b", "c", "d", "e"});
  // "c" moves from third place to first; "a" and "b" shift down by one, while "d" and "e" stay
  // where they are.
  list.Enter("c");
  EXPECT_EQ(Entries(list), (std::vector<std::string>{"c", "a", "b", "d", "e"}));
  list.Enter("c");
  EXPECT_EQ(Entries(list), (std::vector<std::string>{"c", "a", "b", "d", "e"}));
  // A new path takes the first place and pushes "e", the last one, out of the full list.
  list.Enter("f");
  EXPECT_EQ(Entries(list), (std::vector<std::string>{"f", "c", "a", "b", "d"}));
  list.Enter("F");  // case matters
  EXPECT_EQ(Entries(list), (std::vector<std::string>{"F", "f", "c", "a", "b"}));
}

TEST(RecentRomList, APathThatWouldSplitItsLineIsNotEntered) {
  RecentRomList list = ListOf({"a", "b"});
  // An entry is known by its line number in the file, so a break inside one path would shift the
  // entries after it when the file is read again.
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
  // The long cases probe the limits. A line of 4096 characters is kept, while one of 4097 is
  // dropped without using up a place, so "b" becomes the second entry. The 70000 characters start
  // at byte 2 and run past byte 65536, so the "b" behind them is not reached.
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
    EXPECT_TRUE(ReadSettingsFile(path, list));
    EXPECT_EQ(Entries(list), c.entries);
  }
}

TEST(SettingsFile, APipeOrDeviceIsNoSettingsFileAndIsNeverWaitedFor) {
  TempDir dir;
  std::string fifo = dir.File("tobrel.ini");
  // Nothing opens the pipe for writing, so an ordinary blocking open for reading would hang here,
  // and /dev/zero has no end to read up to. That the call returns at all is part of the check.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {fifo, std::string("/dev/zero")}) {
    // The list starts with an entry so that the check below can tell a cleared list from an
    // untouched one: a failed read must empty it.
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

  // The gap in second place is written as an empty line, which keeps "d" on the third.
  ASSERT_TRUE(WriteSettingsFile(dir.File("tobrel.ini"), ListOf({"/a b/c.smc", "", "d"})));
  EXPECT_EQ(ReadFileText(dir.File("tobrel.ini")), "/a b/c.smc\n\nd\n\n\n");
}

TEST(SettingsFile, TheUsersFileWinsAndEarlierFilesAreReadOnlyWithoutIt) {
  // Which files exist (the user's, then the working folder's and the program folder's
  // earlier ones) and whose list is read. An unreadable user's file (here a folder)
  // still keeps the earlier files out.
  enum class User { Missing, File, Folder };
  const struct {
    User user;
    bool working, program;
    const char* read;
  } cases[] = {
      {User::File, true, true, "user"},     {User::Missing, true, true, "working"},
      {User::Missing, false, true, "program"}, {User::Missing, false, false, ""},
      {User::Folder, true, true, ""},
  };
  for (const auto& c : cases) {
    TempDir dir;
    // Each file holds its own name as its first entry, so the entry read tells which file it came
    // from. The path is returned even if no file is made, because LoadSettings has to cope with
    // missing ones.
    auto file = [&dir](const char* name, bool exists) {
      std::string path = dir.File(std::string(name) + ".ini");
      if (exists) {
        EXPECT_TRUE(WriteSettingsFile(path, ListOf({name})));
      }
      return path;
    };
    std::string user = file("user", c.user == User::File);
    if (c.user == User::Folder) {
      ASSERT_EQ(::mkdir(user.c_str(), 0700), 0);
    }
    // The order counts: when both exist and the user's file is missing, the first one, "working",
    // is read.
    std::vector<std::string> earlier = {file("working", c.working), file("program", c.program)};
    EXPECT_EQ(Entries(LoadSettings(user, earlier))[0], c.read) << c.read;
  }
}

TEST(SettingsFile, SavingWritesOnlyTheUsersFileAndMakesItsFolder) {
  TempDir dir;
  std::string user = dir.File("config/Tobrel/tobrel.ini");
  ASSERT_TRUE(SaveSettings(ListOf({"z"}), user));
  EXPECT_EQ(ReadFileText(user), "z\n\n\n\n\n");
  // From now on the user's list is read, whatever an earlier file says.
  std::string earlier = dir.File("tobrel.ini");
  ASSERT_TRUE(WriteSettingsFile(earlier, ListOf({"earlier"})));
  EXPECT_EQ(Entries(LoadSettings(user, {earlier}))[0], "z");

  // A folder that can't be made (a file stands in its way) fails, and so does no path.
  std::string blocked = dir.File("tobrel.ini/Tobrel/tobrel.ini");
  EXPECT_FALSE(SaveSettings(ListOf({"z"}), blocked));
  EXPECT_FALSE(SaveSettings(ListOf({"z"}), ""));
  // The failed save must leave the file that blocked its folder as it was.
  EXPECT_EQ(ReadFileText(earlier), "earlier\n\n\n\n\n");
}

}  // namespace
}  // namespace tobrel
