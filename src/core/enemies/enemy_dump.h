#pragma once

#include <string>

#include "core/rom/feedback.h"
#include "core/enemies/enemy_table.h"

namespace tobrel {

// Which sections each enemy's block holds besides its number and name. The enemy
// editor always writes all three.
struct EnemyDumpSections {
  bool stats = true;
  bool actions = true;
  bool graphics = true;
};

// Writes the plain-text enemy report to `path` (created or emptied): a four-line
// header, then a block for every enemy in table order (39 lines with all sections).
// Lines end in "\n"; names are written as the game's own characters, unchanged; a
// music or action number past its name table is written "Unknown (N)". Returns true
// when the whole report is on disk; otherwise warns through `feedback`, naming the
// file. A file that cannot be created gets nothing written.
bool DumpEnemies(const EnemyTable& table, const std::string& path, const EnemyDumpSections& sections,
                 Feedback& feedback,
                 const std::string& romPath = {});

// The block of one enemy, as the report holds it, its closing empty line included.
std::string EnemyDumpBlock(const EnemyRecord& record, const EnemyDumpSections& sections);

}  // namespace tobrel
