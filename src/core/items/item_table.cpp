#include "core/items/item_table.h"

#include <algorithm>

#include "core/rom/field_io.h"
#include "core/rom/game_string.h"

namespace tobrel {
namespace {

std::uint32_t FieldOffset(const ItemRecord& record, std::uint32_t field) {
  return record.romOffset + field;
}

std::uint32_t TakeBytes(RomStream& rom, int width) {
  std::uint32_t value = 0;
  for (int i = 0; i < width; ++i) value |= static_cast<std::uint32_t>(rom.ReadByte()) << (8 * i);
  return value;
}

}  // namespace

void ReadItemTable(RomStream& rom, ItemTable& table) {
  rom.Seek(kItemTableOffset);
  rom.Flush();
  for (int i = 0; i < kItemCount; ++i) {
    ItemRecord& record = table[static_cast<std::size_t>(i)];
    record.index = static_cast<std::uint8_t>(i);
    record.romOffset = kItemTableOffset + kItemEntrySize * static_cast<std::uint32_t>(i);
    record.name = GameText(ReadGameChars(rom, kItemNameWidth));
    record.type = static_cast<std::uint8_t>(TakeBytes(rom, 1));
    record.cost = static_cast<std::uint16_t>(TakeBytes(rom, 2));
    record.ownership = static_cast<std::uint8_t>(TakeBytes(rom, 1));
    record.effect = static_cast<std::uint16_t>(TakeBytes(rom, 2));
    record.strength = static_cast<std::int8_t>(TakeBytes(rom, 1));
    record.epIncrease = static_cast<std::uint8_t>(TakeBytes(rom, 1));
    record.extraPower = static_cast<std::int8_t>(TakeBytes(rom, 1));
    record.specialProperty = static_cast<std::uint8_t>(TakeBytes(rom, 1));
    record.descAddress = TakeBytes(rom, 4);
  }
}

void WriteItemName(ItemRecord& record, RomStream& rom, std::string_view text) {
  text = text.substr(0, std::min<std::size_t>(text.size(), kItemNameWidth));
  std::uint32_t offset = FieldOffset(record, kItemNameField);
  int failuresBefore = rom.WriteFailureCount();
  WriteGameChars(rom, offset, text, kItemNameWidth);
  if (rom.WriteFailureCount() != failuresBefore) {
    rom.Seek(offset);
    record.name = GameText(ReadGameChars(rom, kItemNameWidth));
    return;
  }
  // What the file now holds: a character that encodes to 0 (208) ends the name.
  std::string stored;
  for (char c : text) {
    char back = DecodeGameChar(EncodeGameChar(c));
    if (back == 0) break;
    stored.push_back(back);
  }
  record.name = std::move(stored);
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
  record.descAddress = WriteField(rom, FieldOffset(record, kItemDescAddressField), value, 4);
}

std::string ItemChoiceText(const ItemRecord& record) {
  return record.name + " - [" + std::to_string(record.index) + "]";
}

std::array<std::string, kItemCount> ItemChoiceTexts(const ItemTable& table) {
  std::array<std::string, kItemCount> texts;
  for (std::size_t p = 0; p < table.size(); ++p) texts[p] = ItemChoiceText(table[p]);
  return texts;
}

}  // namespace tobrel
