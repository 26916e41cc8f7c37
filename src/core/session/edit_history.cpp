#include "core/session/edit_history.h"

namespace tobrel {

EditHistory::~EditHistory() { StopWatching(); }

void EditHistory::Watch(RomStream& stream) {
  StopWatching();
  m_stream = &stream;
  m_stream->SetWriteObserver(this);
  m_backups.NewLoad();
}

void EditHistory::StopWatching() {
  if (m_stream != nullptr) m_stream->SetWriteObserver(nullptr);
  m_stream = nullptr;
  Clear();
}

void EditHistory::BeginStep(std::string label, Feedback& feedback) {
  if (m_depth++ > 0) return;
  CloseOpenStep();
  m_openLabel = std::move(label);
  m_feedback = &feedback;
}

void EditHistory::SetStepLabel(std::string label) {
  if (m_depth > 0) m_openLabel = std::move(label);
}

void EditHistory::EndStep() {
  if (m_depth == 0 || --m_depth > 0) return;
  CloseOpenStep();
  m_feedback = nullptr;
}

bool EditHistory::BeforeWrite(std::uint64_t offset, int oldByte, std::uint8_t newByte) {
  if (m_replaying) return true;
  if (m_stream != nullptr && !m_backups.AllowWrite(m_stream->Path(), m_feedback)) return false;
  // A byte past the end has no old value to restore; the stream refuses such writes
  // to a loaded ROM anyway.
  auto [entry, added] = m_open.try_emplace(offset, static_cast<std::uint8_t>(oldByte < 0 ? 0 : oldByte), newByte);
  if (!added) entry->second.second = newByte;
  return true;
}

void EditHistory::CloseOpenStep() {
  HistoryStep step;
  step.label = m_openLabel.empty() ? kUnnamedStepLabel : m_openLabel;
  for (const auto& [offset, bytes] : m_open) {
    if (bytes.first == bytes.second) continue;
    if (step.changes.empty() || step.changes.back().offset + step.changes.back().oldBytes.size() != offset) {
      step.changes.push_back({offset, {}, {}});
    }
    step.changes.back().oldBytes.push_back(bytes.first);
    step.changes.back().newBytes.push_back(bytes.second);
  }
  m_open.clear();
  m_openLabel.clear();
  m_backups.EndStep();
  // A step that changed nothing is no edit: it neither shows in Undo nor drops Redo.
  if (step.changes.empty()) return;
  m_steps.resize(m_done);
  m_steps.push_back(std::move(step));
  if (m_steps.size() > kMaxHistorySteps) m_steps.erase(m_steps.begin());
  m_done = m_steps.size();
}

bool EditHistory::CanUndo() const { return m_done > 0 || HasPendingWrites(); }

bool EditHistory::CanRedo() const { return m_done < m_steps.size() && !HasPendingWrites(); }

std::string EditHistory::UndoLabel() const {
  if (HasPendingWrites()) return kUnnamedStepLabel;
  return m_done > 0 ? m_steps[m_done - 1].label : std::string();
}

std::string EditHistory::RedoLabel() const { return CanRedo() ? m_steps[m_done].label : std::string(); }

ReplayResult EditHistory::Undo(Feedback& feedback) { return Replay(true, feedback); }

ReplayResult EditHistory::Redo(Feedback& feedback) { return Replay(false, feedback); }

void EditHistory::Clear() {
  m_steps.clear();
  m_done = 0;
  m_open.clear();
}

ReplayResult EditHistory::Replay(bool undo, Feedback& feedback) {
  if (m_depth > 0 || m_stream == nullptr || !m_stream->IsOpen()) return ReplayResult::Nothing;
  CloseOpenStep();
  if (undo ? m_done == 0 : m_done == m_steps.size()) return ReplayResult::Nothing;
  const HistoryStep& step = m_steps[undo ? m_done - 1 : m_done];

  // Undo finds the step's new bytes in place, Redo its old ones; anything else means
  // another program wrote to the file, and writing now would mix the two.
  if (!FileHolds(step, undo)) {
    feedback.Warn(kChangedOutsideText, "Warning");
    Clear();
    return ReplayResult::ChangedOutside;
  }

  const int failuresBefore = m_stream->WriteFailureCount();
  m_replaying = true;
  WriteStep(step, !undo);
  if (m_stream->WriteFailureCount() != failuresBefore) {
    // Put back what the step left, as far as the file lets us, so the step can be
    // tried again.
    WriteStep(step, undo);
    m_replaying = false;
    ReportWriteFailure(*m_stream, feedback);
    return ReplayResult::WriteFailed;
  }
  m_replaying = false;
  if (undo) {
    --m_done;
  } else {
    ++m_done;
  }
  return ReplayResult::Done;
}

bool EditHistory::FileHolds(const HistoryStep& step, bool newBytes) {
  m_stream->Flush();
  const std::uint64_t size = m_stream->SeekEnd();
  for (const ByteChange& change : step.changes) {
    if (change.offset + change.oldBytes.size() > size) return false;
    m_stream->Seek(change.offset);
    for (std::uint8_t expected : newBytes ? change.newBytes : change.oldBytes) {
      if (m_stream->ReadByte() != expected) return false;
    }
  }
  return true;
}

void EditHistory::WriteStep(const HistoryStep& step, bool newBytes) {
  for (const ByteChange& change : step.changes) {
    m_stream->Seek(change.offset);
    m_stream->Flush();
    for (std::uint8_t byte : newBytes ? change.newBytes : change.oldBytes) m_stream->WriteByte(byte);
  }
  m_stream->Flush();
}

}  // namespace tobrel
