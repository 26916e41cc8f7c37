#include "core/items/item_list_order.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace tobrel {
namespace {

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Compares two names with a-z upper-cased, byte by byte as unsigned values; a name
// that is a prefix of the other is the smaller. Returns <0, 0 or >0.
int CompareUpperCased(const std::string& a, const std::string& b) {
  std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    auto ca = static_cast<unsigned char>(UpperAscii(a[i]));
    auto cb = static_cast<unsigned char>(UpperAscii(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool NameBefore(const ItemRecord& j, const ItemRecord& m) {
  int order = CompareUpperCased(j.name, m.name);
  return order < 0 || (order == 0 && j.index < m.index);
}

bool TypeBefore(const ItemRecord& j, const ItemRecord& m) {
  return j.type < m.type || (j.type == m.type && CompareUpperCased(j.name, m.name) < 0);
}

bool IndexBefore(const ItemRecord& j, const ItemRecord& m) { return j.index < m.index; }

// The selection sort all three orders share; the type order's ties depend on its
// exact course, so it stays as it is.
template <typename Before>
void SelectionSort(ItemTable& table, Before before) {
  for (int i = 0; i < kItemCount - 1; ++i) {
    int m = i;
    for (int j = i; j < kItemCount; ++j) {
      if (before(table[static_cast<std::size_t>(j)], table[static_cast<std::size_t>(m)])) m = j;
    }
    if (m != i) SwapItems(table, i, m);
  }
}

}  // namespace

void SortItemsByName(ItemTable& table) { SelectionSort(table, NameBefore); }
void SortItemsByType(ItemTable& table) { SelectionSort(table, TypeBefore); }
void SortItemsByIndex(ItemTable& table) { SelectionSort(table, IndexBefore); }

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

std::array<ItemViewMenuEntry, 3> ItemViewMenuEntries(ListOrder order) {
  return {{
      {2, static_cast<int>(ListOrder::Original), "List by &Original Order", order == ListOrder::Original},
      {3, static_cast<int>(ListOrder::ByName), "List by Item &Name", order == ListOrder::ByName},
      {4, static_cast<int>(ListOrder::ByType),
       order == ListOrder::ByName ? "&List by &Type" : "List by &Type", order == ListOrder::ByType},
  }};
}

}  // namespace tobrel
