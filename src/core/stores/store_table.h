#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/items/item_table.h"
#include "core/rom/rom_image.h"
#include "core/rom/rom_stream.h"

namespace tobrel {

// A table described as data: where it lies, how big its records are, and for each field
// its key, label, bytes and kind. The reader, the writer, the grid, CSV, `show`/`set`,
// the change report and the field map all read the description; nothing about the
// table is written out again in code of its own.

enum class TableFieldKind {
  Number,      // a whole number from `min` to `max`
  ItemChoice,  // an item number chosen from the items by name; 0 is an empty slot
};

struct TableField {
  std::string_view key;    // as `show`, `set` and CSV name it
  std::string_view label;  // as the editor and the grid name it
  std::uint32_t offset;    // from the start of the record
  std::uint32_t width;     // bytes, least significant first
  TableFieldKind kind;
  std::int64_t min;
  std::int64_t max;
};

struct TableDescription {
  std::string_view tableName;   // the name of the whole table on the command line: "stores"
  std::string_view recordWord;  // one record on the command line and in reports: "store"
  std::string_view recordTitle; // a record's name: "Store" for "Store 5"
  std::uint32_t offset;         // the first record, in an image with its copier header
  std::uint32_t entrySize;
  int count;
  std::span<const TableField> fields;
};

// The game's stores: 66 records of 7 item numbers, right after item 253. The ROM holds
// no store names; a store is "Store N".
inline constexpr int kStoreCount = 66;
inline constexpr int kStoreSlots = 7;
inline constexpr std::uint32_t kStoreTableOffset = kItemTableOffset + kItemEntrySize * kItemCount;
// Cartridge 0x1576B2, after a copier header, as the other tables' offsets are.
static_assert(kStoreTableOffset == 0x1576B2 + 0x200);

inline constexpr TableField StoreItemField(std::string_view key, std::string_view label, std::uint32_t slot) {
  return {key, label, slot, 1, TableFieldKind::ItemChoice, 0, kItemCount - 1};
}

inline constexpr std::array<TableField, kStoreSlots> kStoreFields = {{
    StoreItemField("item1", "Item 1", 0),
    StoreItemField("item2", "Item 2", 1),
    StoreItemField("item3", "Item 3", 2),
    StoreItemField("item4", "Item 4", 3),
    StoreItemField("item5", "Item 5", 4),
    StoreItemField("item6", "Item 6", 5),
    StoreItemField("item7", "Item 7", 6),
}};

inline constexpr TableDescription kStoreTable = {
    "stores", "store", "Store", kStoreTableOffset, kStoreSlots, kStoreCount, kStoreFields};

// The in-memory copy of one record of a described table: its file offset and the value
// of each field, in the order of the description, as the file holds it.
struct DescribedRecord {
  std::uint32_t fileOffset = 0;
  std::vector<std::uint32_t> values;

  bool operator==(const DescribedRecord&) const = default;
};
using DescribedTable = std::vector<DescribedRecord>;

// Reads every record of `description` from the image, in ROM order (record i at
// position i).
void ReadDescribedTable(RomImage& image, const TableDescription& description, DescribedTable& table);

// Writes field `field` (its place in the description) of `record` at once into the ROM
// (seek, flush, low byte first) and keeps in the record what the file then holds.
void WriteDescribedField(DescribedRecord& record, RomStream& rom, const TableDescription& description,
                         std::size_t field, std::uint32_t value);

// The place of the field of `key` in the description, or -1.
int DescribedFieldOf(const TableDescription& description, std::string_view key);

// "Store 5".
std::string DescribedRecordName(const TableDescription& description, int index);

}  // namespace tobrel
