#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/rom/rom_image.h"
#include "core/rom/rom_stream.h"

namespace tobrel {

// The game's item configuration: items 0 to 253, 39 bytes each. The game's store
// table follows right after item 253.
inline constexpr std::uint32_t kItemTableOffset = 1397248;
inline constexpr std::uint32_t kItemEntrySize = 39;
inline constexpr int kItemCount = 254;
inline constexpr int kItemNameWidth = 25;

// Byte offsets of the fields inside an entry.
inline constexpr std::uint32_t kItemNameField = 0;
inline constexpr std::uint32_t kItemTypeField = 25;
inline constexpr std::uint32_t kItemCostField = 26;
inline constexpr std::uint32_t kItemOwnershipField = 28;
inline constexpr std::uint32_t kItemEffectField = 29;
inline constexpr std::uint32_t kItemStrengthField = 31;
inline constexpr std::uint32_t kItemEpIncreaseField = 32;
inline constexpr std::uint32_t kItemExtraPowerField = 33;
inline constexpr std::uint32_t kItemSpecialField = 34;
inline constexpr std::uint32_t kItemDescAddressField = 35;

// Bits of `ownership`. Either permanent bit marks a permanent item; the editor sets
// both together. The "not infinite" bit is set for items that get used up.
inline constexpr std::uint8_t kOwnerNess = 0x01;
inline constexpr std::uint8_t kOwnerPaula = 0x02;
inline constexpr std::uint8_t kOwnerJeff = 0x04;
inline constexpr std::uint8_t kOwnerPoo = 0x08;
inline constexpr std::uint8_t kOwnerChicken = 0x10;
inline constexpr std::uint8_t kOwnerPermanent = 0x60;
inline constexpr std::uint8_t kOwnerNotInfinite = 0x80;

// The in-memory copy of one entry. Every number has the width and signedness of its
// ROM field, so it always equals what the file holds.
struct ItemRecord {
  std::uint32_t romOffset = 0;
  std::string name;         // decoded game text, up to 25 characters, no 0 inside
  std::uint8_t index = 0;   // the item number: the entry's place in the ROM table
  std::uint8_t type = 0;
  std::uint16_t cost = 0;
  std::uint8_t ownership = 0;
  std::uint16_t effect = 0;  // battle action number
  std::int8_t strength = 0;
  std::uint8_t epIncrease = 0;
  std::int8_t extraPower = 0;
  std::uint8_t specialProperty = 0;
  std::uint32_t descAddress = 0;

  bool operator==(const ItemRecord&) const = default;
};

// Always in the current item list order: position p is position p of every item list.
using ItemTable = std::array<ItemRecord, kItemCount>;

// Fills all 254 records from the ROM, in ROM order; each keeps its offset in this file.
void ReadItemTable(RomImage& image, ItemTable& table);

// Field writers: each writes its field at once into the ROM (seek, flush, low byte
// first) and stores in the record what the file then holds. Values are not limited:
// a value wider than the field keeps only its low bits, in the file and the record.
void WriteItemName(ItemRecord& record, RomStream& rom, std::string_view text);
void WriteItemType(ItemRecord& record, RomStream& rom, std::uint32_t value);
void WriteItemCost(ItemRecord& record, RomStream& rom, std::uint32_t value);
void WriteItemOwnership(ItemRecord& record, RomStream& rom, std::uint32_t value);
void WriteItemEffect(ItemRecord& record, RomStream& rom, std::uint32_t value);
void WriteItemStrength(ItemRecord& record, RomStream& rom, std::int32_t value);
void WriteItemEpIncrease(ItemRecord& record, RomStream& rom, std::uint32_t value);
void WriteItemExtraPower(ItemRecord& record, RomStream& rom, std::int32_t value);
void WriteItemSpecial(ItemRecord& record, RomStream& rom, std::uint32_t value);
void WriteItemDescAddress(ItemRecord& record, RomStream& rom, std::uint32_t value);

// The text of a record in an item choice: name, " - [", index, "]", e.g.
// "Cookie - [88]". The name part is game text like `name` itself; a window shows it
// through GameTextToUtf8.
std::string ItemChoiceText(const ItemRecord& record);
// The entries of an item choice, one per table position in table order: a selection
// p stands for the item table[p].index.
std::array<std::string, kItemCount> ItemChoiceTexts(const ItemTable& table);

}  // namespace tobrel
