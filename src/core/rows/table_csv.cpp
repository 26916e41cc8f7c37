/*
 * Exports a table's records as CSV text, and brings such text back into the workspace. Reading
 * only settles the file's structure: ReadTableCsv gives rows of a record index and field texts, or
 * an error. Importing then narrows those rows to the values that differ, tests them all, and
 * writes them as a single RomChange. The test and the write share WithRowForm, which builds a
 * row's form and hands it to a callable: an empty one for the test, ApplyForm for the write. Rows
 * name records by index, which for enemies and items is turned into a list position just before
 * use.
 */
#include "core/rows/table_csv.h"

#include <algorithm>
#include <array>
#include <map>

#include "core/enemies/enemy_form.h"
#include "core/enemies/enemy_list_order.h"
#include "core/items/item_form.h"
#include "core/items/item_list_order.h"
#include "core/misc/misc_text_form.h"
#include "core/misc/psi_names_form.h"
#include "core/misc/teleports_form.h"
#include "core/session/edit_steps.h"
#include "core/session/rom_session.h"
#include "core/text/csv.h"
#include "core/text/escaped_text.h"

namespace tobrel {
namespace {

struct TableName {
  CsvTable table;
  std::string_view name;
};

// Serves the lookups in both directions and the list of names, in this order. The size has to
// match the entries: a larger one would add an entry with an empty name.
constexpr std::array<TableName, 8> kTableNames = {{
    {CsvTable::Enemies, "enemies"},
    {CsvTable::Items, "items"},
    {CsvTable::Stores, kStoreTable.tableName},
    {CsvTable::Psi, "psi"},
    {CsvTable::Teleports, "teleports"},
    {CsvTable::Phone, "phone"},
    {CsvTable::Ailments, "ailments"},
    {CsvTable::BattleMenu, "battlemenu"},
}};

// Columns are reported from 1, so callers pass their zero-based position plus one.
std::string At(int line, std::size_t column) {
  return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": ";
}

// A value's fault names its column by the field's key.
std::string At(int line, std::string_view key) {
  return "line " + std::to_string(line) + ", column " + std::string(key) + ": ";
}

// The row's values that differ from what the record shows now: only those are set,
// as a user types only into the fields they change.
FieldAssignments ChangedAssignments(const Workspace& w, CsvTable table, const CsvImportRow& row) {
  const std::span<const FieldSpec> specs = CsvFieldSpecs(table);
  // Runs parallel to `specs`: shown[k] is the current text of the field specs[k].
  const std::vector<std::string> shown = ShownRecordFields(w, table, row.index);
  FieldAssignments changed;
  // A row's columns mostly come in the fields' order: each key is looked for from
  // where the last one was found, so a whole row is one pass over the fields.
  std::size_t from = 0;
  for (const auto& [key, value] : row.assignments) {
    for (std::size_t step = 0; step < specs.size(); ++step) {
      // The remainder wraps the search round to the start. With 5 fields and the last key found at
      // 4, `from` is 5 and the next search starts at 0. Columns in another order are still found,
      // only with more steps.
      const std::size_t k = (from + step) % specs.size();
      if (specs[k].key != key) continue;
      // The comparison is left to SameFieldValue, which knows the field's spec, rather than made
      // on the bare texts. A key found in no spec never gets here and is left out of the result.
      if (!SameFieldValue(specs[k], value, shown[k])) changed.emplace_back(key, value);
      from = k + 1;
      break;
    }
  }
  return changed;
}

// One form covers three lists, each with its own selected entry. Only the list being imported gets
// the row's index; the other two stay on entry 0.
MiscTextForm MiscFormFor(const Workspace& w, CsvTable table, int index) {
  return ShowMiscText(w.phoneList, w.ailmentNames, w.battleMenu, table == CsvTable::Phone ? index : 0,
                      table == CsvTable::Ailments ? index : 0, table == CsvTable::BattleMenu ? index : 0);
}

// The form of one row's record with the row's values set, from the tables as they
// are now. Throws FieldValueError for a value a field can't take.
template <typename Use>
void WithRowForm(const Workspace& w, CsvTable table, const CsvImportRow& row, Use use) {
  // The workspace is const here, so setting the row's values touches only a local form. Whether
  // anything is written depends on `use`, which gets the form and the record's list position, or
  // its index for tables that aren't sorted.
  switch (table) {
    case CsvTable::Enemies: {
      // A row holds the enemy's index, but the form functions work by list position.
      const int position = FindEnemyPosition(w.enemies, row.index);
      EnemyForm form = ShowEnemy(w.enemies, w.items, position);
      SetEnemyFormFields(w.enemies, w.items, position, row.assignments, form);
      use(form, position);
      break;
    }
    case CsvTable::Items: {
      const int position = ItemPositionOfIndex(w.items, row.index);
      ItemForm form = ShowItem(w.items, position);
      SetItemFormFields(w.items, row.assignments, form);
      use(form, position);
      break;
    }
    case CsvTable::Psi: {
      PsiNamesForm form = ShowPsiNames(w.psiNames);
      // The form holds the names of the whole table, and the row changes just the one at its
      // index.
      for (const auto& [key, value] : row.assignments) {
        if (key == "name") form.names[static_cast<std::size_t>(row.index)] = UnescapeText(value);
      }
      use(form, row.index);
      break;
    }
    case CsvTable::Teleports: {
      TeleportsForm form = ShowTeleports(w.teleports);
      SetTeleportFormFields(row.assignments, form.rows[static_cast<std::size_t>(row.index)]);
      use(form, row.index);
      break;
    }
    case CsvTable::Phone:
    case CsvTable::Ailments:
    case CsvTable::BattleMenu: {
      MiscTextForm form = MiscFormFor(w, table, row.index);
      // Ailments and battle menu both use the key "text", so the table and not the key has to
      // decide which setter runs.
      if (table == CsvTable::Phone) SetPhoneFormFields(row.assignments, form);
      if (table == CsvTable::Ailments) SetAilmentFormFields(row.assignments, form);
      if (table == CsvTable::BattleMenu) SetBattleMenuFormFields(row.assignments, form);
      use(form, row.index);
      break;
    }
    case CsvTable::Stores: {
      DescribedForm form = ShowDescribedRecord(w.stores, row.index);
      SetDescribedFormFields(kStoreTable, row.assignments, form);
      use(form, row.index);
      break;
    }
  }
}

// Each editor's Apply for its form; list positions are looked up anew for every row,
// since an item's Apply sorts its table again. Enemies are sorted once, after the last
// row: sorting after each of 230 rows was most of a whole-table import's time.
struct ApplyForm {
  // A reference, so the const call operators below can still change the workspace.
  Workspace& w;
  void operator()(const EnemyForm& form, int position) const {
    WriteEnemyChanges(w.rom, w.enemies, w.items, position, form);
  }
  void operator()(const ItemForm& form, int position) const {
    ApplyItemChanges(w.rom, w.items, w.itemListOrder, position, form);
  }
  // The position isn't needed here or in the next two: these forms carry their lists or selections
  // themselves.
  void operator()(const PsiNamesForm& form, int) const { ApplyPsiNamesChanges(w.rom, w.psiNames, form); }
  void operator()(const TeleportsForm& form, int) const { ApplyTeleportsChanges(w.rom, w.teleports, form); }
  void operator()(const MiscTextForm& form, int) const {
    ApplyMiscTextChanges(w.rom, w.phoneList, w.ailmentNames, w.battleMenu, form);
  }
  void operator()(const DescribedForm& form, int index) const {
    ApplyDescribedChanges(w.rom, kStoreTable, w.stores, index, form);
  }
};

}  // namespace

// Takes a record index for each table and turns it into a list position where the table is sorted.
// The texts have to come in the order of CsvFieldSpecs, because the export puts them under that
// header and ChangedAssignments pairs the two by position.
std::vector<std::string> ShownRecordFields(const Workspace& w, CsvTable table, int index) {
  switch (table) {
    case CsvTable::Enemies:
      return ShownEnemyFields(w.enemies, w.items, FindEnemyPosition(w.enemies, index));
    case CsvTable::Items:
      return ShownItemFields(w.items, ItemPositionOfIndex(w.items, index));
    case CsvTable::Psi:
      return ShownPsiNameFields(w.psiNames, index);
    case CsvTable::Teleports:
      return ShownTeleportFields(w.teleports, index);
    case CsvTable::Phone:
      return ShownPhoneFields(w.phoneList, index);
    case CsvTable::Ailments:
      return ShownAilmentFields(w.ailmentNames, index);
    case CsvTable::BattleMenu:
      return ShownBattleMenuFields(w.battleMenu, index);
    case CsvTable::Stores:
      return ShownDescribedFields(w.stores, index);
  }
  return {};
}

// The match is exact, capitals included; an unknown name gives nullopt.
std::optional<CsvTable> CsvTableNamed(std::string_view name) {
  for (const TableName& entry : kTableNames) {
    if (entry.name == name) return entry.table;
  }
  return std::nullopt;
}

std::string_view CsvTableName(CsvTable table) {
  for (const TableName& entry : kTableNames) {
    if (entry.table == table) return entry.name;
  }
  return {};
}

std::string CsvTableNames() {
  std::string names;
  // The separator is chosen before the name is added, while `names` is still empty for the first
  // entry, so the list doesn't begin with a comma.
  for (const TableName& entry : kTableNames) names += (names.empty() ? "" : ", ") + std::string(entry.name);
  return names;
}

// Valid record indexes run from 0 to one less than this; the export loop and the import's index
// check both rest on it.
int CsvRecordCount(CsvTable table) {
  switch (table) {
    case CsvTable::Enemies:
      return kEnemyCount;
    case CsvTable::Items:
      return kItemCount;
    case CsvTable::Psi:
      return kPsiNameCount;
    case CsvTable::Teleports:
      return kTeleportCount;
    case CsvTable::Phone:
      return kPhoneEntryCount;
    case CsvTable::Ailments:
      return kAilmentNameCount;
    case CsvTable::BattleMenu:
      return kBattleMenuCount;
    case CsvTable::Stores:
      return kStoreTable.count;
  }
  return 0;
}

// Battle menu specs depend on the entry, so checking a value needs the record's index. For the
// other tables this is the same listing as CsvFieldSpecs.
std::span<const FieldSpec> RecordFieldSpecs(CsvTable table, int index) {
  return table == CsvTable::BattleMenu ? BattleMenuFieldSpecs(index) : CsvFieldSpecs(table);
}

// Gives the columns of a whole table. The battle menu gets the shared short text listing here,
// since one header has to serve all its entries.
std::span<const FieldSpec> CsvFieldSpecs(CsvTable table) {
  switch (table) {
    case CsvTable::Enemies:
      return EnemyFieldSpecs();
    case CsvTable::Items:
      return ItemFieldSpecs();
    case CsvTable::Psi:
      return PsiNameFieldSpecs();
    case CsvTable::Teleports:
      return TeleportFieldSpecs();
    case CsvTable::Phone:
      return PhoneFieldSpecs();
    case CsvTable::Ailments:
    case CsvTable::BattleMenu:
      return ShortTextFieldSpecs();
    case CsvTable::Stores:
      return DescribedFieldSpecs(kStoreTable);
  }
  return {};
}

// Null for a table without a description, so callers have to test the result.
const TableDescription* CsvTableDescription(CsvTable table) {
  return table == CsvTable::Stores ? &kStoreTable : nullptr;
}

// Writes a header of "index" and the field keys, then one line per record in index order, whatever
// the order of the lists on screen. These are the column names that ReadTableCsv accepts.
std::string ExportTableCsv(const Workspace& workspace, CsvTable table) {
  std::vector<std::string> header = {"index"};
  for (const FieldSpec& spec : CsvFieldSpecs(table)) header.emplace_back(spec.key);
  std::string text = CsvLine(header);
  for (int index = 0; index < CsvRecordCount(table); ++index) {
    std::vector<std::string> row = {std::to_string(index)};
    for (std::string& value : ShownRecordFields(workspace, table, index)) row.push_back(std::move(value));
    text += CsvLine(row);
  }
  return text;
}

// Checks the structure alone: header, column names, field counts and record indexes. Other values
// stay as text for the later check against the workspace. The first fault ends the reading with
// `error` set, and rows read before it may still be in the result, so callers must look at `error`
// first.
CsvImport ReadTableCsv(CsvTable table, std::string_view text) {
  CsvImport import;
  import.table = table;
  CsvReadResult csv = ReadCsv(text);
  if (!csv.error.empty()) {
    import.error = csv.error;
    return import;
  }
  if (csv.rows.empty()) {
    import.error = "line 1: the file has no header row";
    return import;
  }

  const CsvRow& header = csv.rows.front();
  const std::vector<std::string> keys = FieldKeys(CsvFieldSpecs(table));
  // One past the last column stands for "not found yet" and is tested after the loop.
  std::size_t indexColumn = header.fields.size();
  for (std::size_t c = 0; c < header.fields.size(); ++c) {
    const std::string& name = header.fields[c];
    // Looks only at the columns before this one, so a match is an earlier twin. In a header of
    // index,hp,hp the third column finds the second, and the fault is reported at column 3.
    if (std::find(header.fields.begin(), header.fields.begin() + static_cast<std::ptrdiff_t>(c), name) !=
        header.fields.begin() + static_cast<std::ptrdiff_t>(c)) {
      import.error = At(header.line, c + 1) + "the column \"" + EscapeText(name) + "\" appears twice";
      return import;
    }
    if (name == "index") {
      indexColumn = c;
    } else if (std::find(keys.begin(), keys.end(), name) == keys.end()) {
      std::string known = "index";
      for (const std::string& key : keys) known += ", " + key;
      import.error = At(header.line, c + 1) + "unknown column \"" + EscapeText(name) + "\"; the columns are " + known;
      return import;
    }
  }
  if (indexColumn == header.fields.size()) {
    import.error = "line " + std::to_string(header.line) + ": the header has no \"index\" column";
    return import;
  }
  import.columns = header.fields;

  // Maps a record index to the line that first used it, for the message about a second use.
  std::map<int, int> lineOfIndex;
  const int count = CsvRecordCount(table);
  for (std::size_t r = 1; r < csv.rows.size(); ++r) {
    const CsvRow& row = csv.rows[r];
    // Must come before the row's fields are read by header position: a short row could lack the
    // index column altogether.
    if (row.fields.size() != header.fields.size()) {
      import.error = "line " + std::to_string(row.line) + ": " + std::to_string(row.fields.size()) +
                     " fields, but the header has " + std::to_string(header.fields.size());
      return import;
    }
    CsvImportRow importRow;
    importRow.line = row.line;
    try {
      importRow.index = static_cast<int>(ParseFieldNumber(row.fields[indexColumn], 0, count - 1, "index"));
    } catch (const FieldValueError& error) {
      import.error = At(row.line, "index") + error.Problem();
      return import;
    }
    // emplace leaves an existing entry alone, so on a duplicate `found` still holds the first
    // line.
    auto [found, inserted] = lineOfIndex.emplace(importRow.index, row.line);
    if (!inserted) {
      import.error = At(row.line, indexColumn + 1) + "index " + std::to_string(importRow.index) +
                     " appears twice (first on line " + std::to_string(found->second) + ")";
      return import;
    }
    for (std::size_t c = 0; c < row.fields.size(); ++c) {
      // The index picks the record and isn't a field to set. Columns absent from the file give no
      // assignment, so those fields keep their values.
      if (c != indexColumn) importRow.assignments.emplace_back(header.fields[c], row.fields[c]);
    }
    import.rows.push_back(std::move(importRow));
  }
  return import;
}

namespace {

// Searches the listing of the record itself, not the table's, so that a battle menu entry is held
// to its own spec. Null when the record has no such field.
const FieldSpec* SpecOf(CsvTable table, int index, std::string_view key) {
  for (const FieldSpec& spec : RecordFieldSpecs(table, index)) {
    if (spec.key == key) return &spec;
  }
  return nullptr;
}

}  // namespace

namespace {

// The rows narrowed to the values that differ from what their records hold, each value
// checked; the first fault stops the check.
struct CheckedRows {
  // Its row is a position in the rows passed in, neither a record index nor a position in
  // `changing`.
  std::optional<AssignmentFault> fault;
  // Complete only when there is no fault, since the check stops at the first one.
  std::vector<CsvImportRow> changing;
};

// Changes nothing in the workspace. Each row is tested against the tables as they stand, not as
// earlier rows would leave them.
CheckedRows CheckRows(const Workspace& workspace, CsvTable table, const std::vector<CsvImportRow>& rows) {
  CheckedRows checked;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    CsvImportRow changed{rows[r].line, rows[r].index, ChangedAssignments(workspace, table, rows[r])};
    for (const auto& [key, value] : changed.assignments) {
      const FieldSpec* spec = SpecOf(table, rows[r].index, key);
      if (spec == nullptr) {
        checked.fault = AssignmentFault{r, key, "no such field"};
        return checked;
      }
      // Needed besides the form check below, because text fields go into a form without being
      // tested.
      if (std::optional<std::string> problem = StrictValueError(*spec, value)) {
        checked.fault = AssignmentFault{r, key, *problem};
        return checked;
      }
    }
    try {
      // A trial run: the form is filled and then dropped. It brings out faults that depend on more
      // than one field, such as an argument given for an action that takes none.
      WithRowForm(workspace, table, changed, [](const auto&, int) {});
    } catch (const FieldValueError& error) {
      checked.fault = AssignmentFault{r, error.Key(), error.Problem()};
      return checked;
    }
    // Rows that match their records are left out, so they are neither written nor counted as
    // changed.
    if (!changed.assignments.empty()) checked.changing.push_back(std::move(changed));
  }
  return checked;
}

CsvImportOutcome ApplyChangedRows(Workspace& workspace, CsvTable table, const std::vector<CsvImportRow>& changing,
                                  std::string label, Feedback& feedback) {
  CsvImportOutcome outcome;
  // With nothing to write, no change is opened and so no step is made.
  if (changing.empty()) return outcome;
  // All of it, or nothing: one step of the ROM's door.
  RomChange change(workspace.door, std::move(label), feedback);
  if (!change.IsOpen()) {
    outcome.written = false;
    return outcome;
  }
  // Each row's form is built just before its own write, so it shows what the rows before it have
  // changed. That matters for forms holding a whole table: one built earlier would carry the old
  // values of its neighbours.
  for (const CsvImportRow& row : changing) WithRowForm(workspace, table, row, ApplyForm{workspace});
  // Has to wait until the rows are done and still come before Finish. The enemy positions are
  // looked up by index for each row, so they don't depend on this order.
  if (table == CsvTable::Enemies) ApplyListOrder(workspace.enemies, workspace.enemyListOrder);
  if (!change.Finish()) {
    // The writes above have already altered the tables in memory. When the change doesn't go
    // through, they are read again so that the workspace doesn't keep showing values that weren't
    // kept.
    ReadAllTables(workspace);
    outcome.written = false;
    return outcome;
  }
  // Counts records, not fields: three changed values in one row add 1.
  outcome.changedRecords = static_cast<int>(changing.size());
  return outcome;
}

}  // namespace

