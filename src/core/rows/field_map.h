#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/session/workspace.h"

namespace tobrel {

// A run of bytes of the loaded image that one field of one record owns.
struct MappedBytes {
  std::uint32_t offset = 0;  // in the file, copier header included
  std::uint32_t size = 0;
  std::string_view table;    // the name `show` and CSV give the table, or "quiz"
};

// Every byte of the loaded image that a writer of a table may change: the bytes of each
// field of each record (the field specs placed at the records' offsets) and the mark the
// quiz writes, in file order. Bytes between fields (the game's null enemy, the list after
// the last battle menu text, the phone entries' event flags) are not in it, so no editor, `set`, import, paste or Undo ever changes them.
std::vector<MappedBytes> FieldMap(const Workspace& workspace);

// Whether `offset` lies in one of `map`'s runs (as FieldMap gives them, in file order).
bool InFieldMap(const std::vector<MappedBytes>& map, std::uint32_t offset);

}  // namespace tobrel
