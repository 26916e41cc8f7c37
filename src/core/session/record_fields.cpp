/*
 * Describes each editable record twice: as a table of keys with byte ranges, and as a list of the
 * texts its editor shows. The two are matched by position alone, so text i belongs to spec i, and
 * nothing here checks that they agree. A field added, removed or moved in one must change in the
 * other at the same place. The texts come from the same form builders the editors' data passes
 * through, then get escaped or turned into numbers.
 */
#include "core/session/record_fields.h"

#include <array>

#include "core/enemies/enemy_form.h"
#include "core/items/item_form.h"
#include "core/misc/misc_text_form.h"
#include "core/misc/psi_names_form.h"
#include "core/misc/teleports_form.h"
#include "core/text/escaped_text.h"

namespace tobrel {
namespace {

// The order is the editor's, not that of the bytes: speed at 60 comes before offense at 56. The
// array size must match the number of rows, since a row too few would compile and leave a last
// field with an empty key.
constexpr std::array<FieldSpec, 36> kEnemyFields = {{
    {"name", 1, 25, true},
    {"hp", 33, 2, false},
    {"pp", 35, 2, false},
    {"experience", 37, 4, false},
    {"money", 41, 2, false},
    {"speed", 60, 1, false},
    {"offense", 56, 1, false},
    {"defense", 58, 1, false},
    {"status", 89, 1, false},
    {"level", 54, 1, false},
    {"guts", 61, 1, false},
    {"iq", 62, 1, false},
    {"movement", 43, 1, false},
    {"item", 88, 1, false},
    {"itemFrequency", 87, 1, false},
    {"theFlag", 0, 1, false},
    {"palette", 53, 1, false},
    {"battleSprite", 28, 1, false},
    {"outsidePicture", 30, 2, false},
    {"missRate", 68, 1, false},
    {"deathSound", 90, 1, false},
    {"type", 27, 1, false},
    {"music", 55, 1, false},
    {"action1", 70, 2, false},
    {"action2", 72, 2, false},
    {"action3", 74, 2, false},
    {"action4", 76, 2, false},
    {"argument1", 80, 1, false},
    {"argument2", 81, 1, false},
    {"argument3", 82, 1, false},
    {"argument4", 83, 1, false},
    {"finalAction", 78, 2, false},
    {"actionOrder", 69, 1, false},
    {"maxCall", 92, 1, false},
    {"startText", 45, 4, false},
    {"deathText", 49, 4, false},
}};

// The last seven fields are single checks with the same offset and width. The spec alone can't
// tell them apart, so a difference in that byte doesn't say which check changed; the shown texts
// do.
constexpr std::array<FieldSpec, 16> kItemFields = {{
    {"name", kItemNameField, kItemNameWidth, true},
    {"effect", kItemEffectField, 2, false},
    {"cost", kItemCostField, 2, false},
    {"type", kItemTypeField, 1, false},
    {"strength", kItemStrengthField, 1, false},
    {"extraPower", kItemExtraPowerField, 1, false},
    {"epIncrease", kItemEpIncreaseField, 1, false},
    {"specialProperty", kItemSpecialField, 1, false},
    {"descAddress", kItemDescAddressField, 4, false},
    {"infiniteUse", kItemOwnershipField, 1, false},
    {"permanent", kItemOwnershipField, 1, false},
    {"chicken", kItemOwnershipField, 1, false},
    {"ness", kItemOwnershipField, 1, false},
    {"paula", kItemOwnershipField, 1, false},
    {"jeff", kItemOwnershipField, 1, false},
    {"poo", kItemOwnershipField, 1, false},
}};

// The three opening braces are the std::array, the plain array inside it and the one FieldSpec.
constexpr std::array<FieldSpec, 1> kPsiNameFields = {{{"name", 0, kPsiNameWidth, true}}};

constexpr std::array<FieldSpec, 3> kTeleportFields = {{
    {"name", 0, kTeleportNameWidth, true},
    {"x", kTeleportXField, 2, false},
    {"y", kTeleportYField, 2, false},
}};

constexpr std::array<FieldSpec, 2> kPhoneFields = {{
    {"name", 0, kPhoneNameWidth, true},
    {"pointer", kPhonePointerField, 4, false},
}};

constexpr std::array<FieldSpec, 1> kShortTextFields = {{{"text", 0, kShortTextWidth, true}}};

std::string CheckText(bool checked) { return checked ? "1" : "0"; }

// The number an argument box's selection names: an enemy's index or an item number.
int ArgumentShown(const EnemyTable& enemies, const ItemTable& items, const ArgumentChoice& choice) {
  // The selection is a place in a list, so both tables are needed to turn it into the value it
  // stands for.
  int value = ArgumentValue(enemies, items, choice.kind, choice.selection);
  // This must come before the subtraction; ChoiceText turns the -1 into "none".
  if (value < 0) return -1;
  // An enemy's value is one above its index, so 8 is shown as 7, while 0 becomes -1 and reads
  // "none". An item's value is shown as it is.
  return choice.kind == ArgumentKind::ArgEnemy ? value - 1 : value;
}

}  // namespace

// These spans view arrays that live as long as the program, so callers may keep them.
std::span<const FieldSpec> EnemyFieldSpecs() { return kEnemyFields; }
std::span<const FieldSpec> ItemFieldSpecs() { return kItemFields; }
std::span<const FieldSpec> PsiNameFieldSpecs() { return kPsiNameFields; }
std::span<const FieldSpec> TeleportFieldSpecs() { return kTeleportFields; }
std::span<const FieldSpec> PhoneFieldSpecs() { return kPhoneFields; }
std::span<const FieldSpec> ShortTextFieldSpecs() { return kShortTextFields; }

std::vector<std::string> FieldKeys(std::span<const FieldSpec> specs) {
  std::vector<std::string> keys;
  // The key is a string_view, which converts to a string only explicitly; emplace_back does that
  // and makes a copy.
  for (const FieldSpec& spec : specs) keys.emplace_back(spec.key);
  return keys;
}

// Zero is a real choice and gives "0"; only negative values mean no selection.
std::string ChoiceText(int value) { return value < 0 ? "none" : std::to_string(value); }

std::vector<std::string> ShownEnemyFields(const EnemyTable& enemies, const ItemTable& items,
                                          int position) {
  EnemyForm f = ShowEnemy(enemies, items, position);
  // The form's item is a position in the item table, which is kept in list order, so the item's
  // own index is looked up. If position 3 holds the item with index 120, the text is "120". The
  // range test comes first because -1 cast to size_t would be a huge subscript.
  int item = f.item >= 0 && f.item < kItemCount ? items[static_cast<std::size_t>(f.item)].index : -1;
  std::vector<std::string> shown = {
      EscapeText(f.name), EscapeText(f.hp), EscapeText(f.pp), EscapeText(f.experience),
      EscapeText(f.money), EscapeText(f.speed), EscapeText(f.offense), EscapeText(f.defense),
      EscapeText(f.status), EscapeText(f.level), EscapeText(f.guts), EscapeText(f.iq),
      EscapeText(f.movement), ChoiceText(item), ChoiceText(f.itemFrequency),
      CheckText(f.theFlag), EscapeText(f.palette), EscapeText(f.battleSprite),
      ChoiceText(f.outsidePicture), EscapeText(f.missRate), ChoiceText(f.deathSound),
      ChoiceText(f.type), ChoiceText(f.music)};
  // From here the order follows the last rows of kEnemyFields: all actions first, then all
  // arguments, not action and argument in pairs.
  for (int action : f.actions) shown.push_back(ChoiceText(action));
  for (const ArgumentChoice& argument : f.arguments)
    shown.push_back(ChoiceText(ArgumentShown(enemies, items, argument)));
  shown.push_back(ChoiceText(f.finalAction));
  shown.push_back(ChoiceText(f.actionOrder));
  shown.push_back(EscapeText(f.maxCall));
  shown.push_back(EscapeText(f.startText));
  shown.push_back(EscapeText(f.deathText));
  return shown;
}

// Each check gets its own "0" or "1" here although the seven share one byte. The effect is the one
// choice among these fields, so it alone can read "none".
std::vector<std::string> ShownItemFields(const ItemTable& items, int position) {
  ItemForm f = ShowItem(items, position);
  return {EscapeText(f.name),        ChoiceText(f.effect),         EscapeText(f.cost),
          EscapeText(f.type),        EscapeText(f.strength),       EscapeText(f.extraPower),
          EscapeText(f.epIncrease),  EscapeText(f.specialProperty), EscapeText(f.descAddress),
          CheckText(f.infiniteUse),  CheckText(f.permanent),       CheckText(f.chicken),
          CheckText(f.ness),         CheckText(f.paula),           CheckText(f.jeff),
          CheckText(f.poo)};
}

// The form is built for the whole table and one name is taken from it; `n` is not range-checked
// here.
std::vector<std::string> ShownPsiNameFields(const PsiNameTable& names, int n) {
  return {EscapeText(ShowPsiNames(names).names[static_cast<std::size_t>(n)])};
}

std::vector<std::string> ShownTeleportFields(const TeleportTable& teleports, int n) {
  // The row is copied, so the next line doesn't depend on how long the form lives. `n` must be a
  // valid row.
  const TeleportsForm::Row row = ShowTeleports(teleports).rows[static_cast<std::size_t>(n)];
  return {EscapeText(row.name), EscapeText(row.x), EscapeText(row.y)};
}

// The misc text editor shows one entry of each of its three lists at once.
std::vector<std::string> ShownPhoneFields(const PhoneList& phones, int n) {
  // The other two lists are passed empty with -1 as their selection, so only the phone part of the
  // form is meaningful.
  MiscTextForm form = ShowMiscText(phones, AilmentNames{}, BattleMenuTexts{}, n, -1, -1);
  return {EscapeText(form.phoneName), EscapeText(form.pointer)};
}

std::vector<std::string> ShownAilmentFields(const AilmentNames& names, int n) {
  // Here the ailment list is the real one, and `n` goes into the second selection to match it.
  return {EscapeText(ShowMiscText(PhoneList{}, names, BattleMenuTexts{}, -1, n, -1).ailmentName)};
}

std::vector<std::string> ShownBattleMenuFields(const BattleMenuTexts& texts, int n) {
  return {EscapeText(ShowMiscText(PhoneList{}, AilmentNames{}, texts, -1, -1, n).battleMenuText)};
}

}  // namespace tobrel
