// POSIX systems (Linux, macOS, the BSDs). Each call names its Windows counterpart in
// platform_windows.cpp.
#include "core/files/platform.h"

#include <csignal>

#include <cerrno>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/files/temporary_files.h"

namespace tobrel::platform {
namespace {

std::error_code LastError() { return {errno != 0 ? errno : EIO, std::generic_category()}; }

FileIdentity IdentityOf(const struct stat& status) {
  return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
          static_cast<std::uint64_t>(status.st_size),
          static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec};
}

void UnlinkQuietly(const char* path) { ::unlink(path); }

// Removes the temporary files, then ends the program as the signal would have.
extern "C" void EndedBySignal(int signal) {
  ForEachNotedTemporaryFile(UnlinkQuietly);
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

}  // namespace

void RemoveTemporaryFilesWhenEnded() {
  // Windows: SetConsoleCtrlHandler.
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    struct sigaction previous {};
    if (::sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = EndedBySignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
  }
}

std::FILE* OpenRegularFile(const std::string& path, OpenMode mode, bool& notRegular,
                           std::error_code& error) {
  notRegular = false;
  // O_NONBLOCK: opening a FIFO must not wait for a writer. Windows: CreateFileW, and
  // GetFileType must say FILE_TYPE_DISK.
  int flags = (mode == OpenMode::ReadWrite ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_CLOEXEC;
  errno = 0;
  int fd = ::open(path.c_str(), flags);
  if (fd < 0) {
    error = LastError();
    notRegular = errno == EISDIR;
    return nullptr;
  }
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    notRegular = true;
    error = std::make_error_code(std::errc::invalid_argument);
    ::close(fd);
    return nullptr;
  }
  // A file marked read-only (no write permission for anyone) is not written even by a
  // user the system would let, such as root: it is a reference copy kept unchanged.
  if (mode == OpenMode::ReadWrite && (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
    error = std::make_error_code(std::errc::permission_denied);
    ::close(fd);
    return nullptr;
  }
  int fileFlags = ::fcntl(fd, F_GETFL);
  if (fileFlags >= 0) ::fcntl(fd, F_SETFL, fileFlags & ~O_NONBLOCK);
  std::FILE* file = ::fdopen(fd, mode == OpenMode::ReadWrite ? "r+b" : "rb");
  if (file == nullptr) {
    error = LastError();
    ::close(fd);
  }
  return file;
}

bool IdentifyOpenFile(std::FILE* file, FileIdentity& identity) {
  // Windows: GetFileInformationByHandle (volume serial number and file index).
  struct stat status {};
  if (file == nullptr || ::fstat(::fileno(file), &status) != 0) return false;
  identity = IdentityOf(status);
  return true;
}

bool IdentifyPath(const std::string& path, FileIdentity& identity) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return false;
  identity = IdentityOf(status);
  return true;
}

bool SeekFile(std::FILE* file, std::uint64_t offset) {
  // Windows: _fseeki64, as long is 32 bits there.
  if (offset > static_cast<std::uint64_t>(INT64_MAX)) return false;
  return ::fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
}

bool LockFile(std::FILE* file, int waitMilliseconds) {
  // Windows: LockFileEx with LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY.
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(waitMilliseconds);
  for (;;) {
    if (::flock(::fileno(file), LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK && errno != EINTR) return false;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

bool ReadAt(std::FILE* file, std::uint64_t offset, void* data, std::size_t size, std::size_t& got,
            std::error_code& error) {
  // Windows: _fseeki64 and fread, as there is no pread.
  got = 0;
  if (offset > static_cast<std::uint64_t>(INT64_MAX)) {
    error = std::make_error_code(std::errc::invalid_argument);
    return false;
  }
  auto* bytes = static_cast<char*>(data);
  while (got < size) {
    errno = 0;
    const ssize_t done = ::pread(::fileno(file), bytes + got, size - got, static_cast<off_t>(offset + got));
    if (done < 0 && errno == EINTR) continue;
    if (done < 0) {
      error = LastError();
      return false;
    }
    if (done == 0) break;
    got += static_cast<std::size_t>(done);
  }
  return true;
}

bool WriteAt(std::FILE* file, std::uint64_t offset, const void* data, std::size_t size,
             std::error_code& error) {
  // Windows: _fseeki64 and fwrite, as there is no pwrite.
  errno = 0;
  if (std::fflush(file) != 0 || offset > static_cast<std::uint64_t>(INT64_MAX)) {
    error = LastError();
    return false;
  }
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    errno = 0;
    const ssize_t done = ::pwrite(::fileno(file), bytes, size, static_cast<off_t>(offset));
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) {
      error = LastError();
      return false;
    }
    bytes += done;
    size -= static_cast<std::size_t>(done);
    offset += static_cast<std::uint64_t>(done);
  }
  return true;
}

bool SyncFile(std::FILE* file, std::error_code& error) {
  // Windows: FlushFileBuffers.
  errno = 0;
  if (std::fflush(file) != 0 || ::fsync(::fileno(file)) != 0) {
    error = LastError();
    return false;
  }
  return true;
}

void SyncFolder(const std::string& folder) {
  // Windows: nothing; MOVEFILE_WRITE_THROUGH already waits for the rename.
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

bool FlushForBatch(std::FILE* file, std::error_code& error) {
  // Windows: SyncFile, as there is no call that syncs a whole volume without rights.
  errno = 0;
  if (std::fflush(file) != 0) {
    error = LastError();
    return false;
  }
  return true;
}

bool SyncBatch(const std::string& folder, std::error_code& error) {
  // One sync of the filesystem holding the folder (Linux: syncfs; elsewhere sync, which
  // syncs them all). Windows: nothing; FlushForBatch has synced each file.
  errno = 0;
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    error = LastError();
    return false;
  }
#if defined(__linux__)
  int synced = ::syncfs(fd);
#else
  ::sync();
  int synced = 0;
#endif
  if (synced != 0) error = LastError();
  ::close(fd);
  return synced == 0;
}

std::FILE* CreateNewFile(const std::string& path, std::error_code& error) {
  // As mkstemp does, but with mode 0666 so the umask decides a new file's permissions,
  // not mkstemp's fixed 0600. Windows: CreateFileW with CREATE_NEW.
  errno = 0;
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = LastError();
    return nullptr;
  }
  std::FILE* file = ::fdopen(fd, "wb");
  if (file == nullptr) {
    error = LastError();
    ::close(fd);
    ::unlink(path.c_str());
  }
  return file;
}

void CopyOwnerAndMode(std::FILE* file, const std::string& model) {
  // Windows: ReplaceFileW keeps the replaced file's attributes and security itself.
  struct stat status {};
  if (::stat(model.c_str(), &status) != 0) return;
  int fd = ::fileno(file);
  // Only root may give a file away; for anyone else the owner stays the writer, and a
  // group they aren't in stays theirs too: both are kept where allowed, never required.
  if (::fchown(fd, status.st_uid, status.st_gid) != 0) {
    [[maybe_unused]] int groupOnly = ::fchown(fd, static_cast<uid_t>(-1), status.st_gid);
  }
  (void)::fchmod(fd, status.st_mode & 07777);
}

bool ReplaceByRename(const std::string& from, const std::string& to, std::error_code& error) {
  // Windows: MoveFileExW with MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH.
  errno = 0;
  if (::rename(from.c_str(), to.c_str()) != 0) {
    error = LastError();
    return false;
  }
  return true;
}

bool PublishNewFile(const std::string& from, const std::string& to, std::error_code& error) {
  // A hard link fails when the name is taken, which rename never does. Windows:
  // MoveFileExW without MOVEFILE_REPLACE_EXISTING.
  errno = 0;
  if (::link(from.c_str(), to.c_str()) == 0) {
    ::unlink(from.c_str());
    return true;
  }
  if (errno == EEXIST) {
    error = std::make_error_code(std::errc::file_exists);
    return false;
  }
#ifdef RENAME_NOREPLACE
  // File systems without hard links (FAT, some network shares).
  errno = 0;
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  error = LastError();
  return false;
#else
  struct stat status {};
  if (::lstat(to.c_str(), &status) == 0) {
    error = std::make_error_code(std::errc::file_exists);
    return false;
  }
  return ReplaceByRename(from, to, error);
#endif
}

std::string HomeFolderOfUser() {
  // Windows: none; the caller uses %LOCALAPPDATA%.
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::string buffer(static_cast<std::size_t>(size > 0 ? size : 16384), '\0');
  struct passwd entry {};
  struct passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
      found->pw_dir == nullptr) {
    return {};
  }
  return found->pw_dir;
}

}  // namespace tobrel::platform
