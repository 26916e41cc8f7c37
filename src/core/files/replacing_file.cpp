#include "core/files/replacing_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace tobrel {
namespace {

std::string ReasonFor(int error) { return std::strerror(error != 0 ? error : EIO); }

}  // namespace

ReplacingFile::~ReplacingFile() { Discard(); }

bool ReplacingFile::Open(const std::string& target) {
  namespace fs = std::filesystem;
  Discard();
  m_target = target;
  m_reason.clear();

  // An existing target must be writable by us: renaming over a read-only file or a
  // folder would otherwise succeed or fail in surprising ways.
  std::error_code ec;
  fs::file_status status = fs::status(target, ec);
  if (fs::exists(status)) {
    if (fs::is_directory(status)) {
      m_reason = ReasonFor(EISDIR);
      return false;
    }
    errno = 0;
    std::FILE* probe = std::fopen(target.c_str(), "r+b");
    if (probe == nullptr) {
      m_reason = ReasonFor(errno);
      return false;
    }
    std::fclose(probe);
  }

  // "x": never take over a file someone else left there.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = target + "." + std::to_string(attempt) + ".tmp";
    errno = 0;
    m_file = std::fopen(candidate.c_str(), "wbx");
    if (m_file != nullptr) {
      m_tempPath = candidate;
      if (fs::exists(status)) fs::permissions(candidate, status.permissions(), ec);
      return true;
    }
    if (errno != EEXIST) break;
  }
  m_reason = ReasonFor(errno);
  return false;
}

void ReplacingFile::Write(const void* data, std::size_t size) {
  if (m_file == nullptr || !m_reason.empty() || size == 0) return;
  errno = 0;
  if (std::fwrite(data, 1, size, m_file) != size) Fail(errno);
}

bool ReplacingFile::Commit() {
  if (m_file == nullptr) {
    if (m_reason.empty()) m_reason = ReasonFor(EBADF);
    return false;
  }
  errno = 0;
  if (std::fflush(m_file) != 0) Fail(errno);
  errno = 0;
  int closed = std::fclose(m_file);
  m_file = nullptr;
  if (closed != 0) Fail(errno);
  if (m_reason.empty()) {
    std::error_code ec;
    std::filesystem::rename(m_tempPath, m_target, ec);
    if (ec) m_reason = ec.message();
  }
  if (!m_reason.empty()) {
    Discard();
    return false;
  }
  m_tempPath.clear();
  return true;
}

void ReplacingFile::Discard() {
  if (m_file != nullptr) {
    std::fclose(m_file);
    m_file = nullptr;
  }
  if (!m_tempPath.empty()) {
    std::remove(m_tempPath.c_str());
    m_tempPath.clear();
  }
}

void ReplacingFile::Fail(int error) {
  if (m_reason.empty()) m_reason = ReasonFor(error);
}

bool ReadWholeFile(const std::string& path, std::size_t maxSize, std::vector<std::uint8_t>& bytes,
                   std::string& reason) {
  bytes.clear();
  errno = 0;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    reason = ReasonFor(errno != 0 ? errno : ENOENT);
    return false;
  }
  constexpr std::size_t kChunk = 1 << 20;
  bool ok = true;
  for (;;) {
    std::size_t start = bytes.size();
    bytes.resize(start + kChunk);
    errno = 0;
    std::size_t got = std::fread(bytes.data() + start, 1, kChunk, file);
    int error = errno;
    bytes.resize(start + got);
    if (bytes.size() > maxSize) {
      reason = "the file is larger than " + std::to_string(maxSize >> 20) + " MiB";
      ok = false;
      break;
    }
    if (got == kChunk) continue;
    if (std::ferror(file)) {
      reason = ReasonFor(error);
      ok = false;
    }
    break;
  }
  std::fclose(file);
  if (!ok) bytes.clear();
  return ok;
}

}  // namespace tobrel
