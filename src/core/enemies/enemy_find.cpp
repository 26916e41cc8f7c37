#include "core/enemies/enemy_find.h"

namespace tobrel {

std::vector<int> FindEnemies(const EnemyTable& table, std::string_view text) {
  std::vector<int> positions;
  for (int p = 0; p < kEnemyCount; ++p) {
    if (std::string_view(table[static_cast<std::size_t>(p)].name).find(text) != std::string_view::npos) {
      positions.push_back(p);
    }
  }
  return positions;
}

}  // namespace tobrel
