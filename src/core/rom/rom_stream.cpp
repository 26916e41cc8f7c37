#include "core/rom/rom_stream.h"

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "core/base/hex_text.h"
#include "core/files/shown_path.h"

namespace tobrel {
namespace {


}  // namespace

RomStream::~RomStream() { Close(); }

RomStream::RomStream(RomStream&& other) noexcept { *this = std::move(other); }

RomStream& RomStream::operator=(RomStream&& other) noexcept {
  if (this != &other) {
    Close();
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
  bool notRegular = false;
  std::error_code error;
  std::FILE* file = platform::OpenRegularFile(path, mode, notRegular, error);
  if (file == nullptr) {
    m_openError = notRegular ? ShownPath(path) + " is not a regular file." : error.message();
    m_writeDenied =
        !notRegular && mode == platform::OpenMode::ReadWrite &&
        (error == std::errc::permission_denied || error == std::errc::read_only_file_system ||
         error == std::errc::operation_not_permitted);
    return false;
  }
  platform::IdentifyOpenFile(file, m_identity);
  m_file = file;
  m_path = path;
  m_writable = mode == platform::OpenMode::ReadWrite;
  return true;
}

void RomStream::Close() {
  m_inMemory = false;
  m_memory = {};
  if (m_file == nullptr) return;
  errno = 0;
  if (std::fclose(m_file) != 0) NoteWriteFailure(errno);
  m_file = nullptr;
  m_locked = false;
  m_writable = false;
  m_step = nullptr;
}

bool RomStream::Lock(int waitMilliseconds) {
  if (m_file != nullptr && !m_locked) m_locked = platform::LockFile(m_file, waitMilliseconds);
  return m_locked;
}

void RomStream::BeginStep(StepKey, WriteObserver& step) { m_step = &step; }

void RomStream::EndStep(StepKey) { m_step = nullptr; }

void RomStream::Seek(std::uint64_t offset) {
  if (m_inMemory) m_position = offset;
  if (m_file == nullptr) return;
  std::clearerr(m_file);
  m_writeStart = offset;
  errno = 0;
  if (!platform::SeekFile(m_file, offset)) {
    // Writing where the stream happens to be would put the bytes in the wrong place.
    NoteWriteFailure(errno != 0 ? errno : EINVAL);
    m_writesBlocked = true;
    return;
  }
  m_position = offset;
  m_writesBlocked = false;
}

bool RomStream::SeekForWrite(std::uint64_t offset, std::uint64_t count) {
  Seek(offset);
  if (m_file == nullptr) {
    NoteWriteFailure(EBADF);
    return false;
  }
  if (m_writesBlocked) return false;
  if (!CheckInStep()) return false;
  if (offset > m_identity.size || count > m_identity.size - offset) return RefuseWrite();
  return true;
}

std::uint64_t RomStream::SeekEnd() {
  if (m_inMemory) return m_position = m_memory.size();
  if (m_file == nullptr) return 0;
  std::clearerr(m_file);
  if (std::fseek(m_file, 0, SEEK_END) != 0) return 0;
  platform::FileIdentity now;
  std::uint64_t size = platform::IdentifyOpenFile(m_file, now) ? now.size : 0;
  m_position = size;
  m_writeStart = size;
  m_writesBlocked = false;
  return size;
}

std::uint8_t RomStream::ReadByte() {
  if (m_inMemory) return m_position < m_memory.size() ? m_memory[m_position++] : 255;
  if (m_file == nullptr) return 255;
  int value = std::fgetc(m_file);
  if (value == EOF) return 255;
  ++m_position;
  return static_cast<std::uint8_t>(value);
}

void RomStream::WriteByte(std::uint8_t value) {
  if (m_file == nullptr) {
    NoteWriteFailure(EBADF);
    return;
  }
  if (m_writesBlocked) return;
  if (!CheckInStep()) return;
  if (m_position >= m_identity.size) {
    RefuseWrite();
    return;
  }
  if (!ObserverAllows(value)) return;
  errno = 0;
  if (std::fputc(value, m_file) == EOF) {
    NoteWriteFailure(errno);
    return;
  }
  ++m_position;
}

void RomStream::WriteBytes(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return;
  if (m_file == nullptr) {
    NoteWriteFailure(EBADF);
    return;
  }
  if (m_writesBlocked) return;
  if (!CheckInStep()) return;
  if (m_position > m_identity.size || bytes.size() > m_identity.size - m_position) {
    RefuseWrite();
    return;
  }
  {
    // The bytes being replaced, read where the run goes; seeking back lets the write
    // follow the read, as stdio requires.
    const std::uint64_t at = m_position;
    std::vector<std::uint8_t> old(bytes.size());
    const std::size_t got = std::fread(old.data(), 1, old.size(), m_file);
    std::clearerr(m_file);
    if (!platform::SeekFile(m_file, at)) {
      NoteWriteFailure(errno != 0 ? errno : EINVAL);
      m_writesBlocked = true;
      return;
    }
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (!m_step->BeforeWrite(at + i, i < got ? old[i] : -1, bytes[i])) {
        ++m_writeFailures;
        return;
      }
    }
  }
  errno = 0;
  const std::size_t written = std::fwrite(bytes.data(), 1, bytes.size(), m_file);
  m_position += written;
  if (written != bytes.size()) NoteWriteFailure(errno);
}

bool RomStream::ObserverAllows(std::uint8_t value) {
  // The byte being replaced, read where the write goes; the position is restored
  // (which also lets the write follow the read, as stdio requires).
  long at = std::ftell(m_file);
  int old = at < 0 ? EOF : std::fgetc(m_file);
  if (at >= 0) std::fseek(m_file, at, SEEK_SET);
  std::clearerr(m_file);
  if (at >= 0 && m_step->BeforeWrite(static_cast<std::uint64_t>(at), old == EOF ? -1 : old, value)) {
    return true;
  }
  ++m_writeFailures;
  return false;
}

void RomStream::Flush() {
  if (m_file == nullptr) return;
  errno = 0;
  if (std::fflush(m_file) != 0) NoteWriteFailure(errno);
}

std::string RomStream::TakeWriteError() { return std::exchange(m_writeError, std::string()); }

bool RomStream::CheckInStep() {
  if (m_step != nullptr) return true;
  m_writesBlocked = true;
  NoteFailure(kWriteOutsideStepText);
  return false;
}

bool RomStream::RefuseWrite() {
  m_writesBlocked = true;
  NoteFailure("The ROM is only " + std::to_string(m_identity.size) + " bytes long, so the field at " +
              "0x" + HexText(m_writeStart) + " can't be written.");
  return false;
}

void RomStream::NoteWriteFailure(int error) {
  NoteFailure("Could not write to \"" + ShownPath(m_path) +
              "\": " + std::strerror(error != 0 ? error : EIO));
}

void RomStream::NoteFailure(const std::string& message) {
  if (m_file != nullptr) std::clearerr(m_file);
  ++m_writeFailures;
  if (m_writeError.empty()) m_writeError = message;
}

void ReportWriteFailure(RomStream& stream, Feedback& feedback) {
  std::string error = stream.TakeWriteError();
  if (!error.empty()) feedback.Warn(error, "Warning");
}

}  // namespace tobrel
