/*
 * Turns an item record into editor field texts and back. ShowItem only formats; ApplyItemChanges
 * parses the texts and passes them to the table's field writers, which update ROM and record
 * together. It then re-sorts the table and finds the item again by its number, since a new name or
 * type may have moved it. The ownership byte is split into flags for display and rebuilt from them
 * on Apply.
 */
#include "core/items/item_form.h"

#include <cstdint>

#include "core/items/item_list_order.h"
#include "core/text/field_text.h"

namespace tobrel {
namespace {

constexpr std::uint32_t kCostMax = 65525;
constexpr std::uint32_t kByteMax = 255;
constexpr std::int32_t kStrengthMax = 127;
constexpr std::int32_t kExtraPowerMax = 255;

// Has to pass before a position is cast to std::size_t, where a negative one would become a huge
// index.
bool InTable(int position) { return position >= 0 && position < kItemCount; }

// The masks cover all eight bits, so starting from 0 drops no unknown flag. With permanent and
// ness ticked and infiniteUse clear, the result is 0x80 | 0x60 | 0x01 = 0xE1.
std::uint8_t OwnershipOf(const ItemForm& form) {
  std::uint8_t bits = 0;
  if (!form.infiniteUse) bits |= kOwnerNotInfinite;
  if (form.permanent) bits |= kOwnerPermanent;
  if (form.chicken) bits |= kOwnerChicken;
  if (form.poo) bits |= kOwnerPoo;
  if (form.jeff) bits |= kOwnerJeff;
  if (form.paula) bits |= kOwnerPaula;
  if (form.ness) bits |= kOwnerNess;
  return bits;
}

}  // namespace

ItemForm ShowItem(const ItemTable& items, int position) {
  ItemForm form;
  if (!InTable(position)) return form;
  const ItemRecord& r = items[static_cast<std::size_t>(position)];
  form.name = GameTextToUtf8(r.name);
  form.type = ShowUnsigned(r.type);
  form.cost = ShowUnsigned(r.cost);
  form.effect = r.effect < kEffectChoiceCount ? r.effect : -1;
  form.strength = ShowSigned(r.strength);
  form.epIncrease = ShowUnsigned(r.epIncrease);
  form.extraPower = ShowSigned(r.extraPower);
  form.specialProperty = ShowUnsigned(r.specialProperty);
  form.descAddress = ShowHex(r.descAddress);
  // This flag is inverted: a set bit 7 means the item is used up, so ownership 0 shows as infinite
  // use.
  form.infiniteUse = (r.ownership & kOwnerNotInfinite) == 0;
  form.permanent = (r.ownership & kOwnerPermanent) != 0;
  form.chicken = (r.ownership & kOwnerChicken) != 0;
  form.poo = (r.ownership & kOwnerPoo) != 0;
  form.jeff = (r.ownership & kOwnerJeff) != 0;
  form.paula = (r.ownership & kOwnerPaula) != 0;
  form.ness = (r.ownership & kOwnerNess) != 0;
  return form;
}

int ApplyItemChanges(RomImage& image, ItemTable& items, ListOrder order, int position, const ItemForm& form) {
  RomStream& rom = image.stream;
  // Without an open image every write would fail and the record would take the
  // 255s that reading a closed stream gives.
  if (!InTable(position) || !rom.IsOpen()) return -1;
  ItemRecord& r = items[static_cast<std::size_t>(position)];

  // Negative numbers are not raised to 0: the writer keeps their low bytes.
  WriteItemCost(r, rom, static_cast<std::uint32_t>(ReadBoundedNumber(form.cost, kCostMax)));
  WriteItemType(r, rom, static_cast<std::uint32_t>(ReadBoundedNumber(form.type, kByteMax)));
  // An effect the choice cannot show stays as stored rather than being replaced by
  // a number nobody chose.
  if (form.effect >= 0 && form.effect < kEffectChoiceCount) {
    WriteItemEffect(r, rom, static_cast<std::uint32_t>(form.effect));
  }
  WriteItemStrength(r, rom, ReadBoundedSigned(form.strength, kStrengthMax));
  WriteItemEpIncrease(r, rom, static_cast<std::uint32_t>(ReadBoundedNumber(form.epIncrease, kByteMax)));
  WriteItemExtraPower(r, rom, ReadBoundedSigned(form.extraPower, kExtraPowerMax));
  WriteItemSpecial(r, rom, static_cast<std::uint32_t>(ReadBoundedNumber(form.specialProperty, kByteMax)));
  WriteItemOwnership(r, rom, OwnershipOf(form));
  WriteItemDescAddress(r, rom, ReadAddress(form.descAddress));
  WriteItemName(r, rom, ReadTextField(form.name));
  rom.Flush();

  // `r` refers to a table slot, not to the item. After the sort that slot may hold another record,
  // so the number is copied out first.
  int index = r.index;
  ApplyItemListOrder(items, order);
  return ItemPositionOfIndex(items, index);
}

}  // namespace tobrel
