#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/items/item_table.h"
#include "core/rom/rom_image.h"
#include "core/stores/store_table.h"

namespace tobrel {

// What an editor of a described table holds for one record: each field's text as
// `show` prints it (a number; an item choice as the item number it stands for), in
// the order of the description.
struct DescribedForm {
  std::vector<std::string> fields;

  bool operator==(const DescribedForm&) const = default;
};

// The stored values of record `index` as field texts; an empty form for an index
// outside the table.
DescribedForm ShowDescribedRecord(const DescribedTable& table, int index);

// Writes every field of `form` into record `index` and the ROM, in the order of the
// description. A text that is no whole number leaves its field as stored; a number
// beyond the field's width keeps its low bits. False (nothing written) for an index
// outside the table.
bool ApplyDescribedChanges(RomImage& image, const TableDescription& description, DescribedTable& table, int index,
                           const DescribedForm& form);

// The entries of an item choice of a store slot: "(none)" for the empty slot, then
// every item but item 0 in the item table's current order, as the enemy editor's item
// choice shows them ("Cookie - [88]", game text). `values[p]` is the item number entry
// p stands for.
struct ItemSlotChoices {
  std::vector<std::string> texts;
  std::vector<std::uint32_t> values;
};
inline constexpr const char* kNoItemText = "(none)";
ItemSlotChoices ItemSlotChoiceList(const ItemTable& items);
// The entry that stands for item number `value`; -1 for a value no item has.
int ItemSlotPosition(const ItemSlotChoices& choices, std::uint32_t value);

// The name (game text) of item number `value`, or "Unknown (N)" when no item has it.
std::string ItemNameOfNumber(const ItemTable& items, std::uint32_t value);

// The store list's entry for store `index`: "Store 5: " and the names of its first two
// items (empty slots passed over), or just "Store 5" when it sells nothing. Game text.
std::string StoreListText(const DescribedTable& stores, const ItemTable& items, int index);

// The report of `dump stores`: one line per store, "Store 5: " and the names of its
// items separated by ", ", empty slots left out. Names are the game's own bytes.
std::string StoreDumpText(const DescribedTable& stores, const ItemTable& items);

}  // namespace tobrel
