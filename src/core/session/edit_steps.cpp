#include "core/session/edit_steps.h"

#include "core/session/rom_session.h"
#include "core/text/field_text.h"

namespace tobrel {
namespace {

std::string RecordLabel(const char* what, int index, const std::string& gameName) {
  return std::string("Apply Changes to ") + what + " " + std::to_string(index) + ", " +
         GameTextToUtf8(gameName);
}

bool Replay(Workspace& workspace, Feedback& feedback, bool undo) {
  if (!workspace.rom.loaded) return false;
  ReplayResult result = undo ? workspace.history.Undo(feedback) : workspace.history.Redo(feedback);
  if (result == ReplayResult::Nothing) return false;
  // Also after a refusal or a failure: the tables then show what the file holds.
  ReadAllTables(workspace);
  workspace.rom.size = RomSize(workspace.rom.stream);
  feedback.RomStateChanged();
  return result == ReplayResult::Done;
}

}  // namespace

EditStep::EditStep(Workspace& workspace, std::string label, Feedback& feedback)
    : m_history(workspace.history) {
  m_history.BeginStep(std::move(label), feedback);
}

EditStep::~EditStep() { m_history.EndStep(); }

void EditStep::SetLabel(std::string label) { m_history.SetStepLabel(std::move(label)); }

std::string EnemyStepLabel(const EnemyRecord& enemy) {
  return RecordLabel("enemy", enemy.index, enemy.name);
}

std::string ItemStepLabel(const ItemRecord& item) {
  return RecordLabel("item", item.index, item.name);
}

int ApplyEnemyEdit(Workspace& workspace, int position, const EnemyForm& form, Feedback& feedback) {
  EditStep step(workspace, "", feedback);
  int shown = ApplyEnemyChanges(workspace.rom, workspace.enemies, workspace.items,
                                workspace.enemyListOrder, position, form, feedback);
  if (shown >= 0) step.SetLabel(EnemyStepLabel(workspace.enemies[static_cast<std::size_t>(shown)]));
  return shown;
}

int ApplyItemEdit(Workspace& workspace, int position, const ItemForm& form, Feedback& feedback) {
  EditStep step(workspace, "", feedback);
  int shown = ApplyItemChanges(workspace.rom, workspace.items, workspace.itemListOrder, position,
                               form, feedback);
  if (shown >= 0) step.SetLabel(ItemStepLabel(workspace.items[static_cast<std::size_t>(shown)]));
  return shown;
}

void ApplyPsiNamesEdit(Workspace& workspace, const PsiNamesForm& form, Feedback& feedback) {
  EditStep step(workspace, kPsiNamesStepLabel, feedback);
  ApplyPsiNamesChanges(workspace.rom, workspace.psiNames, form, feedback);
}

void ApplyTeleportsEdit(Workspace& workspace, const TeleportsForm& form, Feedback& feedback) {
  EditStep step(workspace, kTeleportsStepLabel, feedback);
  ApplyTeleportsChanges(workspace.rom, workspace.teleports, form, feedback);
}

void ApplyMiscTextEdit(Workspace& workspace, const MiscTextForm& form, Feedback& feedback) {
  EditStep step(workspace, kMiscTextStepLabel, feedback);
  ApplyMiscTextChanges(workspace.rom, workspace.phoneList, workspace.ailmentNames,
                       workspace.battleMenu, form, feedback);
}

void CarryOutQuizEdit(Workspace& workspace, const QuizOutcome& outcome, Feedback& feedback) {
  EditStep step(workspace,
                outcome.action == QuizAction::Unpossess ? kUnpossessStepLabel : kPossessStepLabel,
                feedback);
  CarryOutQuizOutcome(workspace.rom, outcome, feedback);
}

bool UndoEdit(Workspace& workspace, Feedback& feedback) { return Replay(workspace, feedback, true); }

bool RedoEdit(Workspace& workspace, Feedback& feedback) { return Replay(workspace, feedback, false); }

}  // namespace tobrel
