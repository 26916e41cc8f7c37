/*
 * Checks the item text search: it returns list positions, not ROM indexes, so its hits depend on
 * how the table is sorted at the time.
 */
#include "core/items/item_find.h"

#include <gtest/gtest.h>

#include "core/items/item_list_order.h"

namespace tobrel {
namespace {

ItemTable NamedTable() {
  ItemTable table;
  for (int i = 0; i < kItemCount; ++i) {
    table[static_cast<std::size_t>(i)].index = static_cast<std::uint8_t>(i);
    table[static_cast<std::size_t>(i)].name = "Item";
  }
  // Only the first two contain "Cookie"; the third differs in case and the last stops one letter
  // short.
  table[200].name = "Cookie";
  table[3].name = "Bag of Cookies";
  table[90].name = "cookie crumbs";
  table[91].name = "Cooki";
  return table;
}

TEST(FindItems, GivesAscendingListPositionsOfCaseSensitiveMatches) {
  ItemTable table = NamedTable();
  EXPECT_EQ(FindItems(table, "Cookie"), (std::vector<int>{3, 200}));
  EXPECT_EQ(FindItems(table, "cookie"), (std::vector<int>{90}));
  EXPECT_TRUE(FindItems(table, "Cookies!").empty());

  // Positions follow the list order.
  SortItemsByName(table);
  // Sorted, the table starts with items 3, 91, 200 and 90, so the hits are positions 0 and 2.
  std::vector<int> hits = FindItems(table, "Cookie");
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(table[static_cast<std::size_t>(hits[0])].index, 3);
  EXPECT_EQ(table[static_cast<std::size_t>(hits[1])].index, 200);
  EXPECT_EQ(hits[1], hits[0] + 2);  // "Cooki" sorts between them
}

TEST(FindItems, AnEmptyTextMatchesEveryItem) {
  EXPECT_EQ(FindItems(NamedTable(), "").size(), static_cast<std::size_t>(kItemCount));
}

}  // namespace
}  // namespace tobrel
