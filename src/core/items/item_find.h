#pragma once

#include <string_view>
#include <vector>

#include "core/items/item_table.h"

namespace tobrel {

// The list positions, ascending, of the items whose names contain `text` (game text)
// as one run of characters, case-sensitive. An empty text matches every item.
std::vector<int> FindItems(const ItemTable& table, std::string_view text);

}  // namespace tobrel
