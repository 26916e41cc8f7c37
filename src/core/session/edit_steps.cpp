/*
 * Turns editor forms, the quiz outcome and the checksum fix into labelled steps on the workspace's
 * door, and replays steps for undo and redo. Checks that can refuse an edit run before a step is
 * opened. The edit then hands a lambda to WriteAsOneStep, which opens a RomChange, runs the lambda
 * and reports success only if Finish does. The lambdas may change the tables in memory before that
 * outcome is known, so a failed step is followed by a fresh read of them all.
 */
#include "core/session/edit_steps.h"

#include "core/session/rom_session.h"
#include "core/text/field_text.h"

namespace tobrel {
namespace {

std::string RecordLabel(const char* what, int index, const std::string& gameName) {
  // The leading std::string makes the whole chain string concatenation; a literal plus `what`
  // would be two pointers, which can't be added.
  return std::string("Apply Changes to ") + what + " " + std::to_string(index) + ", " + GameTextToUtf8(gameName);
}

// Runs `write` in one step labelled `label`; after a step that was taken back the
// tables are read again, as some of them took values that never stayed in the file.
template <typename Write>
bool WriteAsOneStep(Workspace& workspace, std::string label, Feedback& feedback, Write write) {
  RomChange change(workspace.door, std::move(label), feedback);
  // The lambda has not run yet, so the tables still match the file and need no second read.
  if (!change.IsOpen()) return false;
  write(change);
  if (change.Finish()) return true;
  ReadAllTables(workspace);
  return false;
}

bool Replay(Workspace& workspace, Feedback& feedback, bool undo) {
  if (!workspace.rom.loaded) return false;
  ReplayResult result = undo ? workspace.door.Undo(feedback) : workspace.door.Redo(feedback);
  // These two results leave early, with tables, size and status as they were.
  if (result == ReplayResult::Nothing || result == ReplayResult::Refused) return false;
  // Also after a refusal or a failure: the tables then show what the file holds.
  ReadAllTables(workspace);
  // The size is taken from the stream, not from the step, so it is right even when the file was
  // changed outside.
  workspace.rom.size = RomSize(workspace.rom.stream);
  feedback.RomStateChanged();
  return result == ReplayResult::Done;
}

}  // namespace

std::string EnemyStepLabel(const EnemyRecord& enemy) { return RecordLabel("enemy", enemy.index, enemy.name); }

std::string ItemStepLabel(const ItemRecord& item) { return RecordLabel("item", item.index, item.name); }

// `position` is a place in the list, not the enemy's index, and the edit may move the record. The
// returned place is therefore the one ApplyEnemyChanges reports, not the one passed in.
int ApplyEnemyEdit(Workspace& workspace, int position, const EnemyForm& form, Feedback& feedback) {
  if (position < 0 || position >= static_cast<int>(workspace.enemies.size())) return -1;
  int shown = -1;
  // The step opens without a label because the record's name may itself be edited; the lambda
  // names it once the new values are in the table.
  bool written = WriteAsOneStep(workspace, "", feedback, [&](RomChange& change) {
    shown = ApplyEnemyChanges(workspace.rom, workspace.enemies, workspace.items, workspace.enemyListOrder, position,
                              form);
    if (shown >= 0) change.SetLabel(EnemyStepLabel(workspace.enemies[static_cast<std::size_t>(shown)]));
  });
  // `shown` alone is not enough: it is set inside the lambda, before Finish, and so can hold a
  // valid place for a step that was then taken back.
  return written ? shown : -1;
}

// Works as ApplyEnemyEdit does, with the label set after the change and the place returned only
// when the step was kept.
int ApplyItemEdit(Workspace& workspace, int position, const ItemForm& form, Feedback& feedback) {
  if (position < 0 || position >= static_cast<int>(workspace.items.size())) return -1;
  int shown = -1;
  bool written = WriteAsOneStep(workspace, "", feedback, [&](RomChange& change) {
    shown = ApplyItemChanges(workspace.rom, workspace.items, workspace.itemListOrder, position, form);
    if (shown >= 0) change.SetLabel(ItemStepLabel(workspace.items[static_cast<std::size_t>(shown)]));
  });
  return written ? shown : -1;
}

std::string DescribedStepLabel(const TableDescription& description, int index) {
  return "Edit " + std::string(description.recordWord) + " " + std::to_string(index);
}

bool ApplyDescribedEdit(Workspace& workspace, const TableDescription& description, int index,
                        const DescribedForm& form, Feedback& feedback) {
  // Held by reference, so the lambda changes the workspace's own table and not a copy.
  DescribedTable& table = DescribedTableOf(workspace, description);
  if (index < 0 || index >= static_cast<int>(table.size())) return false;
  return WriteAsOneStep(workspace, DescribedStepLabel(description, index), feedback, [&](RomChange&) {
    ApplyDescribedChanges(workspace.rom, description, table, index, form);
  });
}

std::string PsiNamesWriteRefusal(const RomImage& rom) {
  // Only TablePlace::Outside refuses; every other place gives an empty string, which callers read
  // as permission.
  return rom.locations.psiNames.place == TablePlace::Outside ? NotFoundText(kPsiNamesTable) : std::string();
}

std::string BattleMenuWriteRefusal(const RomImage& rom, int entry) {
  // An entry outside the list, such as -1, gives no refusal, so ApplyMiscTextEdit still goes ahead
  // with the form. The sign is tested before the cast, which would turn -1 into a huge number.
  if (entry < 0 || static_cast<std::size_t>(entry) >= rom.locations.battleMenu.size()) return {};
  return rom.locations.battleMenu[static_cast<std::size_t>(entry)].place == TablePlace::Outside
             ? NotFoundText(BattleMenuTableName(entry))
             : std::string();
}

bool ApplyPsiNamesEdit(Workspace& workspace, const PsiNamesForm& form, Feedback& feedback) {
  // Tested before WriteAsOneStep, so a refusal opens no step and leaves the table in memory
  // untouched.
  if (std::string refusal = PsiNamesWriteRefusal(workspace.rom); !refusal.empty()) {
    feedback.Warn(refusal, "Warning");
    return false;
  }
  return WriteAsOneStep(workspace, kPsiNamesStepLabel, feedback,
                        [&](RomChange&) { ApplyPsiNamesChanges(workspace.rom, workspace.psiNames, form); });
}

bool ApplyTeleportsEdit(Workspace& workspace, const TeleportsForm& form, Feedback& feedback) {
  return WriteAsOneStep(workspace, kTeleportsStepLabel, feedback,
                        [&](RomChange&) { ApplyTeleportsChanges(workspace.rom, workspace.teleports, form); });
}

bool ApplyMiscTextEdit(Workspace& workspace, const MiscTextForm& form, Feedback& feedback) {
  // Only the selected battle menu entry is tested; another entry lying outside the image does not
  // block this edit.
  if (std::string refusal = BattleMenuWriteRefusal(workspace.rom, form.battleMenuSelection); !refusal.empty()) {
    feedback.Warn(refusal, "Warning");
    return false;
  }
  return WriteAsOneStep(workspace, kMiscTextStepLabel, feedback, [&](RomChange&) {
    ApplyMiscTextChanges(workspace.rom, workspace.phoneList, workspace.ailmentNames, workspace.battleMenu, form);
  });
}

bool CarryOutQuizEdit(Workspace& workspace, const QuizOutcome& outcome, Feedback& feedback) {
  // With QuizAction::None no step is opened, yet the sound still plays and the result is true.
  // When a write fails the function returns before the sound.
  if (outcome.action != QuizAction::None) {
    const char* label = outcome.action == QuizAction::Unpossess ? kUnpossessStepLabel : kPossessStepLabel;
    if (!WriteAsOneStep(workspace, label, feedback, [&](RomChange&) { WriteQuizOutcome(workspace.rom, outcome); })) {
      return false;
    }
  }
  if (outcome.sound) feedback.PlaySound(*outcome.sound);
  return true;
}

// `state` is set on every path: by the first check, by FixChecksum inside the step, or by a second
// check after a failure.
ChecksumFixResult FixChecksumEdit(Workspace& workspace, Feedback& feedback, std::optional<ChecksumState>& state) {
  state = CheckChecksum(workspace.rom);
  if (!state) return ChecksumFixResult::NotComputable;
  if (state->Valid()) return ChecksumFixResult::AlreadyRight;
  if (!WriteAsOneStep(workspace, kFixChecksumStepLabel, feedback,
                      [&](RomChange&) { state = FixChecksum(workspace.rom); })) {
    // The lambda may already have stored the fixed state although the step was not kept, so it is
    // computed again from the ROM.
    state = CheckChecksum(workspace.rom);
    return ChecksumFixResult::NotWritten;
  }
  return ChecksumFixResult::Fixed;
}

bool UndoEdit(Workspace& workspace, Feedback& feedback) { return Replay(workspace, feedback, true); }

bool RedoEdit(Workspace& workspace, Feedback& feedback) { return Replay(workspace, feedback, false); }

}  // namespace tobrel
