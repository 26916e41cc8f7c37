#pragma once

#include <string>

#include "core/rom/feedback.h"
#include "core/items/item_table.h"

namespace tobrel {

// Writes the plain-text item report to `path` (created or emptied): a four-line
// header, then a 12-line block for every item in table order. Lines end in "\n";
// names are written as the game's own bytes, unchanged. Returns true when the whole
// report is on disk; otherwise warns through `feedback`, naming the file. A file
// that cannot be created gets nothing written.
bool DumpItems(const ItemTable& table, const std::string& path, Feedback& feedback,
                 const std::string& romPath = {});

// The 12-line block of one item, as the report holds it.
std::string ItemDumpBlock(const ItemRecord& record);

}  // namespace tobrel
