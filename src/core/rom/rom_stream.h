#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "core/base/feedback.h"
#include "core/files/platform.h"
#include "core/files/replacing_file.h"
#include "core/rom/write_observer.h"

namespace tobrel {

class RomDoor;

// The open ROM file as a byte stream read and written in place. Reads past the end
// give 255; the file is read a block at a time and the blocks kept a while. Writes are
// checked: the first failure since the last TakeWriteError() is remembered with the file
// name and the system's reason.
//
// Writes happen only inside a step of the ROM's door (session/rom_door.h), which alone
// can open one: the door checks the lock, the file on disk and the backup first, and
// writes what the stream held of the step when it ends, putting everything back when a
// write fails. A write outside a step, or past the size the file had when opened, is
// refused.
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
  // Which file is open, its length and last change now; false for none (or an image in
  // memory).
  bool Identify(platform::FileIdentity& identity) const {
    return m_file != nullptr && platform::IdentifyOpenFile(m_file, identity);
  }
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
  // Reads up to `into.size()` bytes from the current position on, as that many ReadByte
  // calls would but in one piece where the stream has not read them yet; the count read,
  // fewer at the end of the file or when a read fails.
  std::size_t Read(std::span<std::uint8_t> into);

  // Writes one byte at the current position. A failure is remembered.
  void WriteByte(std::uint8_t value);
  // Writes a run of bytes at the current position as that many WriteByte calls would,
  // the step told of each byte. A run the step stops at any byte, or that reaches past
  // the size at open, is not written at all.
  void WriteBytes(std::span<const std::uint8_t> bytes);
  // Outside a step, forgets the bytes read ahead, so the next read sees the file as it
  // is now. A step's writes are kept: they reach the file together when it ends.
  void Flush();

  // A step of the door begins: writes are allowed, each told first to `step`, which may
  // stop it. The writes are held until the door writes them (WriteInPlace); reads see
  // them meanwhile. Until EndStep, which forgets what was held.
  void BeginStep(StepKey, WriteObserver& step);
  void EndStep(StepKey);
  bool InStep() const { return m_step != nullptr; }
  // Writes the runs to the file itself, each in one piece, and syncs it (putting back
  // what it tried when that fails; files/replacing_file.h). A failure is remembered.
  InPlaceWrite WriteInPlace(StepKey, const std::vector<InPlaceRun>& runs);

  bool HasWriteError() const { return !m_writeError.empty(); }
  // How many writes or flushes have failed since the file was opened.
  int WriteFailureCount() const { return m_writeFailures; }
  // The remembered write failure as a user message (empty if none), and forgets it.
  std::string TakeWriteError();

  // For bulk readers (the IPS comparison), placed at the stream's position when that
  // moved since the last call (reads through it then go on from there); the stream keeps
  // ownership. It reads the file as it is on disk, without a step's held writes.
  // Null for an image in memory.
  std::FILE* Handle();

 private:
  static constexpr std::uint64_t kBlockSize = 64 * 1024;
  static constexpr std::size_t kBlocksKept = 8;

  bool OpenWithMode(const std::string& path, platform::OpenMode mode);
  // False (and remembered) outside a step.
  bool CheckInStep();
  bool RefuseWrite();
  void NoteWriteFailure(std::error_code error);
  void NoteFailure(const std::string& message);
  // The byte at `offset` as the stream sees it (a step's writes included), or -1 past
  // the end or when the read fails (`readError` then says why).
  int ByteAt(std::uint64_t offset);
  // The block of the file holding `offset`, read when not held yet; null when the read
  // failed.
  std::vector<std::uint8_t>* Block(std::uint64_t offset);
  void DropBlocks();
  // Tells the step of each byte of a write at the current position, the bytes they
  // replace read first; false (a failure counted) when one can't be read or is stopped.
  bool StepAllows(std::span<const std::uint8_t> bytes);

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
  // Blocks of the file read so far, by their first offset, with a step's writes held in
  // them. Outside a step only a few are kept.
  std::map<std::uint64_t, std::vector<std::uint8_t>> m_blocks;
  std::vector<std::uint8_t>* m_lastBlock = nullptr;  // the block Block() found last
  std::uint64_t m_lastBlockStart = 0;
  std::error_code m_readError;
  // The stream's position moved (or the file changed) since Handle() last placed it.
  bool m_handleMoved = true;
  std::span<const std::uint8_t> m_memory;  // OpenMemory's bytes
  bool m_inMemory = false;
};

inline constexpr const char* kWriteOutsideStepText =
    "Tobrel tried to change the ROM outside an edit, so nothing was written.";

// Shows a remembered write failure of the ROM stream, if there is one.
void ReportWriteFailure(RomStream& stream, Feedback& feedback);

}  // namespace tobrel
