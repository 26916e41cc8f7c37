#pragma once

#include <cstddef>
#include <string_view>

namespace tobrel {

// Compares two names with a-z upper-cased, byte by byte as unsigned values; a name
// that is a prefix of the other is the smaller. Negative, zero or positive as `a`
// sorts before, with or after `b`.
int CompareNamesUpperCased(std::string_view a, std::string_view b);

// The selection sort every list order uses: for each position in turn, the record
// that `before` puts first among the rest is swapped into it. Orders whose ties
// depend on this exact course (the item type order) rely on it staying as it is.
template <typename Table, typename Before, typename Swap>
void SelectionSortRecords(Table& table, Before before, Swap swap) {
  const std::size_t count = table.size();
  for (std::size_t i = 0; i + 1 < count; ++i) {
    std::size_t m = i;
    for (std::size_t j = i; j < count; ++j) {
      if (before(table[j], table[m])) m = j;
    }
    if (m != i) swap(table, static_cast<int>(i), static_cast<int>(m));
  }
}

}  // namespace tobrel
