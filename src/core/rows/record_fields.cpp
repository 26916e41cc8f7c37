/*
 * Describes the fields of the editable tables as constant specs (key, byte offset, width, kind,
 * value range) and turns records or editor forms into lists of shown texts, one per spec. The two
 * sides are joined only by position: text i of a record belongs to spec i of its table, so the
 * spec arrays and the functions that build the texts must keep the same order. Typed texts are
 * checked against a spec by StrictValueError, which parses strictly through ValueOf or
 * StorableLength. After a write, StoredValueNotes sets typed and stored texts side by side and
 * reports those that stand for different values. Nothing here changes a record.
 */
#include "core/rows/record_fields.h"

#include <array>

#include "core/enemies/enemy_form.h"
#include "core/items/item_form.h"
#include "core/misc/misc_text_form.h"
#include "core/misc/psi_names_form.h"
#include "core/misc/teleports_form.h"
#include "core/rom/game_string.h"
#include "core/text/escaped_text.h"
#include "core/text/field_text.h"

namespace tobrel {
namespace {

constexpr std::int64_t kTextLimit = static_cast<std::int64_t>(kTextFieldLimit);

// The limit is in characters and equals the width unless kTextFieldLimit is smaller, since a
// stored character takes one byte. InFieldMap looks back fewer than 32 bytes for a run that covers
// an offset, so a text field wider than 32 bytes would need that bound raised too.
constexpr FieldSpec Text(std::string_view key, std::uint32_t offset, std::uint32_t width) {
  return {key, offset, width, true, FieldKind::Text, 0, width < kTextLimit ? width : kTextLimit};
}
constexpr FieldSpec Number(std::string_view key, std::uint32_t offset, std::uint32_t width, std::int64_t min,
                           std::int64_t max) {
  return {key, offset, width, false, FieldKind::Number, min, max};
}
// An unsigned number of the whole field, as the editors cap it.
constexpr FieldSpec Unsigned(std::string_view key, std::uint32_t offset, std::uint32_t width) {
  // A width of 2 gives (1 << 16) - 1 = 65535, and a width of 4 gives 4294967295. The shift is done
  // on 64 bits because the latter would overflow a 32-bit int.
  return Number(key, offset, width, 0, (std::int64_t{1} << (8 * width)) - 1);
}
// ValueOf hands addresses to AddressValue, which has its own 32-bit bounds, so min and max here
// describe the range but are not what enforces it.
constexpr FieldSpec Address(std::string_view key, std::uint32_t offset) {
  return {key, offset, 4, false, FieldKind::Address, 0, 0xFFFFFFFF};
}
// Values are entry numbers counted from 0, so 5 entries allow 0 to 4. A field that counts from 1,
// such as the enemy's gender, has to be written out in full.
constexpr FieldSpec Choice(std::string_view key, std::uint32_t offset, std::uint32_t width, std::size_t count) {
  return {key, offset, width, false, FieldKind::Choice, 0, static_cast<std::int64_t>(count) - 1};
}
// Only the byte is recorded, not the bit within it. Several check fields may therefore name the
// same offset, and their runs in the field map overlap.
constexpr FieldSpec Check(std::string_view key, std::uint32_t offset) {
  return {key, offset, 1, false, FieldKind::Check, 0, 1};
}
// The range covers the whole byte. The text "none" is accepted as well, by a separate case in
// ValueOf, and which numbers make sense for the slot's action isn't decided here.
constexpr FieldSpec Argument(std::string_view key, std::uint32_t offset) {
  return {key, offset, 1, false, FieldKind::Argument, 0, 255};
}

// The order is that of the texts EnemyFormFields builds, not that of the bytes: speed at 60 comes
// before offense at 56. Moving, adding or removing a line needs the same change there, or texts
// end up under the wrong key. FieldMap takes the writable bytes from these offsets and widths, so
// a byte that no line covers, such as 86, stays outside the map.
constexpr std::array<FieldSpec, 47> kEnemyFields = {{
    Text("name", 1, 25),
    Unsigned("hp", 33, 2),
    Unsigned("pp", 35, 2),
    Unsigned("experience", 37, 4),
    Unsigned("money", 41, 2),
    Unsigned("speed", 60, 1),
    Unsigned("offense", 56, 2),
    Unsigned("defense", 58, 2),
    Unsigned("status", 89, 1),
    Unsigned("level", 54, 1),
    Unsigned("guts", 61, 1),
    Unsigned("iq", 85, 1),
    Unsigned("movement", 43, 2),
    Choice("item", 88, 1, kItemCount),
    Choice("itemFrequency", 87, 1, kItemFrequencyTexts.size()),
    Check("theFlag", 0),
    Unsigned("palette", 53, 1),
    Unsigned("battleSprite", 28, 2),
    Choice("outsidePicture", 30, 2, kOutsidePictureCount),
    Unsigned("missRate", 68, 1),
    Choice("deathSound", 90, 1, kDeathSoundTexts.size()),
    Choice("type", 27, 1, kEnemyTypeTexts.size()),
    Choice("music", 55, 1, kMusicChoiceCount),
    Choice("action1", 70, 2, kActionChoiceCount),
    Choice("action2", 72, 2, kActionChoiceCount),
    Choice("action3", 74, 2, kActionChoiceCount),
    Choice("action4", 76, 2, kActionChoiceCount),
    Argument("argument1", 80),
    Argument("argument2", 81),
    Argument("argument3", 82),
    Argument("argument4", 83),
    Choice("finalAction", 78, 2, kActionChoiceCount),
    Choice("actionOrder", 69, 1, kActionOrderTexts.size()),
    Unsigned("maxCall", 92, 1),
    Address("startText", 45),
    Address("deathText", 49),
    Unsigned("luck", 62, 1),
    Argument("finalArgument", 84),
    {"gender", 26, 1, false, FieldKind::Choice, 1, static_cast<std::int64_t>(kGenderTexts.size())},
    Unsigned("runFlag", 32, 1),
    Choice("fireVulnerability", 63, 1, kElementVulnerabilityTexts.size()),
    Choice("freezeVulnerability", 64, 1, kElementVulnerabilityTexts.size()),
    Choice("flashVulnerability", 65, 1, kElementVulnerabilityTexts.size()),
    Choice("paralysisVulnerability", 66, 1, kAilmentVulnerabilityTexts.size()),
    Choice("hypnosisVulnerability", 67, 1, kAilmentVulnerabilityTexts.size()),
    Unsigned("row", 91, 1),
    Unsigned("mirrorSuccess", 93, 1),
}};

// The order must match ItemFormFields. The seven check fields at the end share one byte, so a
// change to one of them is a change to the byte that holds the others.
constexpr std::array<FieldSpec, 16> kItemFields = {{
    Text("name", kItemNameField, kItemNameWidth),
    Choice("effect", kItemEffectField, 2, kEffectChoiceCount),
    // The editor caps the cost below the field's own largest value.
    Number("cost", kItemCostField, 2, 0, 65525),
    Unsigned("type", kItemTypeField, 1),
    // Shown signed: what reads back from a byte.
    Number("strength", kItemStrengthField, 1, -128, 127),
    Number("extraPower", kItemExtraPowerField, 1, -128, 127),
    Unsigned("epIncrease", kItemEpIncreaseField, 1),
    Unsigned("specialProperty", kItemSpecialField, 1),
    Address("descAddress", kItemDescAddressField),
    Check("infiniteUse", kItemOwnershipField),
    Check("permanent", kItemOwnershipField),
    Check("chicken", kItemOwnershipField),
    Check("ness", kItemOwnershipField),
    Check("paula", kItemOwnershipField),
    Check("jeff", kItemOwnershipField),
    Check("poo", kItemOwnershipField),
}};

constexpr std::array<FieldSpec, 1> kPsiNameFields = {{Text("name", 0, kPsiNameWidth)}};

constexpr std::array<FieldSpec, 3> kTeleportFields = {{
    Text("name", 0, kTeleportNameWidth),
    Unsigned("x", kTeleportXField, 2),
    Unsigned("y", kTeleportYField, 2),
}};

constexpr std::array<FieldSpec, 2> kPhoneFields = {{
    Text("name", 0, kPhoneNameWidth),
    Address("pointer", kPhonePointerField),
}};

constexpr std::array<FieldSpec, 1> kShortTextFields = {{Text("text", 0, kShortTextWidth)}};
// Same key as the other short texts but with its own width, so the length limit and the mapped
// bytes differ for the last battle menu text.
constexpr std::array<FieldSpec, 1> kLastBattleMenuFields = {{Text("text", 0, kLastBattleMenuWidth)}};

// An item choice becomes a Choice and any other kind a Number. Both are parsed and range-checked
// alike in ValueOf; the range comes from the table's description.
constexpr FieldSpec FromTableField(const TableField& field) {
  return {field.key,  field.offset, field.width, false,
          field.kind == TableFieldKind::ItemChoice ? FieldKind::Choice : FieldKind::Number,
          field.min, field.max};
}

template <std::size_t N>
constexpr std::array<FieldSpec, N> FromTableFields(const std::array<TableField, N>& fields) {
  // The array must be value-initialized before the loop fills it, because a constant expression in
  // older standards may not leave it uninitialized. Order is kept, so spec k is field k of the
  // description.
  std::array<FieldSpec, N> specs{};
  for (std::size_t k = 0; k < N; ++k) specs[k] = FromTableField(fields[k]);
  return specs;
}

constexpr std::array<FieldSpec, kStoreSlots> kStoreFieldSpecs = FromTableFields(kStoreFields);

std::string CheckText(bool checked) { return checked ? "1" : "0"; }

// The number an argument box's selection names: an enemy's index or an item number.
int ArgumentShown(const EnemyTable& enemies, const ItemTable& items, const ArgumentChoice& choice) {
  // A negative value means nothing usable is selected and becomes -1, which ChoiceText prints as
  // "none".
  int value = ArgumentValue(enemies, items, choice.kind, choice.selection);
  if (value < 0) return -1;
  // Enemy arguments are held one higher than the index shown: a value of 5 is shown as 4, and 0
  // becomes -1, shown as "none". Item numbers are shown unchanged.
  return choice.kind == ArgumentKind::ArgEnemy ? value - 1 : value;
}

}  // namespace

// The spans point at arrays that live as long as the program, so callers may keep them.
std::span<const FieldSpec> EnemyFieldSpecs() { return kEnemyFields; }
std::span<const FieldSpec> ItemFieldSpecs() { return kItemFields; }
std::span<const FieldSpec> PsiNameFieldSpecs() { return kPsiNameFields; }
std::span<const FieldSpec> TeleportFieldSpecs() { return kTeleportFields; }
std::span<const FieldSpec> PhoneFieldSpecs() { return kPhoneFields; }
std::span<const FieldSpec> ShortTextFieldSpecs() { return kShortTextFields; }
std::span<const FieldSpec> BattleMenuFieldSpecs(int n) {
  // Chosen by width rather than by entry number, so this follows BattleMenuWidth. A text that was
  // moved elsewhere has a different width, which FieldMap handles itself without asking here.
  if (BattleMenuWidth(n) == kLastBattleMenuWidth) return kLastBattleMenuFields;
  return kShortTextFields;
}

std::span<const FieldSpec> DescribedFieldSpecs(const TableDescription& description) {
  if (description.tableName == kStoreTable.tableName) return kStoreFieldSpecs;
  // A table other than the stores gets no specs, so code that loops over them does nothing for it.
  return {};
}

std::vector<std::string> FieldKeys(std::span<const FieldSpec> specs) {
  std::vector<std::string> keys;
  for (const FieldSpec& spec : specs) keys.emplace_back(spec.key);
  return keys;
}

std::string ChoiceText(int value) { return value < 0 ? "none" : std::to_string(value); }

std::vector<std::string> EnemyFormFields(const EnemyTable& enemies, const ItemTable& items, const EnemyForm& f) {
  // The form holds a position in the item list, while the shown number is that item's index. The
  // bounds check comes before the lookup because the form may hold no selection; -1 then ends up
  // as "none".
  int item = f.item >= 0 && f.item < kItemCount ? items[static_cast<std::size_t>(f.item)].index : -1;
  // These 23 texts line up with the specs from "name" to "music"; the pushes below continue in
  // spec order.
  std::vector<std::string> shown = {
      EscapeText(f.name), EscapeText(f.hp), EscapeText(f.pp), EscapeText(f.experience),
      EscapeText(f.money), EscapeText(f.speed), EscapeText(f.offense), EscapeText(f.defense),
      EscapeText(f.status), EscapeText(f.level), EscapeText(f.guts), EscapeText(f.iq),
      EscapeText(f.movement), ChoiceText(item), ChoiceText(f.itemFrequency),
      CheckText(f.theFlag), EscapeText(f.palette), EscapeText(f.battleSprite),
      ChoiceText(f.outsidePicture), EscapeText(f.missRate), ChoiceText(f.deathSound),
      ChoiceText(f.type), ChoiceText(f.music)};
  // All actions come first and then all arguments, not in pairs, as in the specs. The specs allow
  // for four of each.
  for (int action : f.actions) shown.push_back(ChoiceText(action));
  for (const ArgumentChoice& argument : f.arguments)
    shown.push_back(ChoiceText(ArgumentShown(enemies, items, argument)));
  shown.push_back(ChoiceText(f.finalAction));
  shown.push_back(ChoiceText(f.actionOrder));
  shown.push_back(EscapeText(f.maxCall));
  shown.push_back(EscapeText(f.startText));
  shown.push_back(EscapeText(f.deathText));
  shown.push_back(EscapeText(f.luck));
  shown.push_back(ChoiceText(ArgumentShown(enemies, items, f.finalArgument)));
  // The selection counts from 0 but the gender spec starts at 1, so selection 0 is shown as 1. No
  // selection must stay -1, or it would become 0 instead of "none".
  shown.push_back(ChoiceText(f.gender < 0 ? -1 : f.gender + 1));
  shown.push_back(EscapeText(f.runFlag));
  for (int vulnerability : {f.fireVulnerability, f.freezeVulnerability, f.flashVulnerability,
                            f.paralysisVulnerability, f.hypnosisVulnerability}) {
    shown.push_back(ChoiceText(vulnerability));
  }
  shown.push_back(EscapeText(f.row));
  shown.push_back(EscapeText(f.mirrorSuccess));
  return shown;
}

// Goes through the same function as a typed form, so what was typed and what is stored are
// formatted alike and can be compared text by text.
std::vector<std::string> ShownEnemyFields(const EnemyTable& enemies, const ItemTable& items, int position) {
  return EnemyFormFields(enemies, items, ShowEnemy(enemies, items, position));
}

std::vector<std::string> ItemFormFields(const ItemForm& f) {
  return {EscapeText(f.name),        ChoiceText(f.effect),         EscapeText(f.cost),
          EscapeText(f.type),        EscapeText(f.strength),       EscapeText(f.extraPower),
          EscapeText(f.epIncrease),  EscapeText(f.specialProperty), EscapeText(f.descAddress),
          CheckText(f.infiniteUse),  CheckText(f.permanent),       CheckText(f.chicken),
          CheckText(f.ness),         CheckText(f.paula),           CheckText(f.jeff),
          CheckText(f.poo)};
}

std::vector<std::string> ShownItemFields(const ItemTable& items, int position) {
  return ItemFormFields(ShowItem(items, position));
}

std::vector<std::string> ShownPsiNameFields(const PsiNameTable& names, int n) {
  // Builds the form for the whole list and picks one name. The index isn't checked here, and a
  // negative one would turn into a huge number in the cast, so the caller must pass a valid entry.
  return {EscapeText(ShowPsiNames(names).names[static_cast<std::size_t>(n)])};
}

std::vector<std::string> ShownTeleportFields(const TeleportTable& teleports, int n) {
  const TeleportsForm::Row row = ShowTeleports(teleports).rows[static_cast<std::size_t>(n)];
  return {EscapeText(row.name), EscapeText(row.x), EscapeText(row.y)};
}

// The misc text editor shows one entry of each of its three lists at once.
std::vector<std::string> ShownPhoneFields(const PhoneList& phones, int n) {
  // Only the phone part of the form is read, so the other two lists are passed as default tables
  // with -1 as their entry. The two functions below do the same for their own list.
  MiscTextForm form = ShowMiscText(phones, AilmentNames{}, BattleMenuTexts{}, n, -1, -1);
  return {EscapeText(form.phoneName), EscapeText(form.pointer)};
}

std::vector<std::string> ShownAilmentFields(const AilmentNames& names, int n) {
  return {EscapeText(ShowMiscText(PhoneList{}, names, BattleMenuTexts{}, -1, n, -1).ailmentName)};
}

std::vector<std::string> ShownBattleMenuFields(const BattleMenuTexts& texts, int n) {
  return {EscapeText(ShowMiscText(PhoneList{}, AilmentNames{}, texts, -1, -1, n).battleMenuText)};
}

std::vector<std::string> ShownDescribedFields(const DescribedTable& table, int index) {
  // Passed on without EscapeText, since the specs made from a description are numbers and item
  // choices, not game text.
  return ShowDescribedRecord(table, index).fields;
}

namespace {

// A whole number as plain decimal digits, "-" allowed before them; nothing for any
// other text, or one beyond 64 bits.
std::optional<std::int64_t> PlainWholeNumber(std::string_view text) {
  bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  // A lone "-" is empty by now and is refused. Eighteen digits stay below 10^18, so the sum in the
  // loop can't overflow 64 bits; longer texts are refused even when they are only leading zeros.
  if (text.empty() || text.size() > 18) return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return negative ? -value : value;
}

// "$" and one to eight hexadecimal digits, or a plain whole number in 32 bits.
std::optional<std::int64_t> AddressValue(std::string_view text) {
  if (text.empty() || text.front() != '$') {
    std::optional<std::int64_t> value = PlainWholeNumber(text);
    if (!value || *value < 0 || *value > 0xFFFFFFFF) return std::nullopt;
    return value;
  }
  text.remove_prefix(1);
  // Eight digits reach at most 0xFFFFFFFF, so this length check is also the range check. "$1F"
  // gives 1 * 16 + 15 = 31.
  if (text.empty() || text.size() > 8) return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (digit < 0) return std::nullopt;
    value = value * 16 + digit;
  }
  return value;
}

// The value a field's text stands for, when it is one of the field's values.
std::optional<std::int64_t> ValueOf(const FieldSpec& spec, std::string_view text) {
  switch (spec.kind) {
    case FieldKind::Text:
      return std::nullopt;
    case FieldKind::Address:
      return AddressValue(text);
    case FieldKind::Argument:
      // Returned before the range check, which would refuse -1. The typed text "-1" does go
      // through that check and fails, so "none" is the only text that yields -1.
      if (text == "none") return -1;
      [[fallthrough]];
    default: {
      std::optional<std::int64_t> value = PlainWholeNumber(text);
      // Here "none" is refused for a Choice, although ChoiceText can print it for a record without
      // a valid selection.
      if (!value || *value < spec.min || *value > spec.max) return std::nullopt;
      return value;
    }
  }
}

// The characters of a UTF-8 text, or nothing when one of them has no game byte: past
// U+00FF, U+0000, or U+00D0, whose game byte would be the 0 that ends a text.
std::optional<std::size_t> StorableLength(std::string_view utf8) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < utf8.size(); ++characters) {
    auto byte = static_cast<unsigned char>(utf8[i]);
    std::uint32_t code = byte;
    if (byte >= 0x80) {
      // Accepts only a two-byte sequence: a stray continuation byte or the lead of a longer
      // sequence fails the first test. The length is tested before the next byte is read, so a
      // text cut off in mid-character is refused.
      if ((byte & 0xE0) != 0xC0 || i + 1 >= utf8.size() || (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) != 0x80) {
        return std::nullopt;
      }
      // For the bytes C3 A9 this is (3 << 6) | 0x29 = 0xE9. A result below 0x80 is an overlong
      // form of a character that has a one-byte spelling, and is refused.
      code = ((byte & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
      if (code < 0x80) return std::nullopt;
      i += 2;
    } else {
      ++i;
    }
    // The test against 0xFF must come before the cast to char: U+0141 would otherwise be cut down
    // to 0x41 and pass as "A".
    if (code == 0 || code > 0xFF || EncodeGameChar(static_cast<char>(code)) == 0) return std::nullopt;
  }
  return characters;
}

// Unescaping first keeps a text that is already escaped from being escaped twice in the message.
std::string Quoted(std::string_view text) { return "\"" + EscapeText(UnescapeText(text)) + "\""; }

}  // namespace

