#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/feedback.h"
#include "core/rows/record_fields.h"
#include "core/rows/table_csv.h"
#include "core/session/workspace.h"

namespace tobrel {

// The enemy, item and store tables as grids: one row per record in `index` order, one
// column per field of the table's specs (the keys of `tobrel-cli show`, in its order).

// One cell of a grid.
struct GridCell {
  std::string value;        // as `show` prints it: what Copy gives and Paste takes
  std::string shown;        // UTF-8, as the editor's widget shows it: a name, a number, a
                            // choice's entry or "Unknown (N)"; empty for a check box and a
                            // list without a selection
  std::int64_t number = 0;  // the stored number (a choice's or an argument's too), which a
                            // column of anything but text sorts by

  bool operator==(const GridCell&) const = default;
};

// The cells of the record of `index` (0 to CsvRecordCount - 1) of the enemy or item table.
std::vector<GridCell> GridRow(const Workspace& workspace, CsvTable table, int index);

// The name (game text) of the record of `index`: what the filter looks in and a text
// column sorts by.
// A store has no name of its own: "Store 5".
std::string GridRecordName(const Workspace& workspace, CsvTable table, int index);

// The drop-down list of a choice or argument cell of record `index`, filled as the
// editor fills that box: the entries' texts (UTF-8), the value text each stands for,
// and the entry selected now (-1 for none). The list of an argument follows its slot's
// action; an action without an argument gives no entries.
struct GridChoices {
  std::vector<std::string> texts;
  std::vector<std::string> values;
  int selected = -1;
};
GridChoices GridChoiceList(const Workspace& workspace, CsvTable table, int index,
                           std::size_t column);

// "Edit enemy 5, Crusty Kettle: hp" (the name as stored before the edit); "Edit store 5:
// item3" for a record without a name.
std::string GridEditLabel(const Workspace& workspace, CsvTable table, int index,
                          std::string_view key);
// "Paste into 12 enemies", "Paste into 1 item".
std::string GridPasteLabel(CsvTable table, int records);

struct GridEditOutcome {
  // A value a field can't take exactly as written (the strict rules of a CSV import):
  // the row of `rows`, the key and the fault. Nothing was written.
  std::optional<AssignmentFault> fault;
  bool written = false;  // false also when every value was what its field held
  // The values not stored as they were typed, each with its record's index.
  std::vector<std::pair<int, StoredValueNote>> notes;
};

// Sets the rows' KEY=TEXT values (each row naming its record by `index`) as one step of
// the ROM's door named `label`, each record through its editor's Apply with its other
// fields as stored. Every value is checked before anything is written; one a field
// can't take refuses the whole change.
GridEditOutcome EditGridRecords(Workspace& workspace, CsvTable table,
                                const std::vector<CsvImportRow>& rows, std::string label,
                                Feedback& feedback);

// A block of cells as spreadsheets put it on the clipboard: tab-separated values, one
// line per row, each line ending in a newline. A value holding a tab, a line break or a
// double quote is quoted, its quotes doubled.
std::string GridBlockText(const std::vector<std::vector<std::string>>& block);
// Reads such a block back (quoted values too; "\r\n" line ends as well as "\n"). A
// last line left empty by the final line end is no row.
std::vector<std::vector<std::string>> ReadGridBlock(std::string_view text);

}  // namespace tobrel
