#include "core/door/rom_door.h"

#include "core/files/shown_path.h"

namespace tobrel {
namespace {

constexpr const char* kNothingWritten = "nothing was written";

// The failure as the user reads it: what went wrong, and that nothing was written, or,
// when the bytes could not be put back, what the file may hold and where the ROM as it
// was loaded is kept (`backupPath`, empty when no backup was made).
std::string StepFailureText(std::string failure, bool putBack, const std::string& backupPath) {
  if (putBack && failure.find(kNothingWritten) != std::string::npos) return failure;
  if (!failure.empty() && failure.back() != '.') failure += '.';
  if (putBack) return failure + " Nothing was written.";
  failure +=
      " Tobrel could not put back every byte this change had written, so the file may hold "
      "part of it";
  if (backupPath.empty()) return failure + "; no backup of it was made.";
  return failure + "; the backup \"" + ShownPath(backupPath) +
         "\" has the ROM as it was when it was loaded.";
}

}  // namespace

std::string RomChangedOnDiskText(const std::string& romPath) {
  return "The ROM file \"" + ShownPath(romPath) +
         "\" was changed on disk since it was loaded, so nothing was written. Load it again.";
}

RomDoor::~RomDoor() { Detach(); }

bool RomDoor::Attach(RomStream& stream, int lockWaitMilliseconds) {
  Detach();
  if (!stream.IsOpen() || !stream.Lock(lockWaitMilliseconds)) return false;
  m_stream = &stream;
  NoteFileAsLeft();
  m_backups.NewLoad();
  return true;
}

void RomDoor::Detach() {
  if (m_stream != nullptr && m_stream->InStep()) m_stream->EndStep({});
  m_stream = nullptr;
  m_readOnly = false;
  m_history.Clear();
  m_written.Clear();
  m_depth = 0;
  m_open = false;
}

void RomDoor::NoteFileAsLeft() {
  if (m_stream != nullptr) m_stream->Identify(m_asLeft);
}

bool RomDoor::MayWrite(Feedback& feedback) {
  if (m_stream == nullptr || !m_stream->IsOpen() || !m_stream->IsWritable()) {
    feedback.Warn(m_readOnly ? kRomReadOnlyText : kNoWritableRomText, "Warning");
    return false;
  }
  if (!m_stream->Lock(0)) {
    feedback.Warn(kRomLockedText, "Warning");
    return false;
  }
  // Before the backup, and again after it, just before the first write: the backup
  // writes files in the user's data folder, and nothing it met there (a link planted
  // in a file's place) may have changed the ROM unseen.
  if (!FileIsAsLeft(feedback) || !m_backups.Ensure(m_stream->Path(), feedback)) return false;
  return FileIsAsLeft(feedback);
}

bool RomDoor::FileIsAsLeft(Feedback& feedback) {
  // The file at the path, and the one open, must both be the file as Tobrel left it:
  // otherwise the edit would go to a file nobody sees any more, or over someone
  // else's work.
  platform::FileIdentity open;
  platform::FileIdentity atPath;
  const bool unchanged = m_stream->Identify(open) &&
                         platform::IdentifyPath(m_stream->Path(), atPath) &&
                         platform::SameFileUnchanged(open, m_asLeft) &&
                         platform::SameFileUnchanged(atPath, m_asLeft);
  if (!unchanged)
    feedback.RomChangedOnDisk(RomChangedOnDiskText(m_stream->Path()), m_stream->Path());
  return unchanged;
}

bool RomDoor::Begin(std::string label, Feedback& feedback) {
  if (m_depth++ > 0) return m_open;
  m_open = false;
  m_label = std::move(label);
  m_written.Clear();
  if (!MayWrite(feedback)) return false;
  m_feedback = &feedback;
  m_stream->TakeWriteError();
  m_failuresAtBegin = m_stream->WriteFailureCount();
  m_stream->BeginStep({}, *this);
  m_open = true;
  return true;
}

void RomDoor::SetLabel(std::string label) {
  if (m_depth > 0) m_label = std::move(label);
}

bool RomDoor::End() {
  if (m_depth == 0) return false;
  if (--m_depth > 0) return m_open;
  if (!m_open) return false;
  // The step's writes are held by the stream until now; nothing reached the file yet.
  bool written = m_stream->WriteFailureCount() == m_failuresAtBegin;
  bool putBack = true;
  HistoryStep step = RecordedStep();
  if (written && !step.changes.empty()) {
    const InPlaceWrite result = m_stream->WriteInPlace({}, RunsToWrite(step));
    written = !result.error;
    putBack = result.putBack;
  }
  if (written) {
    if (!m_replaying) m_history.Add(std::move(step));
  } else {
    std::string failure = m_stream->TakeWriteError();
    m_feedback->Warn(StepFailureText(std::move(failure), putBack, m_backups.BackupPath()),
                     "Warning");
  }
  m_stream->EndStep({});
  NoteFileAsLeft();
  m_written.Clear();
  m_open = false;
  m_feedback = nullptr;
  return written;
}

bool RomDoor::BeforeWrite(std::uint64_t offset, int oldByte, std::uint8_t newByte) {
  // A byte past the end has no old value; the stream refuses such writes anyway.
  m_written.Note(offset, static_cast<std::uint8_t>(oldByte < 0 ? 0 : oldByte), newByte);
  return true;
}

void RomDoor::WrittenBytes::Note(std::uint64_t offset, std::uint8_t oldByte, std::uint8_t newByte) {
  const std::uint64_t start = offset - offset % kPageSize;
  if (m_last == nullptr || m_lastStart != start) {
    std::unique_ptr<Page>& page = m_pages[start];
    if (page == nullptr) page = std::make_unique<Page>();
    m_last = page.get();
    m_lastStart = start;
  }
  const std::size_t i = static_cast<std::size_t>(offset - start);
  if (!m_last->written[i]) {
    m_last->written[i] = true;
    m_last->oldBytes[i] = oldByte;
  }
  m_last->newBytes[i] = newByte;
}

std::uint8_t RomDoor::WrittenBytes::OldByte(std::uint64_t offset, std::uint8_t otherwise) const {
  const std::uint64_t start = offset - offset % kPageSize;
  const Page* page = nullptr;
  if (m_last != nullptr && m_lastStart == start) {
    page = m_last;
  } else if (auto found = m_pages.find(start); found != m_pages.end()) {
    page = found->second.get();
  }
  const std::size_t i = static_cast<std::size_t>(offset - start);
  return page != nullptr && page->written[i] ? page->oldBytes[i] : otherwise;
}

std::vector<InPlaceRun> RomDoor::RunsToWrite(const HistoryStep& step) {
  // Changes a few bytes apart go in one write, the bytes between as the file holds them:
  // rewriting those costs less than another call to the system (a table's records
  // changed field by field become one write).
  constexpr std::uint64_t kJoinedGap = 4096;
  std::vector<InPlaceRun> runs;
  for (const ByteChange& change : step.changes) {
    const std::uint64_t end = change.offset + change.newBytes.size();
    if (runs.empty() || change.offset - (runs.back().offset + runs.back().newBytes.size()) > kJoinedGap) {
      runs.push_back({change.offset, {}, {}});
    }
    InPlaceRun& run = runs.back();
    run.newBytes.resize(static_cast<std::size_t>(end - run.offset));
  }
  for (InPlaceRun& run : runs) {
    // The stream holds every byte of the run: the changed ones, and those between them
    // in the blocks it read for them.
    m_stream->Seek(run.offset);
    run.newBytes.resize(m_stream->Read(run.newBytes));
    run.oldBytes.resize(run.newBytes.size());
    for (std::size_t i = 0; i < run.oldBytes.size(); ++i) {
      run.oldBytes[i] = m_written.OldByte(run.offset + i, run.newBytes[i]);
    }
  }
  return runs;
}

HistoryStep RomDoor::RecordedStep() const {
  HistoryStep step;
  step.label = m_label;
  m_written.ForEach([&step](std::uint64_t offset, std::uint8_t oldByte, std::uint8_t newByte) {
    if (oldByte == newByte) return;
    if (step.changes.empty() || step.changes.back().offset + step.changes.back().oldBytes.size() != offset) {
      step.changes.push_back({offset, {}, {}});
    }
    step.changes.back().oldBytes.push_back(oldByte);
    step.changes.back().newBytes.push_back(newByte);
  });
  return step;
}

ReplayResult RomDoor::Undo(Feedback& feedback) { return Replay(true, feedback); }

ReplayResult RomDoor::Redo(Feedback& feedback) { return Replay(false, feedback); }

ReplayResult RomDoor::Replay(bool undo, Feedback& feedback) {
  const HistoryStep* step = undo ? m_history.NextUndo() : m_history.NextRedo();
  if (step == nullptr || m_stream == nullptr || m_depth > 0) return ReplayResult::Nothing;
  m_replaying = true;
  struct ReplayingOff {
    bool& flag;
    ~ReplayingOff() { flag = false; }
  } replayingOff{m_replaying};

  RomChange change(*this, step->label, feedback);
  if (!change.IsOpen()) return ReplayResult::Refused;
  // Undo finds the step's new bytes in place, Redo its old ones; anything else means
  // another program wrote to the file, and writing now would mix the two.
  if (!FileHolds(*step, undo)) {
    feedback.Warn(kChangedOutsideText, "Warning");
    change.Finish();
    m_history.Clear();
    return ReplayResult::ChangedOutside;
  }
  for (const ByteChange& run : step->changes) {
    const std::vector<std::uint8_t>& bytes = undo ? run.oldBytes : run.newBytes;
    if (m_stream->SeekForWrite(run.offset, bytes.size())) m_stream->WriteBytes(bytes);
  }
  if (!change.Finish()) return ReplayResult::WriteFailed;
  if (undo) {
    m_history.Undone();
  } else {
    m_history.Redone();
  }
  return ReplayResult::Done;
}

bool RomDoor::FileHolds(const HistoryStep& step, bool newBytes) {
  const std::uint64_t size = m_stream->SeekEnd();
  for (const ByteChange& run : step.changes) {
    if (run.offset + run.oldBytes.size() > size) return false;
    m_stream->Seek(run.offset);
    for (std::uint8_t expected : newBytes ? run.newBytes : run.oldBytes) {
      if (m_stream->ReadByte() != expected) return false;
    }
  }
  return true;
}

bool RomDoor::PrepareReplacement(Feedback& feedback) {
  if (m_depth > 0 || !MayWrite(feedback)) return false;
  m_history.Clear();
  return true;
}

}  // namespace tobrel
