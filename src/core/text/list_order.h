#pragma once

namespace tobrel {

// The order of an editor's record list; the values are the View menu's command ids.
enum class ListOrder : int {
  ByName = 16,
  ByGameOrder = 17,  // enemies
  ByType = 17,       // items
  Original = 18,
};

}  // namespace tobrel
