/*
 * Turns table records into texts for forms, lists and reports, and form texts back into stored
 * values. ShowDescribedRecord and ApplyDescribedChanges are counterparts that pair texts and
 * fields by position, so a form must keep the description's order. The store texts get their item
 * names from the item table through ItemNameOfNumber.
 */
#include "core/stores/store_form.h"

#include <charconv>

#include "core/items/item_list_order.h"
#include "core/text/name_tables.h"

namespace tobrel {

DescribedForm ShowDescribedRecord(const DescribedTable& table, int index) {
  DescribedForm form;
  if (index < 0 || index >= static_cast<int>(table.size())) return form;
  for (std::uint32_t value : table[static_cast<std::size_t>(index)].values) form.fields.push_back(std::to_string(value));
  return form;
}

bool ApplyDescribedChanges(RomImage& image, const TableDescription& description, DescribedTable& table, int index,
                           const DescribedForm& form) {
  if (!image.loaded || index < 0 || index >= static_cast<int>(table.size())) return false;
  DescribedRecord& record = table[static_cast<std::size_t>(index)];
  for (std::size_t k = 0; k < description.fields.size(); ++k) {
    // The default for a missing or unusable text: the field is still written, with the value it
    // had.
    std::uint32_t value = record.values[k];
    if (k < form.fields.size()) {
      const std::string& text = form.fields[k];
      std::int64_t number = 0;
      auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
      // from_chars stops at the first character that doesn't fit, so the end check turns down
      // "12a"; an empty text or a leading space is an error. "-1" parses and becomes 4294967295 in
      // the cast.
      if (error == std::errc() && end == text.data() + text.size()) value = static_cast<std::uint32_t>(number);
    }
    WriteDescribedField(record, image.stream, description, k, value);
  }
  image.stream.Flush();
  return true;
}

ItemSlotChoices ItemSlotChoiceList(const ItemTable& items) {
  ItemSlotChoices choices;
  choices.texts.reserve(items.size());
  choices.values.reserve(items.size());
  // Texts and values grow in step, so position 0 stands for value 0.
  choices.texts.emplace_back(kNoItemText);
  choices.values.push_back(0);
  for (const ItemRecord& item : items) {
    if (item.index == 0) continue;  // the empty slot stands for item 0
    choices.texts.push_back(ItemChoiceText(item));
    choices.values.push_back(item.index);
  }
  return choices;
}

// Searches by value, since an entry's position follows the item table's current order and not the
// item number.
int ItemSlotPosition(const ItemSlotChoices& choices, std::uint32_t value) {
  for (std::size_t p = 0; p < choices.values.size(); ++p) {
    if (choices.values[p] == value) return static_cast<int>(p);
  }
  return -1;
}

std::string ItemNameOfNumber(const ItemTable& items, std::uint32_t value) {
  // The bound is tested before the cast to int, which could make a large value negative.
  const int position = value < kItemCount ? ItemPositionOfIndex(items, static_cast<int>(value)) : -1;
  if (position < 0) return UnknownValueText(value);
  return items[static_cast<std::size_t>(position)].name;
}

namespace {

// The names of a store's items, empty slots left out; at most `limit` of them.
std::string StoreItemNames(const DescribedRecord& store, const ItemTable& items, std::size_t limit) {
  std::string names;
  std::size_t count = 0;
  for (std::uint32_t value : store.values) {
    // Empty slots don't use up the limit: slots 0, 5, 0, 7, 9 with limit 2 name items 5 and 7.
    if (value == 0 || count == limit) continue;
    names += (count == 0 ? "" : ", ") + ItemNameOfNumber(items, value);
    ++count;
  }
  return names;
}

}  // namespace

std::string StoreListText(const DescribedTable& stores, const ItemTable& items, int index) {
  // Made before the index check, so an index outside the table still gives a title.
  std::string text = DescribedRecordName(kStoreTable, index);
  if (index < 0 || index >= static_cast<int>(stores.size())) return text;
  const std::string names = StoreItemNames(stores[static_cast<std::size_t>(index)], items, 2);
  return names.empty() ? text : text + ": " + names;
}

std::string StoreDumpText(const DescribedTable& stores, const ItemTable& items) {
  std::string text;
  for (std::size_t i = 0; i < stores.size(); ++i) {
    // A store without items keeps its line and colon here, unlike in StoreListText.
    text += DescribedRecordName(kStoreTable, static_cast<int>(i)) + ": " +
            StoreItemNames(stores[i], items, kStoreSlots) + "\n";
  }
  return text;
}

}  // namespace tobrel