std::optional<AssignmentFault> CheckRowAssignments(const Workspace& workspace, CsvTable table,
                                                  const std::vector<CsvImportRow>& rows) {
  return CheckRows(workspace, table, rows).fault;
}

// Writes without the checks of CheckRows, so a value that a form refuses throws FieldValueError
// out of here. Callers are expected to have used CheckRowAssignments. All rows are compared with
// the tables before the first is written.
CsvImportOutcome ApplyRowAssignments(Workspace& workspace, CsvTable table, const std::vector<CsvImportRow>& rows,
                                     std::string label, Feedback& feedback) {
  std::vector<CsvImportRow> changing;
  for (const CsvImportRow& row : rows) {
    CsvImportRow changed{row.line, row.index, ChangedAssignments(workspace, table, row)};
    if (!changed.assignments.empty()) changing.push_back(std::move(changed));
  }
  return ApplyChangedRows(workspace, table, changing, std::move(label), feedback);
}

// Compares the rows with the records just once, handing the narrowed rows from the check straight
// to the write. `fault` is overwritten on each call, and when it is set nothing has been written
// and the outcome is a default one.
CsvImportOutcome CheckAndApplyRowAssignments(Workspace& workspace, CsvTable table,
                                             const std::vector<CsvImportRow>& rows, std::string label,
                                             Feedback& feedback, std::optional<AssignmentFault>& fault) {
  CheckedRows checked = CheckRows(workspace, table, rows);
  fault = std::move(checked.fault);
  if (fault) return {};
  return ApplyChangedRows(workspace, table, checked.changing, std::move(label), feedback);
}

CsvImportOutcome ImportTableCsv(Workspace& workspace, const CsvImport& import, Feedback& feedback) {
  CsvImportOutcome outcome;
  // An import that failed to read may hold some rows; stopping here keeps them from being applied.
  if (!import.error.empty()) {
    outcome.error = import.error;
    return outcome;
  }
  // Every value is checked before the first write.
  std::optional<AssignmentFault> fault;
  outcome = CheckAndApplyRowAssignments(workspace, import.table, import.rows,
                                        "Import " + std::string(CsvTableName(import.table)) + " from CSV", feedback,
                                        fault);
  // The fault's row counts within import.rows, the same list that was checked, so it leads back to
  // the line in the file. The place is named by field key, as the column number isn't kept with
  // the assignment.
  if (fault) outcome.error = At(import.rows[fault->row].line, fault->key) + fault->problem;
  return outcome;
}

}  // namespace tobrel
