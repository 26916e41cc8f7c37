/*
 * Checks the three list orders of the item table and the menu entries that show the current one.
 * Sorting moves whole records within the table, so each keeps its index and ROM offset, and the
 * original order can be rebuilt from them. The two sorts treat ties differently: by name they fall
 * back to the index, while by type they depend on the swaps made, so the arrangement before the
 * sort matters. ChangeItemListOrder ties this together by storing the new order, sorting and
 * following the shown item to its new position.
 */
#include "core/items/item_list_order.h"
#include "core/session/workspace.h"
#include "core/text/name_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "support/recording_feedback.h"

namespace tobrel {
namespace {

using testing::RecordingFeedback;

// What one item has in place of the default name and type; `index` is its ROM index.
struct Named {
  int index;
  std::string name;
  std::uint8_t type;
};

// A table in ROM order whose items are all "Item" of type 1, except those given.
ItemTable MakeTable(const std::vector<Named>& items) {
  ItemTable table;
  for (int i = 0; i < kItemCount; ++i) {
    ItemRecord& r = table[static_cast<std::size_t>(i)];
    r.index = static_cast<std::uint8_t>(i);
    r.romOffset = kItemTableOffset + kItemEntrySize * static_cast<std::uint32_t>(i);
    r.name = "Item";
    r.type = 1;
  }
  for (const Named& n : items) {
    table[static_cast<std::size_t>(n.index)].name = n.name;
    table[static_cast<std::size_t>(n.index)].type = n.type;
  }
  return table;
}

// Gives the ROM indexes found at the first `count` list positions.
std::vector<int> Indexes(const ItemTable& table, int count) {
  std::vector<int> indexes;
  for (int p = 0; p < count; ++p) indexes.push_back(table[static_cast<std::size_t>(p)].index);
  return indexes;
}

TEST(SortItemsByName, OrdersByUpperCasedNameThenIndex) {
  ItemTable table = MakeTable({
      {7, "abc", 1},
      {3, "ABC", 1},
      {50, "", 1},
      {60, "Ab", 1},       // a prefix sorts before the longer name
      {61, "a[", 1},       // upper-cased, '[' comes after "AB" (lower-cased it would not)
      {62, "\xC0", 1},     // bytes compare unsigned, after every letter
      {63, "Hat", 1},
  });
  SortItemsByName(table);
  // Items 3 and 7 are both "ABC" once upper-cased, so the lower index comes first.
  EXPECT_EQ(Indexes(table, 5), (std::vector<int>{50, 60, 3, 7, 61}));
  // "HAT" follows the names in A and precedes the 249 items left as "Item", which fill positions 6
  // to 254.
  EXPECT_EQ(table[5].index, 63);
  EXPECT_EQ(table[kItemCount - 1].index, 62);
  // The records moved whole.
  EXPECT_EQ(table[0].romOffset, kItemTableOffset + kItemEntrySize * 50);
}

TEST(SortItemsByName, GivesTheSameResultFromAnyArrangement) {
  ItemTable table = MakeTable({{7, "abc", 1}, {3, "ABC", 1}, {9, "abc", 2}});
  ItemTable shuffled = table;
  // The fixed seed repeats the same shuffle in each run. The results can only agree because the
  // index settles every tie, including those among the many items named "Item".
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(42));
  SortItemsByName(table);
  SortItemsByName(shuffled);
  EXPECT_EQ(Indexes(table, kItemCount), Indexes(shuffled, kItemCount));
}

TEST(SortItemsByType, OrdersByTypeThenNameWithoutRegardToCase) {
  ItemTable table = MakeTable({
      {10, "zinc", 0},
      {11, "Apple", 0},
      {12, "", 0},
      {13, "banana", 0},
      {14, "Aardvark", 2},
      {15, "", 1},
  });
  SortItemsByType(table);
  // The four items of type 0 come first, with the empty name ahead of the rest. Then type 1
  // begins, where the empty name of item 15 beats "Item". Item 14 is last despite its "Aardvark",
  // because type 2 outweighs the name.
  EXPECT_EQ(Indexes(table, 5), (std::vector<int>{12, 11, 13, 10, 15}));
  EXPECT_EQ(table[kItemCount - 1].index, 14);
}

TEST(SortItemsByType, LeavesEqualTypeAndNameInTheOrderItsSwapsMake) {
  // Swapping "a" to the front carries item 0 behind item 1.
  ItemTable table = MakeTable({{0, "x", 0}, {1, "X", 0}, {2, "a", 0}});
  SortItemsByType(table);
  // After the swap the order is "a", "X", "x". The last two compare equal, and only a strictly
  // smaller record is moved forward, so item 1 stays ahead of item 0.
  EXPECT_EQ(Indexes(table, 3), (std::vector<int>{2, 1, 0}));
  // Sorted again from there, the pair stays as it now stands.
  SortItemsByType(table);
  EXPECT_EQ(Indexes(table, 3), (std::vector<int>{2, 1, 0}));
}

TEST(ApplyItemListOrder, OriginalRestoresTheRomOrder) {
  ItemTable table = MakeTable({{200, "Aaa", 0}, {100, "Bbb", 0}});
  ApplyItemListOrder(table, ListOrder::ByType);
  // Makes sure the table really was rearranged, or the restore below would prove nothing.
  ASSERT_EQ(table[0].index, 200);
  ApplyItemListOrder(table, ListOrder::Original);
  for (int p = 0; p < kItemCount; ++p) EXPECT_EQ(table[static_cast<std::size_t>(p)].index, p);
}

TEST(ChangeItemListOrder, KeepsTheShownItemAndPlaysTheOrderSound) {
  Workspace workspace;
  workspace.items = MakeTable({{100, "Aaa", 5}, {20, "Zzz", 0}});
  workspace.itemListOrder = ListOrder::Original;
  RecordingFeedback feedback;

  // The fourth argument is the list position being shown, and the result is where that item went.
  // Item 100 starts at position 100 and moves to 0 as "Aaa"; by type it goes last, since 5 is the
  // highest type; in the original order it is back at 100.
  EXPECT_EQ(ChangeItemListOrder(workspace.items, workspace.itemListOrder, ListOrder::ByName, 100, feedback), 0);
  EXPECT_EQ(workspace.itemListOrder, ListOrder::ByName);
  int byType = ChangeItemListOrder(workspace.items, workspace.itemListOrder, ListOrder::ByType, 0, feedback);
  EXPECT_EQ(byType, kItemCount - 1);
  EXPECT_EQ(workspace.items[kItemCount - 1].index, 100);
  EXPECT_EQ(ChangeItemListOrder(workspace.items, workspace.itemListOrder, ListOrder::Original, byType, feedback), 100);
  // With no item shown, -1 comes back, but the sound still plays: four calls, four sounds.
  EXPECT_EQ(ChangeItemListOrder(workspace.items, workspace.itemListOrder, ListOrder::ByName, -1, feedback), -1);
  EXPECT_EQ(feedback.sounds, std::vector<Sound>(4, Sound::ListOrderChanged));
}

TEST(ItemViewMenuEntries, MarkTheChosenOrderAndRelabelTheTypeItem) {
  struct Case {
    ListOrder order;
    const char* typeText;
    std::array<bool, 3> checks;  // positions 2, 3, 4
  };
  // The type entry has its other label only while the list is sorted by name. The checks follow
  // the menu from top to bottom, original, name, type, which is not the order of the command ids
  // 18, 16, 17.
  const Case cases[] = {
      {ListOrder::ByName, "&List by &Type", {false, true, false}},
      {ListOrder::ByType, "List by &Type", {false, false, true}},
      {ListOrder::Original, "List by &Type", {true, false, false}},
  };
  for (const Case& c : cases) {
    auto entries = ItemViewMenuEntries(c.order);
    EXPECT_EQ(entries[0].position, 2);
    EXPECT_EQ(entries[0].commandId, 18);
    EXPECT_EQ(entries[0].text, "List by &Original Order");
    EXPECT_EQ(entries[1].position, 3);
    EXPECT_EQ(entries[1].commandId, 16);
    EXPECT_EQ(entries[1].text, "List by Item &Name");
    EXPECT_EQ(entries[2].position, 4);
    EXPECT_EQ(entries[2].commandId, 17);
    EXPECT_EQ(entries[2].text, c.typeText);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(entries[static_cast<std::size_t>(i)].checked, c.checks[static_cast<std::size_t>(i)]);
  }
}

}  // namespace
}  // namespace tobrel

