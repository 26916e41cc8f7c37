/*
 * Turns enemy, item and described-table records into grid cells, drop-down lists and undo labels,
 * and carries edits and clipboard blocks back. Records are addressed by index, while enemies and
 * items sit in lists that can be in another order, so those reads first turn an index into a
 * position. A row pairs the form's printed values with the field specs by column number, then adds
 * the widget text and the stored number. Edits go through the checking and applying code of the
 * CSV import, after which the records are read again to find values stored differently from what
 * was typed. The clipboard writer and reader share one quoting rule and must change together.
 */
#include "core/rows/table_grid.h"

#include <cstdlib>

#include "core/enemies/enemy_form.h"
#include "core/enemies/enemy_list_order.h"
#include "core/items/item_form.h"
#include "core/items/item_list_order.h"
#include "core/stores/store_form.h"
#include "core/text/field_text.h"
#include "core/text/name_tables.h"

namespace tobrel {
namespace {

// The enemy list may be in another order than the indexes, so an index has to be looked up before
// it can subscript the list.
int EnemyPosition(const Workspace& w, int index) { return FindEnemyPosition(w.enemies, index); }
int ItemPosition(const Workspace& w, int index) { return ItemPositionOfIndex(w.items, index); }

// The position is used without a check, so the index must be that of a record in the list; ItemOf
// below has the same precondition.
const EnemyRecord& EnemyOf(const Workspace& w, int index) {
  return w.enemies[static_cast<std::size_t>(EnemyPosition(w, index))];
}
const ItemRecord& ItemOf(const Workspace& w, int index) {
  return w.items[static_cast<std::size_t>(ItemPosition(w, index))];
}

template <typename Texts>
std::string TextAt(const Texts& texts, int p) {
  return std::string(texts[static_cast<std::size_t>(p)]);
}

// The slot (0 to 3) of "action1" ... "action4" or "argument1" ... "argument4".
std::size_t SlotOf(std::string_view key) { return static_cast<std::size_t>(key.back() - '1'); }

bool IsElementVulnerability(std::string_view key) {
  return key == "fireVulnerability" || key == "freezeVulnerability" || key == "flashVulnerability";
}
bool IsAilmentVulnerability(std::string_view key) {
  return key == "paralysisVulnerability" || key == "hypnosisVulnerability";
}

// An argument column's action and stored byte.
std::uint32_t ArgumentActionOf(const EnemyRecord& r, std::string_view key) {
  // The final action has a field of its own and no digit in its key, so it is told apart before
  // SlotOf reads the last character: "argument3" goes to slot 2 and so to actions[2].
  return key == "finalArgument" ? r.finalAction : r.actions[SlotOf(key)];
}
std::uint32_t ArgumentStoredOf(const EnemyRecord& r, std::string_view key) {
  return key == "finalArgument" ? r.finalArgument : r.arguments[SlotOf(key)];
}

// A choice's list as its editor box holds it: the entries' count and texts, and the
// stored value each entry stands for. Only the item choice's entries are not their
// values: it lists the items in the item table's current order.
int EntryCount(std::string_view key) {
  // The tests here, in EntryText and in EnemyChoiceStored go by key and end in the action case. A
  // new choice key needs a line in each of them, or it is treated as an action.
  if (key == "item") return kItemCount;
  if (key == "itemFrequency") return static_cast<int>(kItemFrequencyTexts.size());
  if (key == "outsidePicture") return kOutsidePictureCount;
  if (key == "deathSound") return static_cast<int>(kDeathSoundTexts.size());
  if (key == "type") return static_cast<int>(kEnemyTypeTexts.size());
  if (key == "music") return kMusicChoiceCount;
  if (key == "actionOrder") return static_cast<int>(kActionOrderTexts.size());
  if (key == "gender") return static_cast<int>(kGenderTexts.size());
  if (IsElementVulnerability(key)) return static_cast<int>(kElementVulnerabilityTexts.size());
  if (IsAilmentVulnerability(key)) return static_cast<int>(kAilmentVulnerabilityTexts.size());
  return kActionChoiceCount;  // the four actions, the final action and an item's effect
}

// The position p must be from 0 to EntryCount(key) - 1, as the lists are subscripted unchecked.
// For "item" it is a place in the current item order, not an item index.
std::string EntryText(const Workspace& w, std::string_view key, int p) {
  if (key == "item") return GameTextToUtf8(ItemChoiceText(w.items[static_cast<std::size_t>(p)]));
  if (key == "itemFrequency") return TextAt(kItemFrequencyTexts, p);
  if (key == "outsidePicture") return std::to_string(p);
  if (key == "deathSound") return TextAt(kDeathSoundTexts, p);
  if (key == "type") return TextAt(kEnemyTypeTexts, p);
  if (key == "music") return TextAt(MusicNames, p);
  if (key == "actionOrder") return TextAt(kActionOrderTexts, p);
  if (key == "gender") return TextAt(kGenderTexts, p);
  if (IsElementVulnerability(key)) return TextAt(kElementVulnerabilityTexts, p);
  if (IsAilmentVulnerability(key)) return TextAt(kAilmentVulnerabilityTexts, p);
  return TextAt(ActionNames, p);
}

// The value that picking entry p would store. Genders are numbered from 1, so entry 0 stands for 1
// and entry 1 for 2; items give the index of the record at that place, and for the other lists
// position and value are the same.
int EntryValue(const Workspace& w, std::string_view key, int p) {
  if (key == "gender") return p + 1;
  return key == "item" ? w.items[static_cast<std::size_t>(p)].index : p;
}

// Goes the other way from EntryValue: from a stored value to the entry to select. A negative
// result means that no entry stands for the value, and callers must test for it before using it as
// a subscript.
int EntryPosition(const Workspace& w, std::string_view key, std::uint32_t value) {
  // The range test comes first, so a stored value of kItemCount or more gives -1 without being
  // cast to int and searched for.
  if (key == "item")
    return value < kItemCount ? ItemPositionOfIndex(w.items, static_cast<int>(value)) : -1;
  if (key == "gender") return GenderChoicePosition(value);
  return ValueChoicePosition(value, EntryCount(key));
}

// Reads the raw field from the record, not from the form, so a value outside the choice's list
// still reaches the cell as its number. The last line takes "action1" to "action4", where
// "action2" reads actions[1]; a key without such a digit at its end must not get there.
std::uint32_t EnemyChoiceStored(const EnemyRecord& r, std::string_view key) {
  if (key == "item") return r.item;
  if (key == "itemFrequency") return r.itemFrequency;
  if (key == "outsidePicture") return r.outsidePicture;
  if (key == "deathSound") return r.deathSound;
  if (key == "type") return r.type;
  if (key == "music") return r.music;
  if (key == "actionOrder") return r.actionOrder;
  if (key == "finalAction") return r.finalAction;
  if (key == "gender") return r.gender;
  if (key == "fireVulnerability") return r.fireVulnerability;
  if (key == "freezeVulnerability") return r.freezeVulnerability;
  if (key == "flashVulnerability") return r.flashVulnerability;
  if (key == "paralysisVulnerability") return r.paralysisVulnerability;
  if (key == "hypnosisVulnerability") return r.hypnosisVulnerability;
  return r.actions[SlotOf(key)];
}

// An argument box's entry text for the stored byte, as the editor shows it.
std::string ArgumentShown(const Workspace& w, ArgumentKind kind, std::uint32_t stored) {
  // The other argument kinds have no list to show text from, so their cell stays blank, though
  // EnemyRow still keeps the byte as the cell's number.
  if (kind != ArgumentKind::ArgEnemy && kind != ArgumentKind::ArgItem) return {};
  const int position = ArgumentPosition(w.enemies, w.items, kind, stored);
  // A byte that matches no entry is named as unknown for an enemy argument but left blank for an
  // item argument.
  if (position < 0)
    return kind == ArgumentKind::ArgEnemy ? UnknownValueText(stored) : std::string();
  return GameTextToUtf8(
      ArgumentChoiceTexts(w.enemies, w.items, kind)[static_cast<std::size_t>(position)]);
}

// Parses the printed value back to a number so that the column sorts by size and not by
// characters: 9 comes before 10. Addresses have their own notation and need ReadAddress; the rest
// is read as decimal, where "051" gives 51.
std::int64_t NumberOf(const FieldSpec& spec, const std::string& value) {
  if (spec.kind == FieldKind::Address) return ReadAddress(value);
  return std::strtoll(value.c_str(), nullptr, 10);
}

// Joins the three views of one choice: the printed value, the entry's text and the stored number.
// A stored value without an entry shows as unknown but keeps its number, so it still sorts in its
// place.
GridCell ChoiceCell(const Workspace& w, std::string_view key, std::uint32_t stored,
                    std::string value) {
  const int position = EntryPosition(w, key, stored);
  return {std::move(value), position >= 0 ? EntryText(w, key, position) : UnknownValueText(stored),
          stored};
}

// Needs EnemyFormFields to give its values in the order of EnemyFieldSpecs, since values[k] is
// taken as the text of specs[k]. Each value is moved into its cell, so nothing may read values[k]
// after its case has run.
std::vector<GridCell> EnemyRow(const Workspace& w, int index) {
  const int position = EnemyPosition(w, index);
  const EnemyRecord& r = w.enemies[static_cast<std::size_t>(position)];
  const EnemyForm form = ShowEnemy(w.enemies, w.items, position);
  std::vector<std::string> values = EnemyFormFields(w.enemies, w.items, form);
  const std::span<const FieldSpec> specs = EnemyFieldSpecs();
  std::vector<GridCell> cells;
  cells.reserve(specs.size());
  for (std::size_t k = 0; k < specs.size(); ++k) {
    const FieldSpec& spec = specs[k];
    std::string& value = values[k];
    switch (spec.kind) {
      case FieldKind::Text:
        // The number stays 0 because a text column sorts by the record's name, not by this field.
        cells.push_back({std::move(value), form.name, 0});
        break;
      case FieldKind::Choice:
        cells.push_back(ChoiceCell(w, spec.key, EnemyChoiceStored(r, spec.key), std::move(value)));
        break;
      case FieldKind::Argument: {
        // The same byte means different things under different actions, so the kind is worked out
        // from the action in the argument's own slot before the text is looked up.
        const std::uint32_t stored = ArgumentStoredOf(r, spec.key);
        cells.push_back({std::move(value),
                         ArgumentShown(w, ArgumentKindOf(ArgumentActionOf(r, spec.key)), stored),
                         stored});
        break;
      }
      case FieldKind::Check:
        // Reads theFlag whatever the key is, so a second check box among the enemy fields would
        // need a choice by key here. Any nonzero byte counts as 1.
        cells.push_back({std::move(value), {}, r.theFlag != 0});
        break;
      default: {
        const std::int64_t number = NumberOf(spec, value);
        // Both the number and this copy have to be taken before the value is moved into the cell.
        std::string shown = value;
        cells.push_back({std::move(value), std::move(shown), number});
      }
    }
  }
  return cells;
}

// Works as EnemyRow does, with ItemFormFields and ItemFieldSpecs matched by column number.
std::vector<GridCell> ItemRow(const Workspace& w, int index) {
  const int position = ItemPosition(w, index);
  const ItemRecord& r = w.items[static_cast<std::size_t>(position)];
  const ItemForm form = ShowItem(w.items, position);
  std::vector<std::string> values = ItemFormFields(form);
  const std::span<const FieldSpec> specs = ItemFieldSpecs();
  std::vector<GridCell> cells;
  cells.reserve(specs.size());
  for (std::size_t k = 0; k < specs.size(); ++k) {
    const FieldSpec& spec = specs[k];
    std::string& value = values[k];
    switch (spec.kind) {
      case FieldKind::Text:
        cells.push_back({std::move(value), form.name, 0});
        break;
      case FieldKind::Choice:
        // The effect is taken for any choice column, without looking at the key; another choice
        // field among the items would need its own stored value here and in GridChoiceList.
        cells.push_back(ChoiceCell(w, spec.key, r.effect, std::move(value)));
        break;
      case FieldKind::Check: {
        // Compared before the next line moves the text away; a braced list is evaluated from left
        // to right, so testing the value inside it would come too late.
        const bool checked = value == "1";
        cells.push_back({std::move(value), {}, checked});
        break;
      }
      default: {
        const std::int64_t number = NumberOf(spec, value);
        std::string shown = value;
        cells.push_back({std::move(value), std::move(shown), number});
      }
    }
  }
  return cells;
}

// A described table's row, read from its description: a number as itself, an item
// choice as the entry of the store editor's item box.
std::vector<GridCell> DescribedRow(const Workspace& w, const TableDescription& description, int index) {
  // Described tables are kept in index order, so the index subscripts the table directly, with no
  // position lookup.
  const DescribedRecord& record = DescribedTableOf(w, description)[static_cast<std::size_t>(index)];
  std::vector<std::string> values = ShownDescribedFields(DescribedTableOf(w, description), index);
  std::optional<ItemSlotChoices> items;
  std::vector<GridCell> cells;
  cells.reserve(description.fields.size());
  for (std::size_t k = 0; k < description.fields.size(); ++k) {
    const std::uint32_t stored = record.values[k];
    std::string shown = values[k];
    if (description.fields[k].kind == TableFieldKind::ItemChoice) {
      // The item list is built at the first item column and reused for the rest of the row, so a
      // row without item columns never builds it.
      if (!items) items = ItemSlotChoiceList(w.items);
      const int position = ItemSlotPosition(*items, stored);
      shown = position >= 0 ? GameTextToUtf8(items->texts[static_cast<std::size_t>(position)])
                            : UnknownValueText(stored);
    }
    cells.push_back({std::move(values[k]), std::move(shown), stored});
  }
  return cells;
}

}  // namespace

// The description is asked for first; what is neither described nor the enemy table is read as
// items, so callers must keep to the tables the grid supports.
std::vector<GridCell> GridRow(const Workspace& workspace, CsvTable table, int index) {
  if (const TableDescription* description = CsvTableDescription(table))
    return DescribedRow(workspace, *description, index);
  return table == CsvTable::Enemies ? EnemyRow(workspace, index) : ItemRow(workspace, index);
}

std::string GridRecordName(const Workspace& workspace, CsvTable table, int index) {
  if (const TableDescription* description = CsvTableDescription(table))
    return DescribedRecordName(*description, index);
  return table == CsvTable::Enemies ? EnemyOf(workspace, index).name
                                    : ItemOf(workspace, index).name;
}

// The column counts the table's field specs from 0 and is not checked. Texts and values are filled
// in step, so entry p of one belongs to entry p of the other, and selected is a position in both.
GridChoices GridChoiceList(const Workspace& w, CsvTable table, int index, std::size_t column) {
  const FieldSpec& spec = CsvFieldSpecs(table)[column];
  GridChoices choices;
  if (const TableDescription* description = CsvTableDescription(table)) {
    // Plain numbers have no drop-down: the lists stay empty and selected stays -1.
    if (description->fields[column].kind != TableFieldKind::ItemChoice) return choices;
    ItemSlotChoices items = ItemSlotChoiceList(w.items);
    for (std::size_t p = 0; p < items.texts.size(); ++p) {
      choices.texts.push_back(GameTextToUtf8(items.texts[p]));
      choices.values.push_back(std::to_string(items.values[p]));
    }
    const DescribedRecord& record = DescribedTableOf(w, *description)[static_cast<std::size_t>(index)];
    choices.selected = ItemSlotPosition(items, record.values[column]);
    return choices;
  }
  if (spec.kind == FieldKind::Argument) {
    const EnemyRecord& r = EnemyOf(w, index);
    const ArgumentKind kind = ArgumentKindOf(ArgumentActionOf(r, spec.key));
    for (const std::string& text : ArgumentChoiceTexts(w.enemies, w.items, kind)) {
      // The number of texts so far is the position of the entry about to be added, so it must be
      // read before the push below.
      const int p = static_cast<int>(choices.texts.size());
      const int value = ArgumentValue(w.enemies, w.items, kind, p);
      // An enemy argument names the enemy's index, stored one higher; 0 is none.
      const int shown = kind == ArgumentKind::ArgEnemy ? value - 1 : value;
      choices.texts.push_back(GameTextToUtf8(text));
      choices.values.push_back(ChoiceText(shown));
    }
    choices.selected = ArgumentPosition(w.enemies, w.items, kind, ArgumentStoredOf(r, spec.key));
    return choices;
  }
  if (spec.kind != FieldKind::Choice) return choices;
  const int count = EntryCount(spec.key);
  choices.texts.reserve(static_cast<std::size_t>(count));
  choices.values.reserve(static_cast<std::size_t>(count));
  for (int p = 0; p < count; ++p) {
    choices.texts.push_back(EntryText(w, spec.key, p));
    choices.values.push_back(std::to_string(EntryValue(w, spec.key, p)));
  }
  const std::uint32_t stored = table == CsvTable::Enemies
                                   ? EnemyChoiceStored(EnemyOf(w, index), spec.key)
                                   : ItemOf(w, index).effect;
  // Negative when the stored value has no entry; the box then starts without a selection although
  // the cell shows the value as unknown.
  choices.selected = EntryPosition(w, spec.key, stored);
  return choices;
}

// Reads the name from the workspace as it is now, so it has to be called before the edit is
// applied if the label is to carry the old name.
std::string GridEditLabel(const Workspace& workspace, CsvTable table, int index,
                          std::string_view key) {
  if (const TableDescription* description = CsvTableDescription(table)) {
    return "Edit " + std::string(description->recordWord) + " " + std::to_string(index) + ": " +
           std::string(key);
  }
  const char* what = table == CsvTable::Enemies ? "enemy" : "item";
  return std::string("Edit ") + what + " " + std::to_string(index) + ", " +
         GameTextToUtf8(GridRecordName(workspace, table, index)) + ": " + std::string(key);
}

// Only a count of 1 takes the singular; 0 reads "Paste into 0 items".
std::string GridPasteLabel(CsvTable table, int records) {
  if (const TableDescription* description = CsvTableDescription(table)) {
    // The table's name is the plural of its record's word.
    return "Paste into " + std::to_string(records) + " " +
           std::string(records == 1 ? description->recordWord : description->tableName);
  }
  const char* what = table == CsvTable::Enemies ? (records == 1 ? "enemy" : "enemies")
                                                : (records == 1 ? "item" : "items");
  return "Paste into " + std::to_string(records) + " " + what;
}

GridEditOutcome EditGridRecords(Workspace& workspace, CsvTable table,
                                const std::vector<CsvImportRow>& rows, std::string label,
                                Feedback& feedback) {
  GridEditOutcome outcome;
  const CsvImportOutcome applied =
      CheckAndApplyRowAssignments(workspace, table, rows, std::move(label), feedback, outcome.fault);
  // The check runs over all rows before the first write, so a fault here means that the records
  // are untouched and there are no notes to collect.
  if (outcome.fault) return outcome;
  // The outcome can count as written with no record changed, when the values were already stored;
  // the grid reports that as nothing written.
  outcome.written = applied.written && applied.changedRecords > 0;
  if (!outcome.written) return outcome;

  const std::span<const FieldSpec> specs = CsvFieldSpecs(table);
  for (const CsvImportRow& row : rows) {
    // Read after the write, so this is what the records really hold now. The typed row starts as a
    // copy of it and takes over only the assigned keys, which keeps untouched fields from ever
    // giving a note. Collecting this before the write would compare against the old values.
    const std::vector<std::string> stored = ShownRecordFields(workspace, table, row.index);
    std::vector<std::string> typed = stored;
    for (const auto& [key, value] : row.assignments) {
      for (std::size_t k = 0; k < specs.size(); ++k) {
        if (specs[k].key == key) typed[k] = value;
      }
    }
    for (StoredValueNote& note : StoredValueNotes(specs, typed, stored))
      outcome.notes.emplace_back(row.index, std::move(note));
  }
  return outcome;
}

std::string GridBlockText(const std::vector<std::vector<std::string>>& block) {
  std::string text;
  for (const std::vector<std::string>& row : block) {
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (c > 0) text += '\t';
      const std::string& value = row[c];
      // Only values that would break the layout are quoted. A value of a"b is written as "a""b",
      // and one with a tab or line break keeps it inside the quotes, where ReadGridBlock doesn't
      // split on it.
      if (value.find_first_of("\t\r\n\"") == std::string::npos) {
        text += value;
        continue;
      }
      text += '"';
      for (char ch : value) text += ch == '"' ? std::string("\"\"") : std::string(1, ch);
      text += '"';
    }
    text += '\n';
  }
  return text;
}

