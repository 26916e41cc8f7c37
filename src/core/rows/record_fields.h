#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/enemies/enemy_form.h"
#include "core/enemies/enemy_table.h"
#include "core/items/item_form.h"
#include "core/items/item_table.h"
#include "core/misc/misc_text.h"
#include "core/misc/psi_names.h"
#include "core/misc/teleports.h"
#include "core/stores/store_form.h"
#include "core/stores/store_table.h"

namespace tobrel {

// What a field's text stands for.
enum class FieldKind {
  Text,      // game text, at most `max` characters
  Number,    // a whole number from `min` to `max`
  Address,   // "$" and hexadecimal digits, or a whole number, 32 bits
  Choice,    // the number of an entry, from `min` to `max`
  Check,     // 0 or 1
  Argument,  // an enemy index, an item number or "none", as the slot's action takes
};

// One field of a record as the command line, the change report and the exports name
// it: its key, the bytes of the entry that hold it, whether it is game text (shown in
// double quotes in a report), and which texts it stores as they are written.
struct FieldSpec {
  std::string_view key;
  std::uint32_t offset;  // from the start of the entry
  std::uint32_t width;   // bytes; check fields share the byte of their bits
  bool gameText;
  FieldKind kind;
  std::int64_t min;
  std::int64_t max;
};

// The fields of each table, in the order their editor shows them.
std::span<const FieldSpec> EnemyFieldSpecs();
std::span<const FieldSpec> ItemFieldSpecs();
std::span<const FieldSpec> PsiNameFieldSpecs();  // one field, "name"
std::span<const FieldSpec> TeleportFieldSpecs();
std::span<const FieldSpec> PhoneFieldSpecs();
std::span<const FieldSpec> ShortTextFieldSpecs();  // ailment names and battle menu: "text"
// Battle menu text `n`: "text", 12 bytes wide for the last one.
std::span<const FieldSpec> BattleMenuFieldSpecs(int n);

// The fields of a table described as data (the stores), made from its description: a
// number is a Number, an item choice a Choice of item numbers.
std::span<const FieldSpec> DescribedFieldSpecs(const TableDescription& description);

std::vector<std::string> FieldKeys(std::span<const FieldSpec> specs);

// The shown text of every field of one record, in the order of its specs: what the
// editor's widget shows (a choice as the number it stands for, "none" for no
// selection; a check as 0 or 1), escaped as EscapeText does.
std::vector<std::string> ShownEnemyFields(const EnemyTable& enemies, const ItemTable& items,
                                          int position);
std::vector<std::string> ShownItemFields(const ItemTable& items, int position);
std::vector<std::string> ShownPsiNameFields(const PsiNameTable& names, int n);
std::vector<std::string> ShownTeleportFields(const TeleportTable& teleports, int n);
std::vector<std::string> ShownPhoneFields(const PhoneList& phones, int n);
std::vector<std::string> ShownAilmentFields(const AilmentNames& names, int n);
std::vector<std::string> ShownBattleMenuFields(const BattleMenuTexts& texts, int n);
// Record `index` of a described table: each field's number.
std::vector<std::string> ShownDescribedFields(const DescribedTable& table, int index);

// The text of a choice's value: the number, or "none" for no selection.
std::string ChoiceText(int value);

// Whether `text` (as `show` prints it, escapes read back) is a value the field stores
// exactly as written: nothing when it is; otherwise what is wrong, for a message such
// as `line 5, column hp: "1,000" is not a whole number from 0 to 65535`. Spreadsheet
// habits ("1,000", "1e3", "0x10", " 5") are refused, not read as something else. An
// argument's range depends on the slot's action; the setters check it.
std::optional<std::string> StrictValueError(const FieldSpec& spec, std::string_view text);

// Whether two texts of a field stand for one stored value ("051" and "51", "$c7a1b2" and
// "$C7A1B2"); a text that is not a value of the field equals only itself.
bool SameFieldValue(const FieldSpec& spec, std::string_view a, std::string_view b);

// A field whose stored value is not what was typed into it.
struct StoredValueNote {
  std::string key;
  std::string typed;   // as typed, escaped as `show` prints it
  std::string stored;  // as shown now
  bool text = false;   // game text, shown in quotes
};
// The fields of `specs` whose typed text and stored text stand for different values, in
// the order of `specs`. `typed` and `stored` hold one text per field, as the Shown...Fields
// functions give them (a field nobody typed into has its stored text in `typed`).
std::vector<StoredValueNote> StoredValueNotes(std::span<const FieldSpec> specs,
                                              const std::vector<std::string>& typed,
                                              const std::vector<std::string>& stored);
// `hp "70000" was stored as 65535`, with `name` in place of the key when given.
std::string StoredValueText(const StoredValueNote& note, std::string_view name = {});

// The texts of an editor form's fields as ShownEnemyFields and ShownItemFields give a
// record's: what was typed, to set beside what was stored.
std::vector<std::string> EnemyFormFields(const EnemyTable& enemies, const ItemTable& items, const EnemyForm& form);
std::vector<std::string> ItemFormFields(const ItemForm& form);

}  // namespace tobrel