namespace tobrel {
namespace {

// The type order's ties come out as the plain selection sort leaves them, on tables
// with many of them.
TEST(SortItemsByType, TiesComeOutAsThePlainSelectionSortLeavesThem) {
  // Three of the five names are equal when upper-cased, leaving three distinct names. With three
  // types, 256 items fall into at most nine groups, so ties are everywhere.
  const char* names[] = {"Bat", "bat", "Cookie", "BAT", "Jar"};
  std::uint32_t seed = 12345;
  // A small generator with a fixed seed, so a failing round can be repeated. The seed is captured
  // by reference and carries on between rounds, giving each its own table; the unsigned arithmetic
  // wraps by definition.
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  for (int round = 0; round < 20; ++round) {
    ItemTable table;
    for (int i = 0; i < kItemCount; ++i) {
      table[static_cast<std::size_t>(i)].index = i;
      table[static_cast<std::size_t>(i)].type = static_cast<std::uint8_t>(next() % 3);
      table[static_cast<std::size_t>(i)].name = names[next() % 5];
    }
    // Copied before the sort, so both start from the same arrangement, on which the order of ties
    // depends.
    ItemTable plain = table;
    for (std::size_t i = 0; i + 1 < plain.size(); ++i) {
      std::size_t m = i;
      for (std::size_t j = i; j < plain.size(); ++j) {
        // The comparison is strict, so the first of several equal records is chosen.
        const bool before = plain[j].type < plain[m].type ||
                            (plain[j].type == plain[m].type && CompareNamesUpperCased(plain[j].name, plain[m].name) < 0);
        if (before) m = j;
      }
      // The swap may carry the record at i past others equal to it. A stable sort would not do
      // that and would fail this test.
      std::swap(plain[i], plain[m]);
    }
    SortItemsByType(table);
    // Tied records can have the same type and name, so only the index tells them apart.
    for (std::size_t p = 0; p < table.size(); ++p) ASSERT_EQ(table[p].index, plain[p].index) << round << " " << p;
  }
}

}  // namespace
}  // namespace tobrel
