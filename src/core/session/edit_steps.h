#pragma once

#include <string>

#include "core/enemies/enemy_form.h"
#include "core/items/item_form.h"
#include "core/misc/misc_text_form.h"
#include "core/misc/psi_names_form.h"
#include "core/misc/teleports_form.h"
#include "core/rom/feedback.h"
#include "core/session/possession.h"
#include "core/session/workspace.h"

namespace tobrel {

// Makes the writes done while it lives one step of the workspace's edit history.
class EditStep {
 public:
  EditStep(Workspace& workspace, std::string label, Feedback& feedback);
  ~EditStep();
  EditStep(const EditStep&) = delete;
  EditStep& operator=(const EditStep&) = delete;

  // Names the step after what the edit turned out to be (a renamed enemy).
  void SetLabel(std::string label);

 private:
  EditHistory& m_history;
};

// "Apply Changes to enemy 5, Spiteful Crow", "Apply Changes to item 88, Cookie".
std::string EnemyStepLabel(const EnemyRecord& enemy);
std::string ItemStepLabel(const ItemRecord& item);
inline constexpr const char* kPsiNamesStepLabel = "Apply Changes to the PSI names";
inline constexpr const char* kTeleportsStepLabel = "Apply Changes to the teleports";
inline constexpr const char* kMiscTextStepLabel = "Apply Changes to the misc text";
inline constexpr const char* kPossessStepLabel = "Possess the ROM";
inline constexpr const char* kUnpossessStepLabel = "Unpossess the ROM";

// Each editor's Apply Changes (and the quiz's outcome) on the workspace's tables, as
// one step of the edit history. Results as those of the form functions.
int ApplyEnemyEdit(Workspace& workspace, int position, const EnemyForm& form, Feedback& feedback);
int ApplyItemEdit(Workspace& workspace, int position, const ItemForm& form, Feedback& feedback);
void ApplyPsiNamesEdit(Workspace& workspace, const PsiNamesForm& form, Feedback& feedback);
void ApplyTeleportsEdit(Workspace& workspace, const TeleportsForm& form, Feedback& feedback);
void ApplyMiscTextEdit(Workspace& workspace, const MiscTextForm& form, Feedback& feedback);
void CarryOutQuizEdit(Workspace& workspace, const QuizOutcome& outcome, Feedback& feedback);

// Undo and Redo of the loaded ROM's last step: the bytes written, then every table read
// again from the file and put into its list order, the size taken again and the status
// refreshed. True when the step was undone (redone); false when there was none, the
// file was changed outside (history cleared) or a write failed (step kept).
bool UndoEdit(Workspace& workspace, Feedback& feedback);
bool RedoEdit(Workspace& workspace, Feedback& feedback);

}  // namespace tobrel