std::optional<std::string> StrictValueError(const FieldSpec& spec, std::string_view text) {
  switch (spec.kind) {
    case FieldKind::Text: {
      const std::string utf8 = UnescapeText(text);
      std::optional<std::size_t> length = StorableLength(utf8);
      // Tests whether there is a length, not whether it is 0, so an empty text is accepted. The
      // count is in characters after unescaping: an accented letter of two UTF-8 bytes counts
      // once.
      if (!length) return Quoted(text) + " has a character the game text can't store";
      if (static_cast<std::int64_t>(*length) > spec.max) {
        return Quoted(text) + " has " + std::to_string(*length) + " characters; the field holds at most " +
               std::to_string(spec.max);
      }
      return std::nullopt;
    }
    case FieldKind::Address:
      // Again a test for presence: address 0 is a value and passes.
      if (ValueOf(spec, text)) return std::nullopt;
      return Quoted(text) + " is not an address: \"$\" and up to 8 hexadecimal digits, or a whole number from 0 to " +
             "4294967295";
    case FieldKind::Argument:
      if (ValueOf(spec, text)) return std::nullopt;
      return Quoted(text) + " is not an enemy index, an item number or none";
    default:
      if (ValueOf(spec, text)) return std::nullopt;
      return Quoted(text) + " is not a whole number from " + std::to_string(spec.min) + " to " +
             std::to_string(spec.max);
  }
}

