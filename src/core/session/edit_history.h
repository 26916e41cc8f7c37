#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/rom/feedback.h"
#include "core/rom/rom_stream.h"
#include "core/rom/write_observer.h"
#include "core/session/backup.h"

namespace tobrel {

inline constexpr const char* kChangedOutsideText =
    "The ROM file was changed outside Tobrel since this edit, so it can't be undone safely.";

// The label of writes made outside any named step.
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

enum class ReplayResult {
  Nothing,         // no step to undo or redo
  Done,            // the step's bytes were written
  ChangedOutside,  // the file no longer holds what the step left; nothing written, history cleared
  WriteFailed,     // a write failed (reported); the step stays where it was
};

// The undo history of the loaded ROM. It watches every byte written to the ROM stream,
// whoever writes it, and keeps, per step, the bytes that really changed: their offset,
// old and new values. Callers group writes into named steps; writes outside any step
// are gathered into one "Change" step. Before the first write after a load it has the
// backup made.
class EditHistory final : public WriteObserver {
 public:
  EditHistory() = default;
  ~EditHistory() override;
  EditHistory(const EditHistory&) = delete;
  EditHistory& operator=(const EditHistory&) = delete;

  // Starts on a freshly loaded ROM: an empty history, writes to `stream` recorded, a
  // backup before the first of them.
  void Watch(RomStream& stream);
  // The ROM was closed: no more recording, every step forgotten.
  void StopWatching();
  BackupGuard& Backups() { return m_backups; }
  const BackupGuard& Backups() const { return m_backups; }

  // Writes until the matching EndStep form one step named `label`; steps may nest (the
  // outermost names the step). A backup question goes to `feedback`.
  void BeginStep(std::string label, Feedback& feedback);
  void SetStepLabel(std::string label);
  void EndStep();

  bool CanUndo() const;
  bool CanRedo() const;
  // The label of the step Undo would take back, or Redo do again; empty when none.
  std::string UndoLabel() const;
  std::string RedoLabel() const;
  // Steps done (and not undone) come first; the rest can be redone.
  const std::vector<HistoryStep>& Steps() const { return m_steps; }
  std::size_t DoneCount() const { return m_done; }

  // Writes the last done step's old bytes back, or the next undone step's new bytes
  // again, once the file is seen to hold what that step left there.
  ReplayResult Undo(Feedback& feedback);
  ReplayResult Redo(Feedback& feedback);
  void Clear();

  bool BeforeWrite(std::uint64_t offset, int oldByte, std::uint8_t newByte) override;

 private:
  ReplayResult Replay(bool undo, Feedback& feedback);
  bool FileHolds(const HistoryStep& step, bool newBytes);
  void WriteStep(const HistoryStep& step, bool newBytes);
  void CloseOpenStep();
  bool HasPendingWrites() const { return m_depth == 0 && !m_open.empty(); }

  RomStream* m_stream = nullptr;
  BackupGuard m_backups;
  std::vector<HistoryStep> m_steps;
  std::size_t m_done = 0;

  // The step being recorded: per offset the first old byte and the last new one.
  std::map<std::uint64_t, std::pair<std::uint8_t, std::uint8_t>> m_open;
  std::string m_openLabel;
  int m_depth = 0;
  Feedback* m_feedback = nullptr;
  bool m_replaying = false;
};

}  // namespace tobrel
