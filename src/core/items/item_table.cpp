/*
 * Loads the item table from the ROM into records and writes single fields back. ReadItemTable has
 * to run first, because it sets the `romOffset` to which the writers add a field's offset. That
 * offset travels with the record, so a write reaches the right entry however the table is sorted.
 * The numeric writers store what WriteField returns, not the value passed in, which keeps record
 * and file in step.
 */
#include "core/items/item_table.h"

#include "core/rom/field_io.h"
#include "core/rom/game_string.h"
#include "core/text/game_text_field.h"

namespace tobrel {
namespace {

// For item 2 the cost lies at the table's start + 2 * 39 + 26, that is 104 bytes in.
std::uint32_t FieldOffset(const ItemRecord& record, std::uint32_t field) {
  return record.romOffset + field;
}

}  // namespace

void ReadItemTable(RomImage& image, ItemTable& table) {
  RomStream& rom = image.stream;
  const std::uint32_t start = FileOffset(image, kItemTableOffset);
  rom.Seek(start);
  rom.Flush();
  for (int i = 0; i < kItemCount; ++i) {
    ItemRecord& record = table[static_cast<std::size_t>(i)];
    record.index = static_cast<std::uint8_t>(i);
    record.romOffset = start + kItemEntrySize * static_cast<std::uint32_t>(i);
    // The fields are read in sequence without further seeks, so their order and sizes must follow
    // the ROM layout. The sizes add up to 25 + 1 + 2 + 1 + 2 + 1 + 1 + 1 + 1 + 4 = 39, one whole
    // entry, which leaves the stream at the next one.
    record.name = GameText(ReadGameChars(rom, kItemNameWidth));
    record.type = static_cast<std::uint8_t>(ReadLittleEndian(rom, 1));
    record.cost = static_cast<std::uint16_t>(ReadLittleEndian(rom, 2));
    record.ownership = static_cast<std::uint8_t>(ReadLittleEndian(rom, 1));
    record.effect = static_cast<std::uint16_t>(ReadLittleEndian(rom, 2));
    // The cast gives the byte its sign: 0xFD becomes -3.
    record.strength = static_cast<std::int8_t>(ReadLittleEndian(rom, 1));
    record.epIncrease = static_cast<std::uint8_t>(ReadLittleEndian(rom, 1));
    record.extraPower = static_cast<std::int8_t>(ReadLittleEndian(rom, 1));
    record.specialProperty = static_cast<std::uint8_t>(ReadLittleEndian(rom, 1));
    record.descAddress = ReadLittleEndian(rom, 4);
  }
}

void WriteItemName(ItemRecord& record, RomStream& rom, std::string_view text) {
  // Passing the written characters through GameText gives the record the same form of name that
  // ReadItemTable does.
  record.name = GameText(
      WriteGameTextField(rom, FieldOffset(record, kItemNameField), text, kItemNameWidth));
}

void WriteItemType(ItemRecord& record, RomStream& rom, std::uint32_t value) {
  record.type = static_cast<std::uint8_t>(WriteField(rom, FieldOffset(record, kItemTypeField), value, 1));
}

void WriteItemCost(ItemRecord& record, RomStream& rom, std::uint32_t value) {
  record.cost = static_cast<std::uint16_t>(WriteField(rom, FieldOffset(record, kItemCostField), value, 2));
}

void WriteItemOwnership(ItemRecord& record, RomStream& rom, std::uint32_t value) {
  record.ownership =
      static_cast<std::uint8_t>(WriteField(rom, FieldOffset(record, kItemOwnershipField), value, 1));
}

void WriteItemEffect(ItemRecord& record, RomStream& rom, std::uint32_t value) {
  record.effect = static_cast<std::uint16_t>(WriteField(rom, FieldOffset(record, kItemEffectField), value, 2));
}

// A negative value wraps to 32 bits and only the low byte is kept: -3 becomes 0xFFFFFFFD, is
// written as 0xFD and is stored again as -3.
void WriteItemStrength(ItemRecord& record, RomStream& rom, std::int32_t value) {
  record.strength = static_cast<std::int8_t>(
      WriteField(rom, FieldOffset(record, kItemStrengthField), static_cast<std::uint32_t>(value), 1));
}

void WriteItemEpIncrease(ItemRecord& record, RomStream& rom, std::uint32_t value) {
  record.epIncrease =
      static_cast<std::uint8_t>(WriteField(rom, FieldOffset(record, kItemEpIncreaseField), value, 1));
}

void WriteItemExtraPower(ItemRecord& record, RomStream& rom, std::int32_t value) {
  record.extraPower = static_cast<std::int8_t>(
      WriteField(rom, FieldOffset(record, kItemExtraPowerField), static_cast<std::uint32_t>(value), 1));
}

void WriteItemSpecial(ItemRecord& record, RomStream& rom, std::uint32_t value) {
  record.specialProperty =
      static_cast<std::uint8_t>(WriteField(rom, FieldOffset(record, kItemSpecialField), value, 1));
}

void WriteItemDescAddress(ItemRecord& record, RomStream& rom, std::uint32_t value) {
  // The field is as wide as the value, so no narrowing cast is needed here.
  record.descAddress = WriteField(rom, FieldOffset(record, kItemDescAddressField), value, 4);
}

// The number tells items with equal names apart.
std::string ItemChoiceText(const ItemRecord& record) {
  return record.name + " - [" + std::to_string(record.index) + "]";
}

std::array<std::string, kItemCount> ItemChoiceTexts(const ItemTable& table) {
  std::array<std::string, kItemCount> texts;
  for (std::size_t p = 0; p < table.size(); ++p) texts[p] = ItemChoiceText(table[p]);
  return texts;
}

}  // namespace tobrel
