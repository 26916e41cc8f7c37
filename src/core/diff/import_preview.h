#pragma once

#include <string>
#include <vector>

#include "core/diff/rom_diff.h"
#include "core/rows/table_csv.h"

namespace tobrel {

struct CsvImportPreview {
  std::string error;  // a value a field can't take, or a file that can't be copied or read
  std::vector<Difference> differences;
};

// What importing would change in the ROM at `romPath`, found by importing into a
// private copy of it and comparing; the ROM itself is not touched.
CsvImportPreview PreviewTableCsvImport(const std::string& romPath, const CsvImport& import);

}  // namespace tobrel
