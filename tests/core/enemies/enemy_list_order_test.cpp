/*
 * Checks the sorts that arrange the enemy table by name, by game order and by ROM index, and the
 * code that picks one of them. MakeTable builds a shuffled table in which a record keeps its own
 * index, so after a sort the tests can tell which enemy landed at which position. The later tests
 * work a level higher: changing the order of a workspace, building the menu entries that show the
 * chosen order, and loading a ROM file into a given order.
 */
#include "core/enemies/enemy_list_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "core/session/rom_session.h"
#include "support/recording_feedback.h"
#include "support/rom_fixture.h"

namespace tobrel {
namespace {

using testing::RecordingFeedback;
using testing::RomFixture;
using testing::TempDir;

// A table in ROM order whose enemies are named "~~" (after every name used below)
// unless a test names them, then shuffled so no sort gets its answer for free.
EnemyTable MakeTable(const std::vector<std::pair<int, std::string>>& names, unsigned seed = 7) {
  EnemyTable table;
  for (int i = 0; i < kEnemyCount; ++i) {
    table[i].index = static_cast<std::uint8_t>(i);
    table[i].romOffset = kEnemyTableOffset + kEnemyEntrySize * static_cast<std::uint32_t>(i);
    table[i].name = "~~";
  }
  // Names go in while position and index still agree; after the shuffle, table[index] would be
  // some other enemy.
  for (const auto& [index, name] : names) table[index].name = name;
  std::shuffle(table.begin(), table.end(), std::mt19937(seed));
  return table;
}

std::vector<int> Indexes(const EnemyTable& table, int count) {
  std::vector<int> indexes;
  for (int p = 0; p < count; ++p) indexes.push_back(table[p].index);
  return indexes;
}

// Upper-cased, the names run "", AB, ABC three times, B, ZED, _X, then ~~ at positions 8 to 228,
// then the name with high bytes. The ABC enemies are given as 7, 3, 20 and must come out as 3, 7,
// 20. Compared as signed, 0xE9 would be -23 and sort before the letters instead of after '~'
// (126).
TEST(SortEnemiesByName, UpperCasesLettersComparesBytesAndBreaksTiesByIndex) {
  EnemyTable table = MakeTable({
      {7, "abc"},
      {3, "ABC"},
      {20, "aBc"},
      {11, ""},
      {12, "AB"},
      {13, "_x"},  // '_' lies between 'Z' and 'a', so only upper-casing puts "b" first
      {14, "b"},
      {15, std::string("\xE9t\xE9", 3)},  // compared unsigned: after "~~"
      {16, "Zed"},
  });
  SortEnemiesByName(table);
  EXPECT_EQ(Indexes(table, 8), (std::vector<int>{11, 12, 3, 7, 20, 14, 16, 13}));
  EXPECT_EQ(table[2].name, "ABC");
  EXPECT_EQ(table[2].romOffset, kEnemyTableOffset + 3 * kEnemyEntrySize);  // whole records move
  // The enemies named alike, in index order, then the one with high bytes.
  for (int p = 9; p < kEnemyCount - 1; ++p) ASSERT_LT(table[p - 1].index, table[p].index);
  EXPECT_EQ(table[229].index, 15);
}

// The two seeds shuffle differently, so enemies with equal names start in different relative
// orders. A sort that was merely stable would keep that difference; the tie-break by index removes
// it.
TEST(SortEnemiesByName, GivesTheSameArrangementFromAnyStart) {
  EnemyTable a = MakeTable({{1, "Same"}, {2, "same"}, {3, "SAME"}}, 1);
  EnemyTable b = MakeTable({{1, "Same"}, {2, "same"}, {3, "SAME"}}, 2);
  SortEnemiesByName(a);
  SortEnemiesByName(b);
  EXPECT_EQ(Indexes(a, kEnemyCount), Indexes(b, kEnemyCount));
}

TEST(SortEnemiesByGameOrder, PutsEachEnemyAtItsGamePosition) {
  EnemyTable table = MakeTable({});
  SortEnemiesByGameOrder(table);
  for (int p = 0; p < kEnemyCount; ++p) ASSERT_EQ(table[p].index, GameOrderTable[p]) << p;
  // Fixed numbers, because the loop compares with GameOrderTable itself and would still pass if an
  // entry of that table changed.
  EXPECT_EQ(table[0].index, 54);
  EXPECT_EQ(table[1].index, 158);
  EXPECT_EQ(table[229].index, 212);
}

TEST(SortEnemiesByIndex, RestoresTheRomOrder) {
  EnemyTable table = MakeTable({{5, "A"}});
  SortEnemiesByIndex(table);
  for (int p = 0; p < kEnemyCount; ++p) ASSERT_EQ(table[p].index, p);
  EXPECT_EQ(table[5].name, "A");
}

// One table passes through all three orders in turn, so each sort has to start from the
// arrangement the previous one left.
TEST(ApplyListOrder, UsesTheSortOfEachOrder) {
  EnemyTable table = MakeTable({{200, "Aardvark"}});
  ApplyListOrder(table, ListOrder::ByName);
  EXPECT_EQ(table[0].index, 200);
  ApplyListOrder(table, ListOrder::ByGameOrder);
  EXPECT_EQ(table[0].index, 54);
  ApplyListOrder(table, ListOrder::Original);
  EXPECT_EQ(table[0].index, 0);
}

TEST(SwapEnemyRecords, ExchangesWholeRecordsAndAllowsTheSamePosition) {
  EnemyTable table = MakeTable({});
  // Copies rather than references, because the swap overwrites both positions. The HP of 10 shows
  // that more than the index moves.
  EnemyRecord first = table[0];
  EnemyRecord second = table[1];
  first.hp = 10;
  table[0].hp = 10;
  SwapEnemyRecords(table, 0, 1);
  EXPECT_EQ(table[1].index, first.index);
  EXPECT_EQ(table[1].romOffset, first.romOffset);
  EXPECT_EQ(table[1].hp, 10);
  EXPECT_EQ(table[0].index, second.index);
  SwapEnemyRecords(table, 1, 1);
  EXPECT_EQ(table[1].index, first.index);
}

TEST(ChangeEnemyListOrder, SortsAndKeepsTheShownEnemy) {
  Workspace workspace;
  workspace.enemies = MakeTable({{100, "Zzz"}});
  // Brings enemy 100 to position 100, the position passed as the shown one in the first call.
  SortEnemiesByIndex(workspace.enemies);
  RecordingFeedback feedback;

  int position = ChangeEnemyListOrder(workspace.enemies, workspace.enemyListOrder, ListOrder::ByGameOrder, 100, feedback);
  EXPECT_EQ(workspace.enemyListOrder, ListOrder::ByGameOrder);
  EXPECT_EQ(workspace.enemies[0].index, 54);
  ASSERT_GE(position, 0);
  EXPECT_EQ(workspace.enemies[position].index, 100);
  EXPECT_EQ(feedback.sounds, std::vector<Sound>{Sound::ListOrderChanged});

  // The position from the previous call goes in as the shown one. In ROM order position equals
  // index, so enemy 100 must come back at 100.
  position = ChangeEnemyListOrder(workspace.enemies, workspace.enemyListOrder, ListOrder::Original, position, feedback);
  EXPECT_EQ(position, 100);
  // With -1 no enemy is shown: the value comes back as it is, yet the table is still sorted.
  EXPECT_EQ(ChangeEnemyListOrder(workspace.enemies, workspace.enemyListOrder, ListOrder::ByName, -1, feedback), -1);
  EXPECT_EQ(workspace.enemies[0].index, 100);  // "Zzz" sorts before "~~"
  EXPECT_EQ(workspace.enemies[1].index, 0);
}

// The flags in checked follow the entries: original order, name, game order. The third entry's
// text depends on the chosen order too: under Original it carries two & marks, otherwise one.
TEST(EnemyViewMenuEntries, MarkTheChosenOrderAndKeepTheMenusOddMnemonic) {
  struct Case {
    ListOrder order;
    std::array<bool, 3> checked;
    std::string_view gameText;
  };
  for (const Case& c : {Case{ListOrder::ByName, {false, true, false}, "List by &Game Order"},
                        Case{ListOrder::ByGameOrder, {false, false, true}, "List by &Game Order"},
                        Case{ListOrder::Original, {true, false, false}, "&List by Game &Order"}}) {
    auto entries = EnemyViewMenuEntries(c.order);
    EXPECT_EQ(entries[0].position, 2);
    EXPECT_EQ(entries[0].commandId, 18);
    EXPECT_EQ(entries[0].text, "List by &Original Order");
    EXPECT_EQ(entries[1].commandId, 16);
    EXPECT_EQ(entries[1].text, "List by Enemy &Name");
    EXPECT_EQ(entries[2].position, 4);
    EXPECT_EQ(entries[2].commandId, 17);
    EXPECT_EQ(entries[2].text, c.gameText);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(entries[k].checked, c.checked[k]);
  }
}

// The first workspace keeps its default enemyListOrder, so this also pins name order as the
// default. Enemy 9 is the one called Apple, so it leads by name, where ROM order would put enemy
// 0.
TEST(LoadRom, PutsTheEnemiesIntoTheCurrentOrder) {
  RomFixture rom;
  rom.EarthBound();
  for (int i = 0; i < kEnemyCount; ++i) {
    rom.PutGameString(kEnemyTableOffset + kEnemyEntrySize * static_cast<std::uint32_t>(i) + 1, "Enemy", 25);
  }
  rom.PutGameString(kEnemyTableOffset + kEnemyEntrySize * 9 + 1, "Apple", 25);
  TempDir dir;
  std::string path = rom.WriteTo(dir.File("rom.smc"));
  RecordingFeedback feedback;

  Workspace byName;
  ASSERT_TRUE(LoadRom(byName, path, feedback));
  EXPECT_EQ(byName.enemies[0].index, 9);
  EXPECT_EQ(byName.enemies[0].name, "Apple");
  CloseRomStream(byName);  // one Tobrel at a time holds a ROM

  Workspace byGame;
  byGame.enemyListOrder = ListOrder::ByGameOrder;
  ASSERT_TRUE(LoadRom(byGame, path, feedback));
  EXPECT_EQ(byGame.enemies[0].index, 54);
  EXPECT_EQ(byGame.enemies[229].index, 212);
}

}  // namespace
}  // namespace tobrel
