#pragma once

#include <QString>

#include <string_view>

#include "core/rows/table_csv.h"

namespace tobrel::gui {

// The enemy and item editors' names of their fields, by the keys of `tobrel-cli show`:
// "HP", "Item freq.", "'The' flag". The editors' labels add a colon ("HP:"); check
// boxes and the table windows' column headers use them as they are. An empty text for
// a key the table has not.
QString FieldLabel(CsvTable table, std::string_view key);
// The text of the label beside a field in its editor: "HP:".
QString FieldLabelText(CsvTable table, std::string_view key);

}  // namespace tobrel::gui
