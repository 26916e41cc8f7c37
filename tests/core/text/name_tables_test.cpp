/*
 * Holds two tables of names, for music and for actions, to fixed contents by reading the arrays
 * directly: their sizes, the characters used, chosen entries and how often certain texts repeat.
 * The last test goes through the lookup functions instead, which also take numbers past a table's
 * end. The tests share no state and only read the tables.
 */
#include "core/text/name_tables.h"

#include <gtest/gtest.h>

namespace tobrel {
namespace {

// A table with fewer initialisers than entries would leave empty texts at its end.
template <std::size_t N>
void ExpectPlainNonEmptyEntries(const std::array<std::string_view, N>& names) {
  for (std::size_t i = 0; i < N; ++i) {
    EXPECT_FALSE(names[i].empty()) << "entry " << i;
    // A byte of 0x80 or more fails whether char is signed or not: as a negative value it is below
    // 0x20, as a positive one it is not below 0x7F.
    for (char c : names[i]) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "entry " << i;
  }
}

TEST(NameTables, HaveTheirSizesAndOnlyPlainNonEmptyEntries) {
  EXPECT_EQ(MusicNames.size(), 192u);
  EXPECT_EQ(ActionNames.size(), 319u);
  ExpectPlainNonEmptyEntries(MusicNames);
  ExpectPlainNonEmptyEntries(ActionNames);
}

TEST(NameTables, KeepTheEntriesExactlyAsListed) {
  struct Case {
    std::size_t number;
    std::string_view name;
  };
  const Case music[] = {
      {0, "None"},
      {4, "None"},
      {10, "Ness' house"},
      {23, "Ness' house"},
      {100, "vs. N. A. Retro Hippie"},
      {158, "Are you sure?  Yep"},  // two blanks after the question mark
      {172, "Pokey escapes"},
      {177, "Pokey escapes"},
      {180, "Pokey escapes"},
      {191, "Giygas weakened"},
  };
  // operator[] checks no bounds, so each number listed must stay below 192.
  for (const Case& c : music) EXPECT_EQ(MusicNames[c.number], c.name) << c.number;

  const Case actions[] = {
      {0, "No effect"},
      {1, "No effect"},
      {2, "No effect"},
      {9, "*Unknown"},
      {122, "Mutter, \"1\""},
      {124, "Whisper,\"3\""},
      {134, "Say \"tick-tock\""},
      {246, "*Weapon"},
      {257, "Wolf down \"Fly Honey\""},
      {277, "*Unknown"},
      {302, "Giygas unknown attack)"},
      {303, "Giygas solidify attack)"},
      {312, "<name>"},
      {314, "Lose a gear and bolts"},
      {318, "You can't use the "},  // with its trailing blank
  };
  for (const Case& c : actions) EXPECT_EQ(ActionNames[c.number], c.name) << c.number;
}

TEST(NameTables, RepeatedTextsAreSeparateEntries) {
  int unknowns = 0;
  for (std::string_view name : ActionNames) unknowns += name == "*Unknown" ? 1 : 0;
  EXPECT_EQ(unknowns, 7);
  int nones = 0;
  for (std::string_view name : MusicNames) nones += name == "None" ? 1 : 0;
  EXPECT_EQ(nones, 2);
}

TEST(NameTables, LookupsPastTheTablesNameTheNumber) {
  EXPECT_EQ(MusicNameOrUnknown(0), "None");
  EXPECT_EQ(MusicNameOrUnknown(191), "Giygas weakened");
  // With 192 entries, 191 is the last real one and 192 the first number past the table.
  EXPECT_EQ(MusicNameOrUnknown(192), "Unknown (192)");
  EXPECT_EQ(MusicNameOrUnknown(255), "Unknown (255)");
  EXPECT_EQ(ActionNameOrUnknown(318), "You can't use the ");
  EXPECT_EQ(ActionNameOrUnknown(319), "Unknown (319)");
  EXPECT_EQ(ActionNameOrUnknown(65535), "Unknown (65535)");
  // The largest 32-bit value has to print unsigned; as a signed int it would read -1.
  EXPECT_EQ(ActionNameOrUnknown(4294967295u), "Unknown (4294967295)");
}

}  // namespace
}  // namespace tobrel
