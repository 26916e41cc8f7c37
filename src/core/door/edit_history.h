#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tobrel {

// The label of a step nobody named.
inline constexpr const char* kUnnamedStepLabel = "Change";

// The oldest steps are forgotten beyond this many.
inline constexpr std::size_t kMaxHistorySteps = 1000;

// A run of bytes that one step changed.
struct ByteChange {
  std::uint64_t offset = 0;
  std::vector<std::uint8_t> oldBytes;
  std::vector<std::uint8_t> newBytes;
};

struct HistoryStep {
  std::string label;
  std::vector<ByteChange> changes;
};

// The undo history of the loaded ROM: per step, the bytes that really changed (offset,
// old and new values). Steps done (and not undone) come first; the rest can be redone.
// It only keeps the record; the ROM's door writes the bytes.
class EditHistory {
 public:
  bool CanUndo() const { return m_done > 0; }
  bool CanRedo() const { return m_done < m_steps.size(); }
  // The label of the step Undo would take back, or Redo do again; empty when none.
  std::string UndoLabel() const;
  std::string RedoLabel() const;
  const std::vector<HistoryStep>& Steps() const { return m_steps; }
  std::size_t DoneCount() const { return m_done; }

  // A new step: the steps that could be redone are dropped, the oldest beyond
  // kMaxHistorySteps forgotten. A step without changes is no step.
  void Add(HistoryStep step);
  // The step Undo takes back or Redo does again; nullptr when none.
  const HistoryStep* NextUndo() const;
  const HistoryStep* NextRedo() const;
  // That step was undone (redone).
  void Undone();
  void Redone();
  void Clear();

 private:
  std::vector<HistoryStep> m_steps;
  std::size_t m_done = 0;
};

}  // namespace tobrel
