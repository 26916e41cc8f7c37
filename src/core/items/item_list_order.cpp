/*
 * Reorders the in-memory item table by name, type or item number and finds records again
 * afterwards. Each order is a key function handed to a shared record sort, chosen through
 * ApplyItemListOrder. Sorting changes positions while `index` stays with its record, so
 * ChangeItemListOrder carries the number across the sort and turns it back into a position.
 */
#include "core/items/item_list_order.h"

#include <cstddef>
#include <string>
#include <utility>

#include "core/text/name_order.h"

namespace tobrel {
namespace {

// The orders' keys: upper-cased names compare as the lists compare names.
std::pair<std::string, int> NameKey(const ItemRecord& item) { return {UpperCasedName(item.name), item.index}; }
// Pairs compare their first part first, so the name matters only between items of equal type.
std::pair<int, std::string> TypeKey(const ItemRecord& item) { return {item.type, UpperCasedName(item.name)}; }
int IndexKey(const ItemRecord& item) { return item.index; }

}  // namespace

// The item number in the key differs for each record read from the ROM, so two items with the same
// name still have distinct keys.
void SortItemsByName(ItemTable& table) { SortRecordsWithoutTies(table, NameKey); }
// Items of one type and name keep the places the selection sort's course gives them.
void SortItemsByType(ItemTable& table) { SelectionSortRecords(table, TypeKey, SwapItems); }
void SortItemsByIndex(ItemTable& table) { SortRecordsWithoutTies(table, IndexKey); }

void SwapItems(ItemTable& table, int a, int b) {
  std::swap(table[static_cast<std::size_t>(a)], table[static_cast<std::size_t>(b)]);
}

void ApplyItemListOrder(ItemTable& table, ListOrder order) {
  switch (order) {
    case ListOrder::ByName:
      SortItemsByName(table);
      break;
    case ListOrder::ByType:
      SortItemsByType(table);
      break;
    case ListOrder::Original:
      SortItemsByIndex(table);
      break;
  }
}

// A linear search, because the table may be in an order that says nothing about where a number
// stands.
int ItemPositionOfIndex(const ItemTable& table, int index) {
  for (std::size_t p = 0; p < table.size(); ++p) {
    if (table[p].index == index) return static_cast<int>(p);
  }
  return -1;
}

int ChangeItemListOrder(ItemTable& items, ListOrder& current, ListOrder order, int shownPosition, Feedback& feedback) {
  feedback.PlaySound(Sound::ListOrderChanged);
  current = order;
  bool hasShown = shownPosition >= 0 && shownPosition < kItemCount;
  // Read before the sort, since afterwards `shownPosition` may name a different item. If item 88
  // stood at position 5, it is 88 that is looked up later, not 5.
  int shownIndex = hasShown ? items[static_cast<std::size_t>(shownPosition)].index : -1;
  ApplyItemListOrder(items, order);
  return hasShown ? ItemPositionOfIndex(items, shownIndex) : -1;
}

std::array<ViewMenuEntry, 3> ItemViewMenuEntries(ListOrder order) {
  return {{
      {2, static_cast<int>(ListOrder::Original), "List by &Original Order", order == ListOrder::Original},
      {3, static_cast<int>(ListOrder::ByName), "List by Item &Name", order == ListOrder::ByName},
      {4, static_cast<int>(ListOrder::ByType),
       order == ListOrder::ByName ? "&List by &Type" : "List by &Type", order == ListOrder::ByType},
  }};
}

}  // namespace tobrel
