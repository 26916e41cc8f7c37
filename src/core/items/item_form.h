#pragma once

#include <string>

#include "core/base/feedback.h"
#include "core/items/item_table.h"
#include "core/rom/rom_image.h"
#include "core/text/list_order.h"

namespace tobrel {

// What the item editor's widgets hold. Edit texts are UTF-8 as the fields show them.
//
// The Effect choice lists the 319 action names in number order, so its position is
// the action number itself: positions 0 to 318 stand for actions 0 to 318. -1 (or any
// other position) means no selection: ShowItem gives -1 for a stored effect of 319 or
// more, and Apply then leaves the stored effect as it is.
struct ItemForm {
  std::string name;  // game text through GameTextToUtf8; Apply keeps 24 characters
  std::string cost;
  std::string type;
  int effect = -1;
  std::string strength;
  std::string extraPower;
  std::string epIncrease;
  std::string specialProperty;
  std::string descAddress;  // "$" and hexadecimal; Apply also takes decimal

  bool infiniteUse = false;  // ownership bit 7 clear
  bool permanent = false;    // ownership bit 5 or 6 set
  bool chicken = false;
  bool poo = false;
  bool jeff = false;
  bool paula = false;
  bool ness = false;

  // Equal forms show the same: the editor compares the fields with the record shown.
  bool operator==(const ItemForm&) const = default;
};

// The number of entries in the Effect choice.
inline constexpr int kEffectChoiceCount = 319;

// The stored values of the item at list position `position` (0 to 255) in their
// field texts. An empty form for a position outside the table.
ItemForm ShowItem(const ItemTable& items, int position);

// Writes every field of `form` into the item at `position` and the ROM, in the fixed
// order cost, type, effect, strength, E.P. increase, extra power, special property,
// ownership, description address, name. Numbers are read within each field's limits
// (never refused). Then the table is sorted again into the current item order. Returns the item's new list position,
// to be shown again; -1 (nothing written) for a position outside the table or
// while no image is open.
int ApplyItemChanges(RomImage& image, ItemTable& items, ListOrder order, int position, const ItemForm& form);

}  // namespace tobrel
