/*
 * Turns pairs of field key and text into changes to in-memory editor forms; the enemy and item
 * tables are only read here. Enemy and item forms go through lists of FormField entries, each
 * joining a key to a setter, which SetFields runs in two passes so that an argument is set after
 * the action that decides its list. The smaller forms compare keys directly, and described records
 * look their keys up in a TableDescription. Numbers go through ParseFieldNumber, whose
 * FieldValueError leaves the fields already set in place, so a form is fit for use only when its
 * setter returns normally.
 */
#include "core/rows/record_setters.h"

#include <charconv>
#include <functional>

#include "core/enemies/enemy_list_order.h"
#include "core/items/item_list_order.h"
#include "core/text/escaped_text.h"

namespace tobrel {
namespace {

// What a setter may look at besides the form: the tables the choices list, and the
// list position of the enemy being set (its stored arguments fill a new action's box).
struct SetterContext {
  // Null while item fields are set, so a setter in ItemFields must not read it.
  const EnemyTable* enemies = nullptr;
  const ItemTable* items = nullptr;
  int position = -1;
};

// One field of an editor form under its key. Fields marked late are set after the
// others: an argument box's list depends on the action chosen in the same assignment.
template <typename Form>
struct FormField {
  std::string key;
  // The context arrives with each call and is not captured, because the field lists are static and
  // are used again for later calls with other tables.
  std::function<void(const SetterContext&, Form&, const std::string&)> set;
  bool late = false;
};

// Unescapes the text and stores it without any number check, even for a field such as "hp".
// Callers that need a number there have to test the text themselves, as CheckRows does with
// StrictValueError.
template <typename Form>
FormField<Form> TextField(std::string key, std::string Form::*member) {
  return {key, [member](const SetterContext&, Form& form, const std::string& value) {
            form.*member = UnescapeText(value);
          }};
}

// "0" clears the box and "1" ticks it; "2" or "true" raises FieldValueError. The key is copied
// into both the entry and the lambda: the entry's copy is made first, so moving it there would
// leave the lambda with an emptied key for its messages.
template <typename Form>
FormField<Form> CheckField(std::string key, bool Form::*member) {
  return {key, [member, key](const SetterContext&, Form& form, const std::string& value) {
            form.*member = ParseFieldNumber(value, 0, 1, key) == 1;
          }};
}

// A choice whose position is the value it stands for.
int ParseChoice(const std::string& value, int count, const std::string& key, const std::string& what = {}) {
  // The range check comes before the cast, so the result fits an int and is a usable position: a
  // count of 3 takes 0, 1 and 2.
  return static_cast<int>(ParseFieldNumber(value, 0, count - 1, key, what));
}

// For lists whose order is the order of the stored values. Lists sorted for display, such as the
// items, need ItemPositionOfIndex instead.
template <typename Form>
FormField<Form> ValueChoiceField(std::string key, int Form::*member, int count) {
  return {key, [member, count, key](const SetterContext&, Form& form, const std::string& value) {
            form.*member = ParseChoice(value, count, key);
          }};
}

// Keys count from 1 while slots count from 0: Numbered("action", 0) gives "action1".
std::string Numbered(const char* stem, int slot) { return stem + std::to_string(slot + 1); }

// An argument box under `key`, set after the action that decides its list.
template <typename Box>
FormField<EnemyForm> ArgumentField(std::string key, Box box) {
  // `box` picks the ArgumentChoice out of whichever form is passed in, so one entry works for any
  // form and nothing here points at a particular one.
  return {key,
          [box, key](const SetterContext& c, EnemyForm& form, const std::string& value) {
            // Has to be a reference: the selection is written into the form through it. Its kind
            // was decided earlier, by the form as shown or by an action set in the first pass.
            ArgumentChoice& choice = box(form);
            // "none" is the stored 0: the enemy list's "(none)", item 0's number.
            const bool none = value == "none";
            if (choice.kind == ArgumentKind::ArgEnemy) {
              // The list lookup takes the stored argument, which is the enemy index plus one.
              // Index 5 is looked up as 6, and "none" becomes -1 and so 0, which keeps enemy 0
              // apart from no enemy.
              int index = none ? -1 : ParseChoice(value, kEnemyCount, key, key + " (an enemy index)");
              choice.selection =
                  ArgumentPosition(*c.enemies, *c.items, choice.kind, static_cast<std::uint32_t>(index + 1));
            } else if (choice.kind == ArgumentKind::ArgItem) {
              // For items "none" and "0" select the same entry, unlike for enemies, where "0" is a
              // real enemy.
              choice.selection = ItemPositionOfIndex(
                  *c.items, none ? 0 : ParseChoice(value, kItemCount, key, key + " (an item number)"));
            } else {
              // Reached for "none" as well: an action without an argument refuses whatever text is
              // given.
              throw FieldValueError(key, "the action in this slot takes no argument",
                                    key + ": the action in this slot takes no argument");
            }
          },
          true};
}

// Builds the setters for the enemy form. Their order here doesn't decide the order of setting:
// that follows the assignments, and the late mark.
std::vector<FormField<EnemyForm>> EnemyFields() {
  using F = EnemyForm;
  std::vector<FormField<F>> fields = {
      TextField<F>("name", &F::name),
      TextField<F>("hp", &F::hp),
      TextField<F>("pp", &F::pp),
      TextField<F>("experience", &F::experience),
      TextField<F>("money", &F::money),
      TextField<F>("speed", &F::speed),
      TextField<F>("offense", &F::offense),
      TextField<F>("defense", &F::defense),
      TextField<F>("status", &F::status),
      TextField<F>("level", &F::level),
      TextField<F>("guts", &F::guts),
      TextField<F>("iq", &F::iq),
      TextField<F>("movement", &F::movement),
      {"item",
       [](const SetterContext& c, F& form, const std::string& value) {
         // The form holds a position in the item list, not the item's number, so the number is
         // range checked and then looked up in the table.
         form.item = ItemPositionOfIndex(*c.items, ParseChoice(value, kItemCount, "item"));
       }},
      ValueChoiceField<F>("itemFrequency", &F::itemFrequency, static_cast<int>(kItemFrequencyTexts.size())),
      CheckField<F>("theFlag", &F::theFlag),
      TextField<F>("palette", &F::palette),
      TextField<F>("battleSprite", &F::battleSprite),
      ValueChoiceField<F>("outsidePicture", &F::outsidePicture, kOutsidePictureCount),
      TextField<F>("missRate", &F::missRate),
      ValueChoiceField<F>("deathSound", &F::deathSound, static_cast<int>(kDeathSoundTexts.size())),
      ValueChoiceField<F>("type", &F::type, static_cast<int>(kEnemyTypeTexts.size())),
      ValueChoiceField<F>("music", &F::music, kMusicChoiceCount),
  };
  for (int s = 0; s < 4; ++s) {
    auto slot = static_cast<std::size_t>(s);
    std::string key = Numbered("action", s);
    // Slot and key are captured by value because the setter runs long after this loop's variables
    // are gone.
    fields.push_back({key, [slot, s, key](const SetterContext& c, F& form, const std::string& value) {
                        int action = ParseChoice(value, kActionChoiceCount, key);
                        // As picking the action in its box: the argument box is filled anew for it.
                        form.actions[slot] = action;
                        // This replaces the whole argument choice, both its kind and its
                        // selection. An argument set before this point would be lost, which is why
                        // the argument fields are late.
                        form.arguments[slot] = ArgumentChoiceForAction(*c.enemies, *c.items, c.position, s,
                                                                       static_cast<std::uint32_t>(action));
                      }});
  }
  for (int s = 0; s < 4; ++s) {
    auto slot = static_cast<std::size_t>(s);
    fields.push_back(ArgumentField(Numbered("argument", s),
                                   [slot](F& form) -> ArgumentChoice& { return form.arguments[slot]; }));
  }
  // Works like the four numbered actions, but its argument has its own member and is asked for
  // with kFinalArgumentSlot.
  fields.push_back({"finalAction", [](const SetterContext& c, F& form, const std::string& value) {
                      int action = ParseChoice(value, kActionChoiceCount, "finalAction");
                      form.finalAction = action;
                      form.finalArgument = ArgumentChoiceForAction(*c.enemies, *c.items, c.position, kFinalArgumentSlot,
                                                                   static_cast<std::uint32_t>(action));
                    }});
  fields.push_back(ArgumentField("finalArgument", [](F& form) -> ArgumentChoice& { return form.finalArgument; }));
  fields.push_back(
      ValueChoiceField<F>("actionOrder", &F::actionOrder, static_cast<int>(kActionOrderTexts.size())));
  fields.push_back(TextField<F>("maxCall", &F::maxCall));
  fields.push_back(TextField<F>("startText", &F::startText));
  fields.push_back(TextField<F>("deathText", &F::deathText));
  fields.push_back(TextField<F>("luck", &F::luck));
  // Gender is stored 1 to 3; the form holds its list position.
  const std::string genderKey = "gender";
  fields.push_back({genderKey, [genderKey](const SetterContext&, F& form, const std::string& value) {
                      const auto last = static_cast<std::int64_t>(kGenderTexts.size());
                      // The lower limit is 1, so "0" is refused, and the subtraction can't give a
                      // negative position: "1" becomes 0 and "3" becomes 2.
                      form.gender = static_cast<int>(ParseFieldNumber(value, 1, last, genderKey)) - 1;
                    }});
  fields.push_back(TextField<F>("runFlag", &F::runFlag));
  constexpr int elementCount = static_cast<int>(kElementVulnerabilityTexts.size());
  constexpr int ailmentCount = static_cast<int>(kAilmentVulnerabilityTexts.size());
  fields.push_back(ValueChoiceField<F>("fireVulnerability", &F::fireVulnerability, elementCount));
  fields.push_back(ValueChoiceField<F>("freezeVulnerability", &F::freezeVulnerability, elementCount));
  fields.push_back(ValueChoiceField<F>("flashVulnerability", &F::flashVulnerability, elementCount));
  fields.push_back(ValueChoiceField<F>("paralysisVulnerability", &F::paralysisVulnerability, ailmentCount));
  fields.push_back(ValueChoiceField<F>("hypnosisVulnerability", &F::hypnosisVulnerability, ailmentCount));
  fields.push_back(TextField<F>("row", &F::row));
  fields.push_back(TextField<F>("mirrorSuccess", &F::mirrorSuccess));
  return fields;
}

// No setter in this list reads the context and none is late, so the second pass of SetFields does
// nothing for items.
std::vector<FormField<ItemForm>> ItemFields() {
  using F = ItemForm;
  return {
      TextField<F>("name", &F::name),
      ValueChoiceField<F>("effect", &F::effect, kEffectChoiceCount),
      TextField<F>("cost", &F::cost),
      TextField<F>("type", &F::type),
      TextField<F>("strength", &F::strength),
      TextField<F>("extraPower", &F::extraPower),
      TextField<F>("epIncrease", &F::epIncrease),
      TextField<F>("specialProperty", &F::specialProperty),
      TextField<F>("descAddress", &F::descAddress),
      CheckField<F>("infiniteUse", &F::infiniteUse),
      CheckField<F>("permanent", &F::permanent),
      CheckField<F>("chicken", &F::chicken),
      CheckField<F>("ness", &F::ness),
      CheckField<F>("paula", &F::paula),
      CheckField<F>("jeff", &F::jeff),
      CheckField<F>("poo", &F::poo),
  };
}

// Runs through the assignments twice, first for ordinary fields and then for late ones. Given
// argument1 before action1, the first pass sets the action and refills its argument box, and the
// second puts the argument into that new box. When a key is repeated the last value wins, and a
// key that no field has is passed over.
template <typename Form>
void SetFields(const std::vector<FormField<Form>>& fields, const FieldAssignments& assignments,
               const SetterContext& context, Form& form) {
  for (bool late : {false, true}) {
    for (const auto& [key, value] : assignments) {
      for (const FormField<Form>& field : fields) {
        // The late test gives a field exactly one pass. Without it action1 would be set again in
        // the second pass and could wipe an argument just set.
        if (field.key == key && field.late == late) field.set(context, form, value);
      }
    }
  }
}

}  // namespace

// Reads the text strictly and throws FieldValueError for anything but a whole number within both
// limits, which are themselves allowed. The error carries two wordings: a full message naming the
// field, and a short problem without it, to which a caller can add its own place, as the CSV
// import does with line and column.
std::int64_t ParseFieldNumber(std::string_view text, std::int64_t min, std::int64_t max, std::string_view key,
                              std::string_view what) {
  std::int64_t value = 0;
  // from_chars skips no leading spaces and takes no plus sign, and reports a number too large for
  // 64 bits as an error. It stops quietly at the first character it can't use, so "12x" gives 12
  // and is caught only by comparing `end` with the end of the text.
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size() || value < min || value > max) {
    const std::string range = std::to_string(min) + " to " + std::to_string(max);
    std::string problem = "\"";
    problem.append(EscapeText(text)).append("\" is not a whole number from ").append(range);
    throw FieldValueError(std::string(key), problem,
                          std::string(what.empty() ? key : what) + " must be a number from " + range + ", not \"" +
                              std::string(text) + "\"");
  }
  return value;
}

