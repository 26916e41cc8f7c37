/*
 * Keeps undo and redo in one list split at m_done, which RomDoor::Replay moves through Undone or
 * Redone only once the step's bytes are written.
 */
#include "core/door/edit_history.h"

#include <utility>

namespace tobrel {

std::string EditHistory::UndoLabel() const { return CanUndo() ? m_steps[m_done - 1].label : std::string(); }

std::string EditHistory::RedoLabel() const { return CanRedo() ? m_steps[m_done].label : std::string(); }

void EditHistory::Add(HistoryStep step) {
  if (step.changes.empty()) return;
  if (step.label.empty()) step.label = kUnnamedStepLabel;
  // With 5 steps and m_done at 3, steps 3 and 4 go and the new one takes index 3.
  m_steps.resize(m_done);
  m_steps.push_back(std::move(step));
  if (m_steps.size() > kMaxHistorySteps) m_steps.erase(m_steps.begin());
  m_done = m_steps.size();
}

// Points into m_steps, so it must not be used after Add or Clear.
const HistoryStep* EditHistory::NextUndo() const { return CanUndo() ? &m_steps[m_done - 1] : nullptr; }

const HistoryStep* EditHistory::NextRedo() const { return CanRedo() ? &m_steps[m_done] : nullptr; }

void EditHistory::Undone() {
  if (CanUndo()) --m_done;
}

void EditHistory::Redone() {
  if (CanRedo()) ++m_done;
}

void EditHistory::Clear() {
  m_steps.clear();
  m_done = 0;
}

}  // namespace tobrel