// Walks the text once, gathering characters into a value, values into a row and rows into the
// block. Rows may differ in length, and a blank line in the middle becomes a row of one empty
// value.
std::vector<std::vector<std::string>> ReadGridBlock(std::string_view text) {
  std::vector<std::vector<std::string>> block;
  std::vector<std::string> row;
  std::string value;
  // Tells a last line without a line end from the nothing that follows a final line end. It is
  // also set by a quoted empty value, so a text of just two quotes gives one row with one empty
  // value.
  bool lineHasText = false;
  std::size_t i = 0;
  auto endRow = [&] {
    row.push_back(std::move(value));
    // A moved-from string or vector is valid but its content is unspecified, so both are cleared
    // before they are used again.
    value.clear();
    block.push_back(std::move(row));
    row.clear();
    lineHasText = false;
  };
  while (i < text.size()) {
    const char c = text[i];
    // A quote opens a quoted value only at the start of a value; in 5"x it is an ordinary
    // character.
    if (c == '"' && value.empty()) {
      // A quoted value: to its closing quote, a doubled quote standing for one.
      std::size_t j = i + 1;
      std::string quoted;
      bool closed = false;
      while (j < text.size()) {
        if (text[j] == '"') {
          // A doubled quote must be tried before the closing one, or the value would end at its
          // first inner quote.
          if (j + 1 < text.size() && text[j + 1] == '"') {
            quoted += '"';
            j += 2;
            continue;
          }
          closed = true;
          ++j;
          break;
        }
        quoted += text[j++];
      }
      // Only a closed value is taken over. Otherwise i has not moved, so the opening quote is
      // added as text below and the following characters are split at tabs and line ends as usual.
      if (closed) {
        value = std::move(quoted);
        lineHasText = true;
        // j already stands past the closing quote, so the step at the end of the loop is skipped.
        // Text right after the quote is added to the value.
        i = j;
        continue;
      }
      // No closing quote: the quote is a character like any other.
    }
    if (c == '\t') {
      row.push_back(std::move(value));
      value.clear();
      lineHasText = true;
    } else if (c == '\n' || c == '\r') {
      endRow();
      // The "\n" of a "\r\n" pair is stepped over here, or it would end a second, empty row. A
      // lone "\r" ends a row too.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      value += c;
      lineHasText = true;
    }
    ++i;
  }
  // After "a\n" both tests fail and one row results; after "a\t" the row already holds a value, so
  // it is ended with an empty second one.
  if (lineHasText || !row.empty()) endRow();
  return block;
}

}  // namespace tobrel
