#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/enemies/enemy_form.h"
#include "core/items/item_form.h"
#include "core/misc/misc_text_form.h"
#include "core/misc/teleports_form.h"
#include "core/stores/store_form.h"

namespace tobrel {

// A value a field can't take, named in the message ("hp must be a number from ..."),
// with the field's key and the fault alone (`"999" is not a whole number from 0 to 318`).
class FieldValueError : public std::runtime_error {
 public:
  FieldValueError(std::string key, std::string problem, const std::string& message)
      : std::runtime_error(message), m_key(std::move(key)), m_problem(std::move(problem)) {}
  const std::string& Key() const { return m_key; }
  const std::string& Problem() const { return m_problem; }

 private:
  std::string m_key;
  std::string m_problem;
};

// KEY and TEXT pairs as the command line and spreadsheet files give them: the keys of
// the record field listing, the texts as `show` prints them (escapes read back).
using FieldAssignments = std::vector<std::pair<std::string, std::string>>;

// A whole decimal number in [min, max]; anything else is a FieldValueError for `key`,
// its message naming `what` (the key when empty).
std::int64_t ParseFieldNumber(std::string_view text, std::int64_t min, std::int64_t max, std::string_view key,
                              std::string_view what = {});

// Each puts the assigned texts into an editor form as if typed into its widgets: a
// choice takes the number it stands for, a check 0 or 1, an action fills its argument
// box anew, an argument takes an enemy index, an item number or "none". Keys not of
// the table are ignored (callers check them against the field listing first).
void SetEnemyFormFields(const EnemyTable& enemies, const ItemTable& items, int position,
                        const FieldAssignments& assignments, EnemyForm& form);
void SetItemFormFields(const ItemTable& items, const FieldAssignments& assignments, ItemForm& form);
void SetTeleportFormFields(const FieldAssignments& assignments, TeleportsForm::Row& row);
// The selected entry of the phone list, the ailment names or the battle menu.
void SetPhoneFormFields(const FieldAssignments& assignments, MiscTextForm& form);
void SetAilmentFormFields(const FieldAssignments& assignments, MiscTextForm& form);
void SetBattleMenuFormFields(const FieldAssignments& assignments, MiscTextForm& form);
// A described table's record (a store): each field takes a whole number from its
// description's min to max (an item choice: an item number, 0 for an empty slot).
void SetDescribedFormFields(const TableDescription& description, const FieldAssignments& assignments,
                            DescribedForm& form);

}  // namespace tobrel
