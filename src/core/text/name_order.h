#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

namespace tobrel {

// Compares two names with a-z upper-cased, byte by byte as unsigned values; a name
// that is a prefix of the other is the smaller. Negative, zero or positive as `a`
// sorts before, with or after `b`.
int CompareNamesUpperCased(std::string_view a, std::string_view b);

// The selection sort the list orders with ties use: for each position in turn, the
// first record that `before` puts first among the rest is swapped into it. Orders whose
// ties depend on this exact course (the item type order) rely on it staying as it is.
// `before` is asked n log n times, for each record's rank; the course itself then
// compares ranks.
template <typename Table, typename Before, typename Swap>
void SelectionSortRecords(Table& table, Before before, Swap swap) {
  const std::size_t count = table.size();
  std::vector<std::size_t> order(count);
  for (std::size_t k = 0; k < count; ++k) order[k] = k;
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return before(table[a], table[b]); });
  std::vector<std::size_t> rank(count);
  for (std::size_t k = 0; k < count; ++k) {
    const bool tie = k > 0 && !before(table[order[k - 1]], table[order[k]]);
    rank[order[k]] = tie ? rank[order[k - 1]] : k;
  }
  for (std::size_t i = 0; i + 1 < count; ++i) {
    std::size_t m = i;
    for (std::size_t j = i; j < count; ++j) {
      if (rank[j] < rank[m]) m = j;
    }
    if (m != i) {
      swap(table, static_cast<int>(i), static_cast<int>(m));
      std::swap(rank[i], rank[m]);
    }
  }
}

// An order in which every record has a place of its own (its index breaks every tie)
// comes out the same from any sort; this one needs n log n comparisons, not n².
template <typename Table, typename Before>
void SortRecordsWithoutTies(Table& table, Before before) {
  std::sort(table.begin(), table.end(), before);
}

}  // namespace tobrel
