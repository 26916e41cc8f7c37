#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tobrel {

// Compares two names with a-z upper-cased, byte by byte as unsigned values; a name
// that is a prefix of the other is the smaller. Negative, zero or positive as `a`
// sorts before, with or after `b`.
int CompareNamesUpperCased(std::string_view a, std::string_view b);

// `name` with a-z upper-cased: two such keys compare as std::string does exactly as
// CompareNamesUpperCased compares the names, so a sort can work the names out once.
std::string UpperCasedName(std::string_view name);

// Each record's key, worked out once, beside the record's place.
template <typename Table, typename KeyOf>
auto KeysOf(const Table& table, KeyOf keyOf) {
  std::vector<std::pair<decltype(keyOf(table[0])), std::size_t>> keyed;
  keyed.reserve(table.size());
  for (std::size_t k = 0; k < table.size(); ++k) keyed.emplace_back(keyOf(table[k]), k);
  return keyed;
}

// The selection sort the list orders with ties use, with records ordered by their keys:
// for each position in turn, the first record of the smallest key among the rest is
// swapped into it. Orders whose ties depend on this exact course (the item type order)
// rely on it staying as it is. The keys are sorted once, for each record's rank; the
// course itself then compares ranks.
template <typename Table, typename KeyOf, typename Swap>
void SelectionSortRecords(Table& table, KeyOf keyOf, Swap swap) {
  const std::size_t count = table.size();
  auto keyed = KeysOf(table, keyOf);
  std::sort(keyed.begin(), keyed.end());
  std::vector<std::size_t> rank(count);
  for (std::size_t k = 0; k < count; ++k) {
    const bool tie = k > 0 && keyed[k - 1].first == keyed[k].first;
    rank[keyed[k].second] = tie ? rank[keyed[k - 1].second] : k;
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

// An order in which every record has a key of its own (its index breaks every tie)
// comes out the same from any sort; this one works each key out once, sorts the keys
// and moves each record once.
template <typename Table, typename KeyOf>
void SortRecordsWithoutTies(Table& table, KeyOf keyOf) {
  auto keyed = KeysOf(table, keyOf);
  std::sort(keyed.begin(), keyed.end());
  std::vector<typename Table::value_type> sorted;
  sorted.reserve(table.size());
  for (const auto& entry : keyed) sorted.push_back(std::move(table[entry.second]));
  std::move(sorted.begin(), sorted.end(), table.begin());
}

}  // namespace tobrel
