#pragma once

#include <string>

#include "core/base/feedback.h"
#include "core/enemies/enemy_table.h"
#include "core/files/output_file.h"

namespace tobrel {

// Which sections each enemy's block holds besides its number and name. The enemy
// editor always writes all three.
struct EnemyDumpSections {
  bool stats = true;
  bool actions = true;
  bool graphics = true;
};

// Writes the plain-text enemy report to `target` through the output guard: a four-line
// header, then a block for every enemy in table order (50 lines with all sections).
// Lines end in "\n"; names are written as the game's own characters, unchanged; a
// music or action number past its name table is written "Unknown (N)". Returns true
// when the whole report is written; otherwise warns through `feedback`, naming the
// file, and nothing is.
bool DumpEnemies(const EnemyTable& table, const OutputTarget& target, const EnemyDumpSections& sections,
                 const OutputGuard& guard, Feedback& feedback);

// The block of one enemy, as the report holds it, its closing empty line included.
std::string EnemyDumpBlock(const EnemyRecord& record, const EnemyDumpSections& sections);

}  // namespace tobrel
