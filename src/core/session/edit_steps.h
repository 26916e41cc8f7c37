#pragma once

#include <optional>
#include <string>

#include "core/base/feedback.h"
#include "core/enemies/enemy_form.h"
#include "core/items/item_form.h"
#include "core/misc/misc_text_form.h"
#include "core/misc/psi_names_form.h"
#include "core/misc/teleports_form.h"
#include "core/rom/checksum.h"
#include "core/session/possession.h"
#include "core/session/workspace.h"
#include "core/stores/store_form.h"

namespace tobrel {

// "Apply Changes to enemy 5, Spiteful Crow", "Apply Changes to item 88, Cookie".
std::string EnemyStepLabel(const EnemyRecord& enemy);
std::string ItemStepLabel(const ItemRecord& item);
inline constexpr const char* kPsiNamesStepLabel = "Apply Changes to the PSI names";
inline constexpr const char* kTeleportsStepLabel = "Apply Changes to the teleports";
inline constexpr const char* kMiscTextStepLabel = "Apply Changes to the misc text";
inline constexpr const char* kPossessStepLabel = "Possess the ROM";
inline constexpr const char* kUnpossessStepLabel = "Unpossess the ROM";
inline constexpr const char* kFixChecksumStepLabel = "Fix the checksum";

// Each editor's Apply Changes (and the quiz's outcome, and Fix Checksum) on the
// workspace's tables, as one step of the ROM's door: all of it is written, or nothing
// (the user told why, and the tables read again so they show the file).
// The record editors give the record's new list position to show, -1 when nothing was
// written; the others whether it was written.
int ApplyEnemyEdit(Workspace& workspace, int position, const EnemyForm& form, Feedback& feedback);
int ApplyItemEdit(Workspace& workspace, int position, const ItemForm& form, Feedback& feedback);
// A table whose address the game's code gives outside the image can't be written: the
// refusal text for the PSI names, or for the misc form's selected battle menu text,
// empty when the write may go ahead. The two edits below refuse with it (a warning,
// nothing written).
std::string PsiNamesWriteRefusal(const RomImage& rom);
std::string BattleMenuWriteRefusal(const RomImage& rom, int entry);
// "Edit store 5".
std::string DescribedStepLabel(const TableDescription& description, int index);
// The store editor's Apply: every field of record `index` of a described table, as one
// step named by DescribedStepLabel. False when nothing was written.
bool ApplyDescribedEdit(Workspace& workspace, const TableDescription& description, int index,
                        const DescribedForm& form, Feedback& feedback);
bool ApplyPsiNamesEdit(Workspace& workspace, const PsiNamesForm& form, Feedback& feedback);
bool ApplyTeleportsEdit(Workspace& workspace, const TeleportsForm& form, Feedback& feedback);
bool ApplyMiscTextEdit(Workspace& workspace, const MiscTextForm& form, Feedback& feedback);
// Writes the quiz's mark as its outcome says and plays the outcome's sound; true when
// there was nothing to write or it was written.
bool CarryOutQuizEdit(Workspace& workspace, const QuizOutcome& outcome, Feedback& feedback);

enum class ChecksumFixResult {
  AlreadyRight,   // nothing to write
  Fixed,          // the computed checksum and its complement were written
  NotComputable,  // no checksum covers this length; nothing written
  NotWritten,     // the door stayed shut or a write failed; nothing written, the user told
};
// Writes the computed checksum and its complement when the stored ones differ. `state`
// gets what the file holds afterwards (when a checksum can be computed).
ChecksumFixResult FixChecksumEdit(Workspace& workspace, Feedback& feedback,
                                  std::optional<ChecksumState>& state);

// Undo and Redo of the loaded ROM's last step: the bytes written, then every table read
// again from the file and put into its list order, the size taken again and the status
// refreshed. True when the step was undone (redone); false when there was none, the
// door stayed shut, the file was changed outside (history cleared) or a write failed
// (step kept, nothing written).
bool UndoEdit(Workspace& workspace, Feedback& feedback);
bool RedoEdit(Workspace& workspace, Feedback& feedback);

}  // namespace tobrel
