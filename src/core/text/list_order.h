#pragma once

#include <string_view>

namespace tobrel {

// The order of an editor's record list; the values are the View menu's command ids.
enum class ListOrder : int {
  ByName = 16,
  ByGameOrder = 17,  // enemies
  ByType = 17,       // items
  Original = 18,
};

// One order item of an editor's View menu, rewritten by position.
struct ViewMenuEntry {
  int position;  // in the View popup
  int commandId;
  std::string_view text;
  bool checked;
};

}  // namespace tobrel
