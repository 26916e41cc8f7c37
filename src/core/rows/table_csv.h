#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/feedback.h"
#include "core/rows/record_fields.h"
#include "core/rows/record_setters.h"
#include "core/session/workspace.h"

namespace tobrel {

// The tables that go to and come from spreadsheets, by the names the command line
// gives them.
enum class CsvTable { Enemies, Items, Psi, Teleports, Phone, Ailments, BattleMenu, Stores };

std::optional<CsvTable> CsvTableNamed(std::string_view name);
std::string_view CsvTableName(CsvTable table);
// "enemies, items, stores, psi, teleports, phone, ailments, battlemenu"
std::string CsvTableNames();
int CsvRecordCount(CsvTable table);
std::span<const FieldSpec> CsvFieldSpecs(CsvTable table);
// The description of a table described as data (the stores); nullptr for the others.
const TableDescription* CsvTableDescription(CsvTable table);
// The fields of the record of `index`, with the bytes that record holds: as
// CsvFieldSpecs, but the last battle menu text is narrower.
std::span<const FieldSpec> RecordFieldSpecs(CsvTable table, int index);
// One record's values as `show` prints them, in the table's column order.
std::vector<std::string> ShownRecordFields(const Workspace& workspace, CsvTable table, int index);

// A header row `index,KEY,...` with the keys `show` prints, then one row per record
// in index order, each value as `show` prints it.
std::string ExportTableCsv(const Workspace& workspace, CsvTable table);

// One row of an import: the record it sets and its KEY=TEXT pairs.
struct CsvImportRow {
  int line = 0;
  int index = 0;
  FieldAssignments assignments;
};

struct CsvImport {
  CsvTable table = CsvTable::Enemies;
  std::vector<std::string> columns;  // the header, "index" included
  std::vector<CsvImportRow> rows;
  // Empty when the file is fit to import; else what is wrong, "line L, column C: ...".
  std::string error;
};

// Reads and checks a spreadsheet file's text against the table's keys: the header
// (it must name "index" and may name any of the keys once each, in any order), each
// row's field count and its index (in range, once). Nothing is written.
CsvImport ReadTableCsv(CsvTable table, std::string_view text);

struct CsvImportOutcome {
  std::string error;         // a value a field can't take, "line L, column C (KEY): ..."
  int changedRecords = 0;    // records written
  bool written = true;       // false when the change was refused or taken back (the user told)
};

// The first value of `rows` that a field can't take exactly as written: the row (its
// place in `rows`), the field's key and what is wrong.
struct AssignmentFault {
  std::size_t row = 0;
  std::string key;
  std::string problem;  // `"1,000" is not a whole number from 0 to 65535`
};
// Checks the rows' values that differ from what their records hold, before anything is
// written: each strictly as its field stores it (StrictValueError), then as the
// editor's setters take it (an argument for the action in its slot).
std::optional<AssignmentFault> CheckRowAssignments(const Workspace& workspace, CsvTable table,
                                                  const std::vector<CsvImportRow>& rows);
// Sets the rows' values that differ (as values: "051" is 51) from what their records hold,
// through each editor's Apply, as one step of the ROM's door named `label`; a record
// without such a value is not written. The rows must have passed CheckRowAssignments.
CsvImportOutcome ApplyRowAssignments(Workspace& workspace, CsvTable table, const std::vector<CsvImportRow>& rows,
                                     std::string label, Feedback& feedback);
// Both of the above at once, each row's changed values worked out once: `fault` is set
// and nothing is written when a value fails the check.
CsvImportOutcome CheckAndApplyRowAssignments(Workspace& workspace, CsvTable table,
                                             const std::vector<CsvImportRow>& rows, std::string label,
                                             Feedback& feedback, std::optional<AssignmentFault>& fault);

// Sets every row's fields as `tobrel-cli set` does, through the editor's Apply, as one
// step of the ROM's door; the values are checked as CheckRowAssignments does, an error
// named "line L, column KEY: ...". Every value is checked before the first write; on an error
// nothing is written. A record whose values all read as what is stored is not written
// at all.
CsvImportOutcome ImportTableCsv(Workspace& workspace, const CsvImport& import, Feedback& feedback);

}  // namespace tobrel
