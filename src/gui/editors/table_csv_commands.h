#pragma once

#include <vector>

#include "core/rows/table_csv.h"
#include "gui/app_context.h"

class QWidget;

namespace tobrel::gui {

// File > "Export Table to CSV…" of an editor: asks which of `tables` (when there are
// several) and for the file, then writes the table. Nothing happens on Cancel.
void ExportTableToCsv(AppContext& context, QWidget* parent, const std::vector<CsvTable>& tables);

// File > "Import Table from CSV…": asks which table and for the file, reads and checks
// it, shows what will change and imports it on "Import". True when the ROM was written
// (the editor then shows its record again).
bool ImportTableFromCsv(AppContext& context, QWidget* parent, const std::vector<CsvTable>& tables);

}  // namespace tobrel::gui
