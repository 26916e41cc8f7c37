/*
 * Rearranges the in-memory enemy table into one of three list orders while keeping the same enemy
 * selected. ChangeEnemyListOrder notes the shown record's index, sorts through ApplyListOrder and
 * then looks that index up again, since a position no longer names the same enemy once records
 * have moved. The game order and the lookup rely on each index occurring once in the table.
 */
#include "core/enemies/enemy_list_order.h"

#include <utility>

#include "core/text/name_order.h"

namespace tobrel {

namespace {

constexpr bool IsPermutationOfIndexes(const std::array<std::uint8_t, kEnemyCount>& order) {
  std::array<bool, kEnemyCount> seen{};
  for (std::uint8_t index : order) {
    // The bound is tested first because a byte can hold up to 255 while seen has 230 entries.
    if (index >= kEnemyCount || seen[index]) return false;
    seen[index] = true;
  }
  // 230 values below 230 without a repeat must cover every index.
  return true;
}
static_assert(IsPermutationOfIndexes(GameOrderTable), "every enemy has one place in the game order");

}  // namespace

namespace {

EnemyRecord& At(EnemyTable& table, int position) { return table[static_cast<std::size_t>(position)]; }

}  // namespace

void SwapEnemyRecords(EnemyTable& table, int a, int b) {
  if (a == b) return;
  std::swap(At(table, a), At(table, b));
}

void SortEnemiesByName(EnemyTable& table) {
  SortRecordsWithoutTies(table, [](const EnemyRecord& enemy) { return std::pair(UpperCasedName(enemy.name), enemy.index); });
}

void SortEnemiesByIndex(EnemyTable& table) {
  SortRecordsWithoutTies(table, [](const EnemyRecord& enemy) { return enemy.index; });
}

// Pass i swaps the wanted record into position i and leaves earlier positions alone. From ROM
// order, pass 0 wants index 54, so records 0 and 54 trade places. The last position needs no pass,
// as one record is left for it.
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
  // Must be read before the sort. In the original order position 54 holds index 54, which the game
  // order puts first, so that change returns 0.
  int shownIndex = hasShown ? At(enemies, shownPosition).index : -1;
  ApplyListOrder(enemies, order);
  return hasShown ? FindEnemyPosition(enemies, shownIndex) : -1;
}

std::array<ViewMenuEntry, 3> EnemyViewMenuEntries(ListOrder order) {
  return {{
      {2, static_cast<int>(ListOrder::Original), "List by &Original Order", order == ListOrder::Original},
      {3, static_cast<int>(ListOrder::ByName), "List by Enemy &Name", order == ListOrder::ByName},
      {4, static_cast<int>(ListOrder::ByGameOrder),
       order == ListOrder::Original ? "&List by Game &Order" : "List by &Game Order",
       order == ListOrder::ByGameOrder},
  }};
}

}  // namespace tobrel
