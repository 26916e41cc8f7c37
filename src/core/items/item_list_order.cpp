#include "core/items/item_list_order.h"

#include <cstddef>
#include <utility>

#include "core/text/name_order.h"

namespace tobrel {
namespace {

bool NameBefore(const ItemRecord& j, const ItemRecord& m) {
  int order = CompareNamesUpperCased(j.name, m.name);
  return order < 0 || (order == 0 && j.index < m.index);
}

bool TypeBefore(const ItemRecord& j, const ItemRecord& m) {
  return j.type < m.type || (j.type == m.type && CompareNamesUpperCased(j.name, m.name) < 0);
}

bool IndexBefore(const ItemRecord& j, const ItemRecord& m) { return j.index < m.index; }

template <typename Before>
void SelectionSort(ItemTable& table, Before before) {
  SelectionSortRecords(table, before, SwapItems);
}

}  // namespace

void SortItemsByName(ItemTable& table) { SortRecordsWithoutTies(table, NameBefore); }
// Items of one type and name keep the places the selection sort's course gives them.
void SortItemsByType(ItemTable& table) { SelectionSort(table, TypeBefore); }
void SortItemsByIndex(ItemTable& table) { SortRecordsWithoutTies(table, IndexBefore); }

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
