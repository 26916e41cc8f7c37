#pragma once

#include <string>

#include "core/base/feedback.h"
#include "core/files/output_file.h"
#include "core/items/item_table.h"

namespace tobrel {

// Writes the plain-text item report to `target` through the output guard: a four-line
// header, then a 12-line block for every item in table order. Lines end in "\n";
// names are written as the game's own bytes, unchanged. Returns true when the whole
// report is written; otherwise warns through `feedback`, naming the file, and nothing is.
bool DumpItems(const ItemTable& table, const OutputTarget& target, const OutputGuard& guard, Feedback& feedback);

// The 12-line block of one item, as the report holds it.
std::string ItemDumpBlock(const ItemRecord& record);

}  // namespace tobrel