void SetEnemyFormFields(const EnemyTable& enemies, const ItemTable& items, int position,
                        const FieldAssignments& assignments, EnemyForm& form) {
  // Built on the first call and kept; this works because the entries hold no pointer to a table or
  // form.
  static const std::vector<FormField<EnemyForm>> fields = EnemyFields();
  SetFields(fields, assignments, SetterContext{&enemies, &items, position}, form);
}

void SetItemFormFields(const ItemTable& items, const FieldAssignments& assignments, ItemForm& form) {
  static const std::vector<FormField<ItemForm>> fields = ItemFields();
  SetFields(fields, assignments, SetterContext{nullptr, &items, -1}, form);
}

// Keys are tested one by one, so a repeated key leaves its last value and an unknown one changes
// nothing.
void SetTeleportFormFields(const FieldAssignments& assignments, TeleportsForm::Row& row) {
  for (const auto& [key, value] : assignments) {
    if (key == "name") row.name = UnescapeText(value);
    if (key == "x") row.x = UnescapeText(value);
    if (key == "y") row.y = UnescapeText(value);
  }
}

void SetPhoneFormFields(const FieldAssignments& assignments, MiscTextForm& form) {
  for (const auto& [key, value] : assignments) {
    if (key == "name") form.phoneName = UnescapeText(value);
    if (key == "pointer") form.pointer = UnescapeText(value);
  }
}

