/*
 * Turns a CSV table and a field key into the translated name shown for that field. Enemy and item
 * names come from two fixed arrays that hold the untranslated English, while store names come from
 * the fields of kStoreTable. FieldLabel picks the source by table and translates the match at the
 * moment of the call, and FieldLabelText adds a colon to its result. Nothing is cached, and a key
 * or table without a match gives an empty text rather than an error.
 */
#include "gui/editors/field_labels.h"

#include <QCoreApplication>

#include <array>

#include "core/stores/store_table.h"

namespace tobrel::gui {
namespace {

// Both members point at string literals, so the arrays below can be constexpr and own no memory.
struct Label {
  std::string_view key;
  const char* text;
};

// The size must equal the number of rows: a row too many fails to compile, but one too few leaves
// a last entry with an empty key and a null text. QT_TRANSLATE_NOOP only marks a literal for Qt's
// translation tools and leaves it in English, so its context "FieldLabels" must be the same one
// that is passed to translate() at lookup.
constexpr std::array<Label, 47> kEnemyLabels = {{
    {"name", QT_TRANSLATE_NOOP("FieldLabels", "Name")},
    {"hp", QT_TRANSLATE_NOOP("FieldLabels", "HP")},
    {"pp", QT_TRANSLATE_NOOP("FieldLabels", "PP")},
    {"experience", QT_TRANSLATE_NOOP("FieldLabels", "Exp")},
    {"money", QT_TRANSLATE_NOOP("FieldLabels", "Money")},
    {"speed", QT_TRANSLATE_NOOP("FieldLabels", "Speed")},
    {"offense", QT_TRANSLATE_NOOP("FieldLabels", "Offense")},
    {"defense", QT_TRANSLATE_NOOP("FieldLabels", "Defense")},
    {"status", QT_TRANSLATE_NOOP("FieldLabels", "Status")},
    {"level", QT_TRANSLATE_NOOP("FieldLabels", "Level")},
    {"guts", QT_TRANSLATE_NOOP("FieldLabels", "Guts")},
    {"iq", QT_TRANSLATE_NOOP("FieldLabels", "IQ")},
    {"movement", QT_TRANSLATE_NOOP("FieldLabels", "Movement")},
    {"item", QT_TRANSLATE_NOOP("FieldLabels", "Item")},
    {"itemFrequency", QT_TRANSLATE_NOOP("FieldLabels", "Item freq.")},
    {"theFlag", QT_TRANSLATE_NOOP("FieldLabels", "'The' flag")},
    {"palette", QT_TRANSLATE_NOOP("FieldLabels", "Palette")},
    {"battleSprite", QT_TRANSLATE_NOOP("FieldLabels", "Battle sprite")},
    {"outsidePicture", QT_TRANSLATE_NOOP("FieldLabels", "Outside pic")},
    {"missRate", QT_TRANSLATE_NOOP("FieldLabels", "Miss rate")},
    {"deathSound", QT_TRANSLATE_NOOP("FieldLabels", "Death Sound")},
    {"type", QT_TRANSLATE_NOOP("FieldLabels", "Type")},
    {"music", QT_TRANSLATE_NOOP("FieldLabels", "Music")},
    {"action1", QT_TRANSLATE_NOOP("FieldLabels", "Action 1")},
    {"action2", QT_TRANSLATE_NOOP("FieldLabels", "Action 2")},
    {"action3", QT_TRANSLATE_NOOP("FieldLabels", "Action 3")},
    {"action4", QT_TRANSLATE_NOOP("FieldLabels", "Action 4")},
    {"argument1", QT_TRANSLATE_NOOP("FieldLabels", "Argument 1")},
    {"argument2", QT_TRANSLATE_NOOP("FieldLabels", "Argument 2")},
    {"argument3", QT_TRANSLATE_NOOP("FieldLabels", "Argument 3")},
    {"argument4", QT_TRANSLATE_NOOP("FieldLabels", "Argument 4")},
    {"finalAction", QT_TRANSLATE_NOOP("FieldLabels", "Final action")},
    {"actionOrder", QT_TRANSLATE_NOOP("FieldLabels", "Order")},
    {"maxCall", QT_TRANSLATE_NOOP("FieldLabels", "Max call")},
    {"startText", QT_TRANSLATE_NOOP("FieldLabels", "Start text")},
    {"deathText", QT_TRANSLATE_NOOP("FieldLabels", "Death text")},
    {"luck", QT_TRANSLATE_NOOP("FieldLabels", "Luck")},
    {"finalArgument", QT_TRANSLATE_NOOP("FieldLabels", "Final arg.")},
    {"gender", QT_TRANSLATE_NOOP("FieldLabels", "Gender")},
    {"runFlag", QT_TRANSLATE_NOOP("FieldLabels", "Run flag")},
    {"fireVulnerability", QT_TRANSLATE_NOOP("FieldLabels", "Fire")},
    {"freezeVulnerability", QT_TRANSLATE_NOOP("FieldLabels", "Freeze")},
    {"flashVulnerability", QT_TRANSLATE_NOOP("FieldLabels", "Flash")},
    {"paralysisVulnerability", QT_TRANSLATE_NOOP("FieldLabels", "Paralysis")},
    {"hypnosisVulnerability", QT_TRANSLATE_NOOP("FieldLabels", "Hypnosis")},
    {"row", QT_TRANSLATE_NOOP("FieldLabels", "Row")},
    {"mirrorSuccess", QT_TRANSLATE_NOOP("FieldLabels", "Mirror success")},
}};

// Keys such as "name" and "type" also stand in kEnemyLabels, so a key identifies a field only
// together with its table.
constexpr std::array<Label, 16> kItemLabels = {{
    {"name", QT_TRANSLATE_NOOP("FieldLabels", "Name")},
    {"effect", QT_TRANSLATE_NOOP("FieldLabels", "Effect")},
    {"cost", QT_TRANSLATE_NOOP("FieldLabels", "Cost")},
    {"type", QT_TRANSLATE_NOOP("FieldLabels", "Type")},
    {"strength", QT_TRANSLATE_NOOP("FieldLabels", "Strength")},
    {"extraPower", QT_TRANSLATE_NOOP("FieldLabels", "Extra Power")},
    {"epIncrease", QT_TRANSLATE_NOOP("FieldLabels", "E.P. Increase")},
    {"specialProperty", QT_TRANSLATE_NOOP("FieldLabels", "Special prop.")},
    {"descAddress", QT_TRANSLATE_NOOP("FieldLabels", "Desc. address")},
    {"infiniteUse", QT_TRANSLATE_NOOP("FieldLabels", "Infinite Use")},
    {"permanent", QT_TRANSLATE_NOOP("FieldLabels", "Permanent")},
    {"chicken", QT_TRANSLATE_NOOP("FieldLabels", "Chicken")},
    {"ness", QT_TRANSLATE_NOOP("FieldLabels", "Ness")},
    {"paula", QT_TRANSLATE_NOOP("FieldLabels", "Paula")},
    {"jeff", QT_TRANSLATE_NOOP("FieldLabels", "Jeff")},
    {"poo", QT_TRANSLATE_NOOP("FieldLabels", "Poo")},
}};

// N is deduced, so one search serves both array sizes. Keys must match exactly, case included:
// "itemFrequency" gives "Item freq.", while "itemfrequency" runs through all rows and gives an
// empty text.
template <std::size_t N>
QString Find(const std::array<Label, N>& labels, std::string_view key) {
  for (const Label& label : labels) {
    if (label.key == key) return QCoreApplication::translate("FieldLabels", label.text);
  }
  return {};
}

}  // namespace

QString FieldLabel(CsvTable table, std::string_view key) {
  switch (table) {
    case CsvTable::Enemies:
      return Find(kEnemyLabels, key);
    case CsvTable::Items:
      return Find(kItemLabels, key);
    case CsvTable::Stores:
      // A table described as data names its fields in its description.
      for (const TableField& field : kStoreTable.fields) {
        if (field.key == key) {
          // translate() needs a null-terminated string, which a string_view does not promise,
          // hence the std::string copy. The temporary lives until the end of the full expression,
          // so the pointer stays valid during the call.
          return QCoreApplication::translate("FieldLabels", std::string(field.label).c_str());
        }
      }
      return {};
    // Any other table has no names here, and callers get the same empty text as for an unknown
    // key.
    default:
      return {};
  }
}

// The colon is added after translation, so translators see the bare name. An unknown key gives ":"
// alone, so test FieldLabel's result, not this one, for a missing name.
QString FieldLabelText(CsvTable table, std::string_view key) {
  return FieldLabel(table, key) + QLatin1Char(':');
}

}  // namespace tobrel::gui
