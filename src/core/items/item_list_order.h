#pragma once

#include <array>
#include <string_view>

#include "core/base/feedback.h"
#include "core/items/item_table.h"
#include "core/text/list_order.h"

namespace tobrel {

// The three item orders. Each is the same selection sort (ties keep whatever the
// sort's swaps make of the previous arrangement), moving whole records; nothing is
// written to the ROM.
// By upper-cased name (a-z only), equal names by index.
void SortItemsByName(ItemTable& table);
// By type, within a type by upper-cased name; equal type and name get no tie-break.
void SortItemsByType(ItemTable& table);
// ROM order: position p holds item p.
void SortItemsByIndex(ItemTable& table);
// Exchanges the records at positions a and b in full.
void SwapItems(ItemTable& table, int a, int b);
// Sorts with the sort of `order`.
void ApplyItemListOrder(ItemTable& table, ListOrder order);

// The first table position holding the item numbered `index`; -1 if none does.
int ItemPositionOfIndex(const ItemTable& table, int index);

// A View menu command of the item editor (16, 17 or 18): plays the order sound, makes
// `order` the current item order and sorts the table. Returns the new position of the
// item that stood at `shownPosition` (the record choice's selection), or -1 when there
// was no selection. The caller refills the record choice, rewrites the View menu with
// ItemViewMenuEntries and shows the returned position.
int ChangeItemListOrder(ItemTable& items, ListOrder& current, ListOrder order, int shownPosition, Feedback& feedback);

// The three order items at positions 2, 3 and 4 of the View menu with `order`
// chosen. ByName gives the menu as it is built at start-up: only then does the type
// item read "&List by &Type".
std::array<ViewMenuEntry, 3> ItemViewMenuEntries(ListOrder order);

}  // namespace tobrel