bool SameFieldValue(const FieldSpec& spec, std::string_view a, std::string_view b) {
  if (spec.kind == FieldKind::Text) return UnescapeText(a) == UnescapeText(b);
  std::optional<std::int64_t> first = ValueOf(spec, a);
  std::optional<std::int64_t> second = ValueOf(spec, b);
  // Compared as numbers only when both texts parse, so "$10" equals "16" in an address field.
  // Otherwise the raw texts decide, which lets "none" equal "none" in a choice field.
  if (first && second) return *first == *second;
  return a == b;
}

std::vector<StoredValueNote> StoredValueNotes(std::span<const FieldSpec> specs, const std::vector<std::string>& typed,
                                              const std::vector<std::string>& stored) {
  std::vector<StoredValueNote> notes;
  // Stops at the shortest of the three lists, so a missing text ends the comparison without a
  // note. Entry i must belong to the same field in all three.
  for (std::size_t i = 0; i < specs.size() && i < typed.size() && i < stored.size(); ++i) {
    if (!SameFieldValue(specs[i], typed[i], stored[i])) {
      notes.push_back({std::string(specs[i].key), typed[i], stored[i], specs[i].kind == FieldKind::Text});
    }
  }
  return notes;
}

std::string StoredValueText(const StoredValueNote& note, std::string_view name) {
  // The typed text is always quoted, since it may be anything; the stored one is quoted only for
  // game text, so a stored number stands bare.
  return std::string(name.empty() ? std::string_view(note.key) : name) + " \"" + note.typed + "\" was stored as " +
         (note.text ? "\"" + note.stored + "\"" : note.stored);
}

}  // namespace tobrel
