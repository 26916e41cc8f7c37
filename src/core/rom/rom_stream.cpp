/*
 * Gives byte and run access to an image that is either a `FILE` or a span in memory, with
 * `m_position` as the stream's own cursor. Single bytes are read through 64 KiB blocks cached in
 * `m_blocks`; longer runs can go straight into the caller's buffer. A write changes just those
 * blocks: it needs BeginStep first, must lie within the size at open and is offered to the step
 * byte by byte. It reaches the disk through WriteInPlace, which has to come before EndStep
 * discards the blocks. The first error text waits in `m_writeError` until TakeWriteError.
 */
#include "core/rom/rom_stream.h"

#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

#include "core/base/hex_text.h"
#include "core/files/shown_path.h"

namespace tobrel {
namespace {


}  // namespace

RomStream::~RomStream() { Close(); }

// The members have their default values by now, so the Close() inside the assignment finds no
// file.
RomStream::RomStream(RomStream&& other) noexcept { *this = std::move(other); }

RomStream& RomStream::operator=(RomStream&& other) noexcept {
  if (this != &other) {
    Close();
    // Ownership of the handle passes over; the null left behind keeps the other stream's
    // destructor from closing the file a second time.
    m_file = std::exchange(other.m_file, nullptr);
    m_path = std::move(other.m_path);
    m_openError = std::move(other.m_openError);
    m_writeError = std::move(other.m_writeError);
    m_writeFailures = other.m_writeFailures;
    m_identity = other.m_identity;
    m_position = other.m_position;
    m_writeStart = other.m_writeStart;
    m_writable = other.m_writable;
    m_writeDenied = other.m_writeDenied;
    m_locked = other.m_locked;
    m_writesBlocked = other.m_writesBlocked;
    m_step = std::exchange(other.m_step, nullptr);
    m_handleMoved = other.m_handleMoved;
    m_blocks = std::move(other.m_blocks);
    // The pointer stays good after the map is moved, because a moved std::map keeps its nodes at
    // the same addresses.
    m_lastBlock = std::exchange(other.m_lastBlock, nullptr);
    m_lastBlockStart = other.m_lastBlockStart;
    m_readError = other.m_readError;
    m_memory = other.m_memory;
    m_inMemory = std::exchange(other.m_inMemory, false);
  }
  return *this;
}

bool RomStream::Open(const std::string& path) {
  return OpenWithMode(path, platform::OpenMode::ReadWrite);
}

bool RomStream::OpenForReading(const std::string& path) {
  return OpenWithMode(path, platform::OpenMode::Read);
}

void RomStream::OpenMemory(std::span<const std::uint8_t> bytes, const std::string& name) {
  Close();
  m_openError.clear();
  m_writeError.clear();
  m_writeFailures = 0;
  m_identity = {};
  m_identity.size = bytes.size();
  m_position = 0;
  m_path = name;
  m_memory = bytes;
  // `m_file` stays null for an image in memory, and that is what makes WriteBytes and SeekForWrite
  // fail on it.
  m_inMemory = true;
}

bool RomStream::OpenWithMode(const std::string& path, platform::OpenMode mode) {
  Close();
  m_openError.clear();
  m_writeError.clear();
  m_writeFailures = 0;
  m_identity = {};
  m_position = 0;
  m_writeStart = 0;
  m_writable = false;
  m_writeDenied = false;
  m_locked = false;
  m_writesBlocked = false;
  m_step = nullptr;
  DropBlocks();
  m_readError.clear();
  m_handleMoved = true;
  bool notRegular = false;
  std::error_code error;
  std::FILE* file = platform::OpenRegularFile(path, mode, notRegular, error);
  if (file == nullptr) {
    m_openError = notRegular ? ShownPath(path) + " is not a regular file." : error.message();
    // Set just for a refused read-write open of a regular file, so a caller can tell "try reading
    // only" from a missing file or a directory.
    m_writeDenied =
        !notRegular && mode == platform::OpenMode::ReadWrite &&
        (error == std::errc::permission_denied || error == std::errc::read_only_file_system ||
         error == std::errc::operation_not_permitted);
    return false;
  }
  // The size noted here is the limit that later writes are checked against; it isn't updated as
  // the stream is used.
  platform::IdentifyOpenFile(file, m_identity);
  m_file = file;
  m_path = path;
  m_writable = mode == platform::OpenMode::ReadWrite;
  return true;
}

void RomStream::Close() {
  // The memory view is dropped before the early return, since an image in memory has no `m_file`.
  m_inMemory = false;
  m_memory = {};
  if (m_file == nullptr) return;
  // Writes of a step still held in the blocks are discarded here, not saved.
  DropBlocks();
  errno = 0;
  if (std::fclose(m_file) != 0) NoteWriteFailure(std::error_code(errno, std::generic_category()));
  m_file = nullptr;
  m_locked = false;
  m_writable = false;
  m_step = nullptr;
}

bool RomStream::Lock(int waitMilliseconds) {
  // Asks for the lock just once per open file; later calls return at once with the lock already
  // held.
  if (m_file != nullptr && !m_locked) m_locked = platform::LockFile(m_file, waitMilliseconds);
  return m_locked;
}

void RomStream::BeginStep(StepKey, WriteObserver& step) {
  // The step reads the file afresh, once the door has found it as Tobrel left it.
  DropBlocks();
  // Keeps a plain pointer, so the observer must live until EndStep or Close.
  m_step = &step;
}

void RomStream::EndStep(StepKey) {
  // What the step held is in the file now, or was never written: read it again.
  DropBlocks();
  m_step = nullptr;
}

InPlaceWrite RomStream::WriteInPlace(StepKey, const std::vector<InPlaceRun>& runs) {
  InPlaceWrite result;
  if (m_file == nullptr) {
    result.error = std::make_error_code(std::errc::bad_file_descriptor);
  } else {
    result = WriteRunsInPlace(m_file, runs);
    // The file changed beneath stdio's buffer, so Handle() has to flush and place it again.
    m_handleMoved = true;
  }
  if (result.error) NoteWriteFailure(result.error);
  return result;
}

void RomStream::Seek(std::uint64_t offset) {
  m_position = offset;
  m_handleMoved = true;
  // Remembered so that RefuseWrite can name the start of the field even when a later byte of it is
  // the one that fails.
  m_writeStart = offset;
  // A new seek starts a new field, so an earlier refusal no longer applies.
  m_writesBlocked = false;
  if (m_file != nullptr && offset > static_cast<std::uint64_t>(INT64_MAX)) {
    // No file reaches there; writing elsewhere would put the bytes in the wrong place.
    NoteWriteFailure(std::make_error_code(std::errc::invalid_argument));
    m_writesBlocked = true;
  }
}

bool RomStream::SeekForWrite(std::uint64_t offset, std::uint64_t count) {
  Seek(offset);
  if (m_file == nullptr) {
    NoteWriteFailure(std::make_error_code(std::errc::bad_file_descriptor));
    return false;
  }
  if (m_writesBlocked) return false;
  if (!CheckInStep()) return false;
  // Compares with the room that is left instead of adding, which could overflow. With a size of
  // 1000, offset 990 and count 20, 20 exceeds 10 and the write is refused.
  if (offset > m_identity.size || count > m_identity.size - offset) return RefuseWrite();
  return true;
}

std::uint64_t RomStream::SeekEnd() {
  if (m_inMemory) return m_position = m_memory.size();
  if (m_file == nullptr) return 0;
  platform::FileIdentity now;
  // Asks for the length as it is now, not as it was at open; 0 when that fails.
  const std::uint64_t size = platform::IdentifyOpenFile(m_file, now) ? now.size : 0;
  m_position = size;
  m_handleMoved = true;
  m_writeStart = size;
  m_writesBlocked = false;
  return size;
}

// Moves the `FILE` position only if the stream was used since the last call. Two calls in a row
// leave it where the bulk reader stopped.
std::FILE* RomStream::Handle() {
  if (m_file != nullptr && m_handleMoved) {
    // Drops what stdio read ahead, which the door's writes may have changed since.
    std::fflush(m_file);
    platform::SeekFile(m_file, m_position);
    std::clearerr(m_file);
    m_handleMoved = false;
  }
  return m_file;
}

// Rounds down to the block start: offset 70,000 has remainder 4,464, so its block starts at
// 65,536. Outside a step, reading a ninth block first drops the eight held.
std::vector<std::uint8_t>* RomStream::Block(std::uint64_t offset) {
  const std::uint64_t start = offset - offset % kBlockSize;
  // Fields are read and written a byte at a time, mostly in the block of the last one.
  if (m_lastBlock != nullptr && m_lastBlockStart == start) return m_lastBlock;
  auto found = m_blocks.find(start);
  if (found != m_blocks.end()) {
    m_lastBlockStart = start;
    return m_lastBlock = &found->second;
  }
  // Outside a step the blocks are only read ahead, and a few are plenty for the tables;
  // a step keeps all of its own, as they hold its writes.
  if (m_step == nullptr && m_blocks.size() >= kBlocksKept) DropBlocks();
  std::vector<std::uint8_t> block(kBlockSize);
  std::size_t got = 0;
  std::error_code error;
  if (!platform::ReadAt(m_file, start, block.data(), block.size(), got, error)) {
    m_readError = error;
    return nullptr;
  }
  // The last block of a file is shorter than the rest, and one past the end is empty; ByteAt tells
  // the end by this length.
  block.resize(got);
  m_lastBlockStart = start;
  // Map nodes don't move when others are added, so the pointer holds until DropBlocks.
  return m_lastBlock = &m_blocks.emplace(start, std::move(block)).first->second;
}

void RomStream::DropBlocks() {
  m_blocks.clear();
  m_lastBlock = nullptr;
}

int RomStream::ByteAt(std::uint64_t offset) {
  if (m_inMemory) return offset < m_memory.size() ? m_memory[offset] : -1;
  if (m_file == nullptr) return -1;
  const std::vector<std::uint8_t>* block = Block(offset);
  const std::uint64_t within = offset % kBlockSize;
  if (block == nullptr || within >= block->size()) return -1;
  return (*block)[within];
}

std::uint8_t RomStream::ReadByte() {
  m_handleMoved = true;
  const int value = ByteAt(m_position);
  // The position stays put at the end or after a failed read, so repeated calls give 255 again.
  if (value < 0) return 255;
  ++m_position;
  return static_cast<std::uint8_t>(value);
}

// Each pass takes its bytes from memory, a held block or the file, and goes on until the buffer is
// full or a pass yields nothing. Held blocks must win over the file, as they may contain a step's
// writes.
std::size_t RomStream::Read(std::span<std::uint8_t> into) {
  m_handleMoved = true;
  std::size_t done = 0;
  while (done < into.size()) {
    const std::uint64_t at = m_position;
    const std::uint64_t start = at - at % kBlockSize;
    const std::size_t within = static_cast<std::size_t>(at - start);
    std::size_t got = 0;
    if (m_inMemory) {
      got = at < m_memory.size() ? static_cast<std::size_t>(std::min<std::uint64_t>(m_memory.size() - at, into.size() - done)) : 0;
      if (got > 0) std::copy_n(m_memory.begin() + static_cast<std::ptrdiff_t>(at), got, into.begin() + static_cast<std::ptrdiff_t>(done));
    } else if (m_file == nullptr) {
      break;
    } else if (auto held = m_blocks.find(start); held != m_blocks.end()) {
      const std::vector<std::uint8_t>& block = held->second;
      got = within < block.size() ? std::min(block.size() - within, into.size() - done) : 0;
      std::copy_n(block.begin() + static_cast<std::ptrdiff_t>(within), got, into.begin() + static_cast<std::ptrdiff_t>(done));
    } else {
      // Not held, so the file has these bytes as they are: read them straight in, up to
      // the next held block.
      auto next = m_blocks.upper_bound(start);
      std::size_t want = into.size() - done;
      // At position 60,000 with 100,000 bytes wanted and the next held block at 131,072, this
      // reads 71,072 bytes; the next pass copies from that block.
      if (next != m_blocks.end()) want = static_cast<std::size_t>(std::min<std::uint64_t>(want, next->first - at));
      std::error_code error;
      if (!platform::ReadAt(m_file, at, into.data() + done, want, got, error)) m_readError = error;
    }
    if (got == 0) break;
    done += got;
    m_position += got;
  }
  return done;
}

// Runs over the whole span before WriteBytes changes anything, so a stop at any byte leaves the
// blocks as they were. By then the step has been told of the bytes before it.
bool RomStream::StepAllows(std::span<const std::uint8_t> bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const int old = ByteAt(m_position + i);
    if (old < 0) {
      // The byte it replaces is unknown, so the step could not take it back.
      NoteWriteFailure(m_readError ? m_readError : std::make_error_code(std::errc::io_error));
      m_writesBlocked = true;
      return false;
    }
    if (!m_step->BeforeWrite(m_position + i, old, bytes[i])) {
      // Counted but without a message, and unlike an unreadable byte it doesn't block the writes
      // that follow.
      ++m_writeFailures;
      return false;
    }
  }
  return true;
}

