#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/base/feedback.h"
#include "core/door/backup.h"
#include "core/door/edit_history.h"
#include "core/files/platform.h"
#include "core/rom/rom_stream.h"
#include "core/rom/write_observer.h"

namespace tobrel {

inline constexpr const char* kRomLockedText = "This ROM is open in another Tobrel. Close it there first.";
inline constexpr const char* kChangedOutsideText =
    "The ROM file was changed outside Tobrel since this edit, so it can't be undone safely.";
inline constexpr const char* kNoWritableRomText =
    "No ROM is open for writing, so nothing was written.";
inline constexpr const char* kRomReadOnlyText = "ROM is read-only, so nothing was written.";
// "The ROM file "PATH" was changed on disk since it was loaded, so nothing was written.
// Load it again."
std::string RomChangedOnDiskText(const std::string& romPath);

enum class ReplayResult {
  Nothing,         // no step to undo or redo
  Done,            // the step's bytes were written
  Refused,         // the door was not opened (lock, file on disk, backup); nothing written
  ChangedOutside,  // the file no longer holds what the step left; nothing written, history cleared
  WriteFailed,     // a write failed; everything put back, the step stays where it was
};

// The one way to change the loaded ROM. Every change is a step; before its first byte a
// step
//   1. holds the lock that keeps a second Tobrel away,
//   2. checks that the path still names the file loaded, as Tobrel left it (device,
//      inode, size and modification time, noted at load and after each step),
//   3. has the backup made (once per load), and checks the file again after it,
//   4. records each byte's old value, for Undo and to take the step back.
// A step is all or nothing: its writes are held until it ends, then written in a few
// pieces (one per run of changed bytes, or fewer) and synced; when one of its writes is
// refused or fails, every byte it wrote is put back and the user is told nothing was
// written.
// Undo and Redo are steps like any other. The stream writes only inside a step.
class RomDoor final : private WriteObserver {
 public:
  RomDoor() = default;
  ~RomDoor() override;
  RomDoor(const RomDoor&) = delete;
  RomDoor& operator=(const RomDoor&) = delete;

  BackupGuard& Backups() { return m_backups; }
  const BackupGuard& Backups() const { return m_backups; }
  const EditHistory& History() const { return m_history; }

  // Takes charge of `stream`, freshly opened for reading and writing: takes its lock,
  // waiting up to `lockWaitMilliseconds` for another Tobrel to let go, and notes the
  // file as it is. The history starts empty; the next change makes a backup. False
  // when the lock can't be had.
  bool Attach(RomStream& stream, int lockWaitMilliseconds);
  // The ROM was closed: no more steps; the history is forgotten.
  void Detach();
  // The loaded ROM is a file that may not be written: no step opens, and the user is
  // told it is read-only. Until the next Attach or Detach.
  void AttachReadOnly() {
    Detach();
    m_readOnly = true;
  }
  bool IsReadOnly() const { return m_readOnly; }
  bool IsAttached() const { return m_stream != nullptr; }
  // The path of the file this door writes; empty when none.
  std::string RomPath() const { return m_stream != nullptr ? m_stream->Path() : std::string(); }

  // Opens a step named `label`, telling the user through `feedback` why when it can't be
  // opened; false then, and nothing may be written. A Begin inside an open step joins
  // it. Use RomChange rather than these.
  bool Begin(std::string label, Feedback& feedback);
  void SetLabel(std::string label);
  // Ends the step: true when every write of it reached the file; otherwise (or when it
  // never opened) false, with everything it wrote put back and the user told.
  bool End();
  bool InStep() const { return m_depth > 0; }

  ReplayResult Undo(Feedback& feedback);
  ReplayResult Redo(Feedback& feedback);

  // For a job that replaces the whole file (a patch applied in place): the lock, the
  // check of the file on disk and the backup, as before a step. The history is
  // forgotten, as the file will be another one. False, the user told, when it may not.
  bool PrepareReplacement(Feedback& feedback);

 private:
  bool BeforeWrite(std::uint64_t offset, int oldByte, std::uint8_t newByte) override;
  bool MayWrite(Feedback& feedback);
  // False, the user told, when the file is not as the last step left it.
  bool FileIsAsLeft(Feedback& feedback);
  void NoteFileAsLeft();
  HistoryStep RecordedStep() const;
  // The writes that give the file the step's changes, each with the bytes it replaces.
  std::vector<InPlaceRun> RunsToWrite(const HistoryStep& step);
  ReplayResult Replay(bool undo, Feedback& feedback);
  bool FileHolds(const HistoryStep& step, bool newBytes);

  RomStream* m_stream = nullptr;
  platform::FileIdentity m_asLeft;
  BackupGuard m_backups;
  EditHistory m_history;

  int m_depth = 0;
  bool m_open = false;       // the outermost Begin opened the step
  bool m_readOnly = false;
  bool m_replaying = false;  // Undo or Redo: its bytes are no new step
  std::string m_label;
  Feedback* m_feedback = nullptr;
  int m_failuresAtBegin = 0;
  // Per offset written in the open step: the first old byte and the last new one, kept
  // by page (a whole table's step writes thousands of bytes, each noted as it goes).
  class WrittenBytes {
   public:
    void Note(std::uint64_t offset, std::uint8_t oldByte, std::uint8_t newByte);
    // The first old byte written at `offset`, or `otherwise` when none was.
    std::uint8_t OldByte(std::uint64_t offset, std::uint8_t otherwise) const;
    // Calls `each(offset, oldByte, newByte)` for every offset written, in order.
    template <typename Each>
    void ForEach(Each each) const {
      for (const auto& [start, page] : m_pages) {
        for (std::size_t i = 0; i < kPageSize; ++i) {
          if (page->written[i]) each(start + i, page->oldBytes[i], page->newBytes[i]);
        }
      }
    }
    void Clear() {
      m_pages.clear();
      m_last = nullptr;
    }

   private:
    static constexpr std::uint64_t kPageSize = 4096;
    struct Page {
      std::array<std::uint8_t, kPageSize> oldBytes{};
      std::array<std::uint8_t, kPageSize> newBytes{};
      std::bitset<kPageSize> written;
    };
    std::map<std::uint64_t, std::unique_ptr<Page>> m_pages;
    Page* m_last = nullptr;  // the page noted last, as writes mostly follow each other
    std::uint64_t m_lastStart = 0;
  };
  WrittenBytes m_written;
};

// One step of the door, open from its making to Finish() (or its end):
//
//   RomChange change(workspace.door, "Fix the checksum", feedback);
//   if (!change.IsOpen()) return;   // the user was told why
//   ...writes...
//   if (!change.Finish()) ...       // nothing was written; the user was told
class RomChange {
 public:
  RomChange(RomDoor& door, std::string label, Feedback& feedback)
      : m_door(door), m_open(door.Begin(std::move(label), feedback)) {}
  ~RomChange() { Finish(); }
  RomChange(const RomChange&) = delete;
  RomChange& operator=(const RomChange&) = delete;

  bool IsOpen() const { return m_open; }
  // Names the step after what the change turned out to be (a renamed enemy).
  void SetLabel(std::string label) { m_door.SetLabel(std::move(label)); }
  // Ends the step: true when all of it was written.
  bool Finish() {
    if (!m_finished) {
      m_finished = true;
      m_written = m_door.End() && m_open;
    }
    return m_written;
  }

 private:
  RomDoor& m_door;
  bool m_open;
  bool m_finished = false;
  bool m_written = false;
};

}  // namespace tobrel
