/*
 * Scans the item table front to back and collects matching positions, which hold only until the
 * next re-sort.
 */
#include "core/items/item_find.h"

#include "core/text/search_text.h"

namespace tobrel {

std::vector<int> FindItems(const ItemTable& table, std::string_view text) {
  std::vector<int> results;
  for (std::size_t p = 0; p < table.size(); ++p) {
    if (NameContains(table[p].name, text)) results.push_back(static_cast<int>(p));
  }
  return results;
}

}  // namespace tobrel
