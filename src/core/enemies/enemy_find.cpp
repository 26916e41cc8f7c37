/*
 * Collects matching enemies by their place in the table's present order, so re-sorting the table
 * outdates the returned positions.
 */
#include "core/enemies/enemy_find.h"

#include "core/text/search_text.h"

namespace tobrel {

std::vector<int> FindEnemies(const EnemyTable& table, std::string_view text) {
  std::vector<int> positions;
  for (int p = 0; p < kEnemyCount; ++p) {
    if (NameContains(table[static_cast<std::size_t>(p)].name, text)) {
      positions.push_back(p);
    }
  }
  return positions;
}

}  // namespace tobrel
