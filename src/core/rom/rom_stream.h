#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace tobrel {

// The open ROM file as a byte stream read and written in place. Reads past the end
// give 255. Writes are checked: the first failure since the last TakeWriteError()
// is remembered with the file name and the system's reason.
class RomStream {
 public:
  RomStream() = default;
  ~RomStream();
  RomStream(const RomStream&) = delete;
  RomStream& operator=(const RomStream&) = delete;
  RomStream(RomStream&& other) noexcept;
  RomStream& operator=(RomStream&& other) noexcept;

  // Opens an existing file for reading and updating ("r+b"). On failure returns
  // false and ErrorText() says why.
  bool Open(const std::string& path);
  // Opens an existing file for reading only ("rb"), e.g. an un-edited copy.
  bool OpenForReading(const std::string& path);
  void Close();

  bool IsOpen() const { return m_file != nullptr; }
  const std::string& Path() const { return m_path; }
  const std::string& ErrorText() const { return m_openError; }

  void Seek(std::uint64_t offset);
  // Seeks to the end and returns the position there: the file's length.
  std::uint64_t SeekEnd();
  // One byte at the current position; 255 when the read meets the end (or fails).
  std::uint8_t ReadByte();

  // Writes one byte at the current position. A failure is remembered.
  void WriteByte(std::uint8_t value);
  // Pushes buffered writes to the file. A failure is remembered.
  void Flush();

  bool HasWriteError() const { return !m_writeError.empty(); }
  // How many writes or flushes have failed since the file was opened.
  int WriteFailureCount() const { return m_writeFailures; }
  // The remembered write failure as a user message (empty if none), and forgets it.
  std::string TakeWriteError();

  // For bulk readers (the IPS comparison); the stream keeps ownership.
  std::FILE* Handle() const { return m_file; }

 private:
  bool OpenWithMode(const std::string& path, const char* mode);
  void NoteWriteFailure(int error);

  std::FILE* m_file = nullptr;
  std::string m_path;
  std::string m_openError;
  std::string m_writeError;
  int m_writeFailures = 0;
};

}  // namespace tobrel