// Shares the key "text" with the battle menu setter but fills another member of the same form, so
// the caller has to choose the setter by table.
void SetAilmentFormFields(const FieldAssignments& assignments, MiscTextForm& form) {
  for (const auto& [key, value] : assignments) {
    if (key == "text") form.ailmentName = UnescapeText(value);
  }
}

void SetBattleMenuFormFields(const FieldAssignments& assignments, MiscTextForm& form) {
  for (const auto& [key, value] : assignments) {
    if (key == "text") form.battleMenuText = UnescapeText(value);
  }
}

void SetDescribedFormFields(const TableDescription& description, const FieldAssignments& assignments,
                            DescribedForm& form) {
  // Makes room for each described field before any is written, since DescribedFieldOf gives
  // positions in the description.
  form.fields.resize(description.fields.size());
  for (const auto& [key, value] : assignments) {
    const int k = DescribedFieldOf(description, key);
    if (k < 0) continue;
    const TableField& field = description.fields[static_cast<std::size_t>(k)];
    const std::string what = field.kind == TableFieldKind::ItemChoice ? key + " (an item number)" : std::string();
    // Stores the parsed number written out again, not the given text, so "007" ends up as "7".
    form.fields[static_cast<std::size_t>(k)] = std::to_string(ParseFieldNumber(value, field.min, field.max, key, what));
  }
}

}  // namespace tobrel
