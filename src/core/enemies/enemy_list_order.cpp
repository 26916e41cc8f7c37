#include "core/enemies/enemy_list_order.h"

#include <algorithm>
#include <utility>

namespace tobrel {

namespace {

constexpr bool IsPermutationOfIndexes(const std::array<std::uint8_t, kEnemyCount>& order) {
  std::array<bool, kEnemyCount> seen{};
  for (std::uint8_t index : order) {
    if (index >= kEnemyCount || seen[index]) return false;
    seen[index] = true;
  }
  return true;
}
static_assert(IsPermutationOfIndexes(GameOrderTable), "every enemy has one place in the game order");

}  // namespace

namespace {

EnemyRecord& At(EnemyTable& table, int position) { return table[static_cast<std::size_t>(position)]; }

unsigned char UpperAscii(char c) {
  auto byte = static_cast<unsigned char>(c);
  return byte >= 'a' && byte <= 'z' ? static_cast<unsigned char>(byte - 'a' + 'A') : byte;
}

// Negative, zero or positive as `a` sorts before, with or after `b`.
int CompareNames(const std::string& a, const std::string& b) {
  std::size_t common = std::min(a.size(), b.size());
  for (std::size_t k = 0; k < common; ++k) {
    unsigned char x = UpperAscii(a[k]);
    unsigned char y = UpperAscii(b[k]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

// Selection sort over all positions: `before(j, m)` says whether the record at j
// should take the place of the smallest so far.
template <typename Before>
void SelectionSort(EnemyTable& table, Before before) {
  for (int i = 0; i < kEnemyCount - 1; ++i) {
    int m = i;
    for (int j = i; j < kEnemyCount; ++j) {
      if (before(At(table, j), At(table, m))) m = j;
    }
    if (m != i) SwapEnemyRecords(table, i, m);
  }
}

}  // namespace

void SwapEnemyRecords(EnemyTable& table, int a, int b) {
  if (a == b) return;
  std::swap(At(table, a), At(table, b));
}

void SortEnemiesByName(EnemyTable& table) {
  SelectionSort(table, [](const EnemyRecord& j, const EnemyRecord& m) {
    int order = CompareNames(j.name, m.name);
    return order < 0 || (order == 0 && j.index < m.index);
  });
}

void SortEnemiesByIndex(EnemyTable& table) {
  SelectionSort(table, [](const EnemyRecord& j, const EnemyRecord& m) { return j.index < m.index; });
}

void SortEnemiesByGameOrder(EnemyTable& table) {
  for (int i = 0; i < kEnemyCount - 1; ++i) {
    for (int j = i; j < kEnemyCount; ++j) {
      if (At(table, j).index == GameOrderTable[static_cast<std::size_t>(i)]) SwapEnemyRecords(table, j, i);
    }
  }
}

void ApplyListOrder(EnemyTable& table, ListOrder order) {
  switch (order) {
    case ListOrder::ByName:
      SortEnemiesByName(table);
      break;
    case ListOrder::ByGameOrder:
      SortEnemiesByGameOrder(table);
      break;
    case ListOrder::Original:
      SortEnemiesByIndex(table);
      break;
  }
}

int FindEnemyPosition(const EnemyTable& table, int index) {
  for (int p = 0; p < kEnemyCount; ++p) {
    if (table[static_cast<std::size_t>(p)].index == index) return p;
  }
  return -1;
}

int ChangeEnemyListOrder(EnemyTable& enemies, ListOrder& current, ListOrder order, int shownPosition, Feedback& feedback) {
  feedback.PlaySound(Sound::ListOrderChanged);
  current = order;
  bool hasShown = shownPosition >= 0 && shownPosition < kEnemyCount;
  int shownIndex = hasShown ? At(enemies, shownPosition).index : -1;
  ApplyListOrder(enemies, order);
  return hasShown ? FindEnemyPosition(enemies, shownIndex) : -1;
}

std::array<EnemyViewMenuEntry, 3> EnemyViewMenuEntries(ListOrder order) {
  return {{
      {2, static_cast<int>(ListOrder::Original), "List by &Original Order", order == ListOrder::Original},
      {3, static_cast<int>(ListOrder::ByName), "List by Enemy &Name", order == ListOrder::ByName},
      {4, static_cast<int>(ListOrder::ByGameOrder),
       order == ListOrder::Original ? "&List by Game &Order" : "List by Game &Order",
       order == ListOrder::ByGameOrder},
  }};
}

}  // namespace tobrel
