#pragma once

#include <string_view>
#include <vector>

#include "core/enemies/enemy_table.h"

namespace tobrel {

// The list positions, ascending, of the enemies whose names contain `text` (game
// text) as one run of characters, case-sensitive. An empty text matches every enemy.
std::vector<int> FindEnemies(const EnemyTable& table, std::string_view text);

}  // namespace tobrel