void RomStream::WriteByte(std::uint8_t value) { WriteBytes(std::span<const std::uint8_t>(&value, 1)); }

void RomStream::WriteBytes(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return;
  if (m_file == nullptr) {
    NoteWriteFailure(std::make_error_code(std::errc::bad_file_descriptor));
    return;
  }
  // Returns silently, because whatever blocked the writes has already noted its failure.
  if (m_writesBlocked) return;
  if (!CheckInStep()) return;
  // The first test protects the subtraction in the second from wrapping.
  if (m_position > m_identity.size || bytes.size() > m_identity.size - m_position) {
    RefuseWrite();
    return;
  }
  if (!StepAllows(bytes)) return;
  // Every block the bytes go in is held now (StepAllows read them).
  for (std::uint8_t byte : bytes) {
    (*Block(m_position))[m_position % kBlockSize] = byte;
    ++m_position;
  }
}

void RomStream::Flush() {
  // During a step the blocks hold the sole copy of its writes, so they must stay.
  if (m_step == nullptr) DropBlocks();
}

std::string RomStream::TakeWriteError() { return std::exchange(m_writeError, std::string()); }

bool RomStream::CheckInStep() {
  if (m_step != nullptr) return true;
  m_writesBlocked = true;
  NoteFailure(kWriteOutsideStepText);
  return false;
}

// In a 0x300000-byte file, a field written byte by byte from 0x2FFFFE fails at its third byte, and
// the message names 0x2FFFFE.
bool RomStream::RefuseWrite() {
  m_writesBlocked = true;
  NoteFailure("The ROM is only " + std::to_string(m_identity.size) + " bytes long, so the field at " +
              "0x" + HexText(m_writeStart) + " can't be written.");
  return false;
}

void RomStream::NoteWriteFailure(std::error_code error) {
  // An empty code would put a success text in the failure message, so it becomes a general I/O
  // error.
  if (!error) error = std::make_error_code(std::errc::io_error);
  NoteFailure("Could not write to \"" + ShownPath(m_path) + "\": " + error.message());
}

void RomStream::NoteFailure(const std::string& message) {
  if (m_file != nullptr) std::clearerr(m_file);
  ++m_writeFailures;
  // Later failures often follow from the first, so its text is kept; the count still rises.
  if (m_writeError.empty()) m_writeError = message;
}

void ReportWriteFailure(RomStream& stream, Feedback& feedback) {
  // Taking the text also clears it, so the same failure isn't shown twice.
  std::string error = stream.TakeWriteError();
  if (!error.empty()) feedback.Warn(error, "Warning");
}

}  // namespace tobrel
