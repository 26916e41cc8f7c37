#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "core/files/platform.h"
#include "core/rom/write_observer.h"

namespace tobrel {

// The open ROM file as a byte stream read and written in place. Reads past the end
// give 255. Writes are checked: the first failure since the last TakeWriteError()
// is remembered with the file name and the system's reason.
//
// Writes never reach a file other than the one opened, nor grow it: the first write
// after each TakeWriteError() checks that the path still names the open file with the
// size it had when opened, and a write past that size is refused.
class RomStream {
 public:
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
  void Close();

  // Takes the advisory lock that keeps a second Tobrel from writing the same file,
  // waiting up to `waitMilliseconds` for another holder to let go. The lock is held
  // until Close().
  bool Lock(int waitMilliseconds);

  bool IsOpen() const { return m_file != nullptr; }
  const std::string& Path() const { return m_path; }
  const std::string& ErrorText() const { return m_openError; }
  // The file's length when it was opened; writes stay below it.
  std::uint64_t SizeAtOpen() const { return m_identity.size; }

  void Seek(std::uint64_t offset);
  // Seeks to `offset` for writing `count` bytes there. When the file was changed on
  // disk, the bytes lie past its end, or the seek fails, the failure is remembered,
  // every write up to the next seek does nothing, and false is returned.
  bool SeekForWrite(std::uint64_t offset, std::uint64_t count);
  // Seeks to the end and returns the position there: the file's length.
  std::uint64_t SeekEnd();
  // One byte at the current position; 255 when the read meets the end (or fails).
  std::uint8_t ReadByte();

  // Writes one byte at the current position. A failure is remembered.
  void WriteByte(std::uint8_t value);
  // Writes a run of bytes at the current position as that many WriteByte calls would,
  // the observer told of each byte, but reading the old bytes and writing the new ones
  // at once (a whole picture is thousands of bytes). A run the observer stops at any
  // byte, or that reaches past the size at open, is not written at all.
  void WriteBytes(std::span<const std::uint8_t> bytes);
  // Told of each byte before it is written (the edit history); nullptr for none.
  // Stays with this stream object across Open and Close.
  void SetWriteObserver(WriteObserver* observer) { m_observer = observer; }
  // Pushes buffered writes to the file. A failure is remembered.
  void Flush();

  bool HasWriteError() const { return !m_writeError.empty(); }
  // True when the remembered failure is that the path no longer names the file opened
  // as it was (that failure replaces any other).
  bool WriteErrorIsChangeOnDisk() const { return m_changedOnDisk && !m_writeError.empty(); }
  // How many writes or flushes have failed since the file was opened.
  int WriteFailureCount() const { return m_writeFailures; }
  // The remembered write failure as a user message (empty if none), and forgets it.
  // The next write checks the file on disk again.
  std::string TakeWriteError();

  // For bulk readers (the IPS comparison); the stream keeps ownership.
  std::FILE* Handle() const { return m_file; }

 private:
  bool OpenWithMode(const std::string& path, platform::OpenMode mode);
  // False (and remembered) when the path no longer names the file opened as it was.
  bool CheckFileUnchanged();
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
  bool m_checkedOnDisk = false;
  bool m_changedOnDisk = false;
  bool m_writesBlocked = false;  // until the next seek
  WriteObserver* m_observer = nullptr;
};

}  // namespace tobrel
