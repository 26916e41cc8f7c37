#include "core/rom/rom_stream.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include <sys/stat.h>

namespace tobrel {

RomStream::~RomStream() { Close(); }

RomStream::RomStream(RomStream&& other) noexcept
    : m_file(std::exchange(other.m_file, nullptr)),
      m_path(std::move(other.m_path)),
      m_openError(std::move(other.m_openError)),
      m_writeError(std::move(other.m_writeError)),
      m_writeFailures(other.m_writeFailures) {}

RomStream& RomStream::operator=(RomStream&& other) noexcept {
  if (this != &other) {
    Close();
    m_file = std::exchange(other.m_file, nullptr);
    m_path = std::move(other.m_path);
    m_openError = std::move(other.m_openError);
    m_writeError = std::move(other.m_writeError);
    m_writeFailures = other.m_writeFailures;
  }
  return *this;
}

bool RomStream::Open(const std::string& path) { return OpenWithMode(path, "r+b"); }

bool RomStream::OpenForReading(const std::string& path) { return OpenWithMode(path, "rb"); }

bool RomStream::OpenWithMode(const std::string& path, const char* mode) {
  Close();
  m_openError.clear();
  m_writeError.clear();
  m_writeFailures = 0;
  errno = 0;
  std::FILE* file = std::fopen(path.c_str(), mode);
  if (file == nullptr) {
    m_openError = std::strerror(errno != 0 ? errno : ENOENT);
    return false;
  }
  // Reading a folder "succeeds" on some systems; it is never an image.
  struct stat status {};
  if (::fstat(::fileno(file), &status) == 0 && S_ISDIR(status.st_mode)) {
    std::fclose(file);
    m_openError = std::strerror(EISDIR);
    return false;
  }
  m_file = file;
  m_path = path;
  return true;
}

void RomStream::Close() {
  if (m_file == nullptr) return;
  errno = 0;
  if (std::fclose(m_file) != 0) NoteWriteFailure(errno);
  m_file = nullptr;
}

void RomStream::Seek(std::uint64_t offset) {
  if (m_file == nullptr) return;
  std::clearerr(m_file);
  std::fseek(m_file, static_cast<long>(offset), SEEK_SET);
}

std::uint64_t RomStream::SeekEnd() {
  if (m_file == nullptr) return 0;
  std::clearerr(m_file);
  if (std::fseek(m_file, 0, SEEK_END) != 0) return 0;
  long position = std::ftell(m_file);
  return position < 0 ? 0 : static_cast<std::uint64_t>(position);
}

std::uint8_t RomStream::ReadByte() {
  if (m_file == nullptr) return 255;
  int value = std::fgetc(m_file);
  return value == EOF ? 255 : static_cast<std::uint8_t>(value);
}

void RomStream::WriteByte(std::uint8_t value) {
  if (m_file == nullptr) {
    NoteWriteFailure(EBADF);
    return;
  }
  errno = 0;
  if (std::fputc(value, m_file) == EOF) NoteWriteFailure(errno);
}

void RomStream::Flush() {
  if (m_file == nullptr) return;
  errno = 0;
  if (std::fflush(m_file) != 0) NoteWriteFailure(errno);
}

std::string RomStream::TakeWriteError() { return std::exchange(m_writeError, std::string()); }

void RomStream::NoteWriteFailure(int error) {
  if (m_file != nullptr) std::clearerr(m_file);
  ++m_writeFailures;
  if (!m_writeError.empty()) return;
  m_writeError = "Could not write to \"" + m_path + "\": " + std::strerror(error != 0 ? error : EIO);
}

}  // namespace tobrel
