#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "core/base/feedback.h"
#include "core/files/platform.h"
#include "core/rom/write_observer.h"

namespace tobrel {

class RomDoor;

// The open ROM file as a byte stream read and written in place. Reads past the end
// give 255. Writes are checked: the first failure since the last TakeWriteError()
// is remembered with the file name and the system's reason.
//
// Writes happen only inside a step of the ROM's door (session/rom_door.h), which alone
// can open one: the door checks the lock, the file on disk and the backup first, and
// puts everything back when a write of the step fails. A write outside a step, or past
// the size the file had when opened, is refused.
class RomStream {
 public:
  // Only the door makes one, so only the door opens steps.
  class StepKey {
    friend class RomDoor;
    StepKey() = default;
  };

  RomStream() = default;
  ~RomStream();
  RomStream(const RomStream&) = delete;
  RomStream& operator=(const RomStream&) = delete;
  RomStream(RomStream&& other) noexcept;
  RomStream& operator=(RomStream&& other) noexcept;

  // Opens an existing regular file for reading and updating. On failure returns false
  // and ErrorText() says why.
  bool Open(const std::string& path);
  // Opens an existing regular file for reading only, e.g. an un-edited copy.
  bool OpenForReading(const std::string& path);
  // Reads `bytes` as a file opened for reading only, named `name` in messages: an image
  // held in memory, such as a patched copy never written to disk. The bytes must outlive
  // the stream; every write fails.
  void OpenMemory(std::span<const std::uint8_t> bytes, const std::string& name);
  void Close();

  // Takes the advisory lock that keeps a second Tobrel from writing the same file,
  // waiting up to `waitMilliseconds` for another holder to let go. The lock is held
  // until Close().
  bool Lock(int waitMilliseconds);
  bool IsLocked() const { return m_locked; }

  bool IsOpen() const { return m_file != nullptr || m_inMemory; }
  bool IsWritable() const { return m_writable; }
  const std::string& Path() const { return m_path; }
  const std::string& ErrorText() const { return m_openError; }
  // The last Open failed only because the file may not be written (read-only file,
  // folder or file system): it may still be opened for reading.
  bool WriteDenied() const { return m_writeDenied; }
  // The file's length when it was opened; writes stay below it.
  std::uint64_t SizeAtOpen() const { return m_identity.size; }

  void Seek(std::uint64_t offset);
  // Seeks to `offset` for writing `count` bytes there. Outside a step, when the bytes
  // lie past the end, or when the seek fails, the failure is remembered, every write up
  // to the next seek does nothing, and false is returned.
  bool SeekForWrite(std::uint64_t offset, std::uint64_t count);
  // Seeks to the end and returns the position there: the file's length.
  std::uint64_t SeekEnd();
  // One byte at the current position; 255 when the read meets the end (or fails).
  std::uint8_t ReadByte();

  // Writes one byte at the current position. A failure is remembered.
  void WriteByte(std::uint8_t value);
  // Writes a run of bytes at the current position as that many WriteByte calls would,
  // the step told of each byte, but reading the old bytes and writing the new ones at
  // once (a whole picture is thousands of bytes). A run the step stops at any byte, or
  // that reaches past the size at open, is not written at all.
  void WriteBytes(std::span<const std::uint8_t> bytes);
  // Pushes buffered writes to the file. A failure is remembered.
  void Flush();

  // A step of the door begins: writes are allowed, each told first to `step`, which may
  // stop it. Until EndStep.
  void BeginStep(StepKey, WriteObserver& step);
  void EndStep(StepKey);
  bool InStep() const { return m_step != nullptr; }

  bool HasWriteError() const { return !m_writeError.empty(); }
  // How many writes or flushes have failed since the file was opened.
  int WriteFailureCount() const { return m_writeFailures; }
  // The remembered write failure as a user message (empty if none), and forgets it.
  std::string TakeWriteError();

  // For bulk readers (the IPS comparison); the stream keeps ownership. Null for an image
  // in memory.
  std::FILE* Handle() const { return m_file; }

 private:
  bool OpenWithMode(const std::string& path, platform::OpenMode mode);
  // False (and remembered) outside a step.
  bool CheckInStep();
  bool RefuseWrite();
  void NoteWriteFailure(int error);
  void NoteFailure(const std::string& message);
  bool ObserverAllows(std::uint8_t value);

  std::FILE* m_file = nullptr;
  std::string m_path;
  std::string m_openError;
  std::string m_writeError;
  int m_writeFailures = 0;
  platform::FileIdentity m_identity;
  std::uint64_t m_position = 0;
  std::uint64_t m_writeStart = 0;  // where the field being written begins
  bool m_writable = false;
  bool m_writeDenied = false;
  bool m_locked = false;
  bool m_writesBlocked = false;  // until the next seek
  WriteObserver* m_step = nullptr;
  std::span<const std::uint8_t> m_memory;  // OpenMemory's bytes
  bool m_inMemory = false;
};

inline constexpr const char* kWriteOutsideStepText =
    "Tobrel tried to change the ROM outside an edit, so nothing was written.";

// Shows a remembered write failure of the ROM stream, if there is one.
void ReportWriteFailure(RomStream& stream, Feedback& feedback);

}  // namespace tobrel
