/*
 * Checks a name search that is case-sensitive, matches anywhere in a name and lists each enemy
 * once, by ascending position; empty text finds all 230.
 */
#include "core/enemies/enemy_find.h"

#include <gtest/gtest.h>

namespace tobrel {
namespace {

TEST(FindEnemies, GivesTheAscendingPositionsOfNamesContainingTheTextExactly) {
  EnemyTable table;
  for (auto& record : table) record.name = "Enemy";
  table[40].name = "Starman";
  table[12].name = "Lesser Star Star";  // one hit, however often it matches
  table[13].name = "starman";
  table[14].name = "Sta";
  // The byte 0xE9 and four letters make the length 5; the search for "\xE9S" shows that such a
  // byte matches like a letter.
  table[15].name = std::string("\xE9Star", 5);

  struct Case {
    std::string text;
    std::vector<int> positions;
  };
  for (const Case& c : {Case{"Star", {12, 15, 40}}, Case{"star", {13}}, Case{"man", {13, 40}},
                        Case{"Starmen", {}}, Case{"\xE9S", {15}}}) {
    EXPECT_EQ(FindEnemies(table, c.text), c.positions) << c.text;
  }
  EXPECT_EQ(FindEnemies(table, "").size(), 230u);
}

}  // namespace
}  // namespace tobrel
