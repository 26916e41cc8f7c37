// Windows. Paths arrive as UTF-8 and go to the system as wide characters.
#include "core/files/platform.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <chrono>
#include <thread>

#include "core/files/temporary_files.h"

namespace tobrel::platform {
namespace {

// Must be called straight after the failing call, before another system call can overwrite the
// thread's last error. A zero code becomes ERROR_GEN_FAILURE, as an error_code of 0 would test as
// success.
std::error_code LastError() {
  DWORD error = ::GetLastError();
  return {static_cast<int>(error != 0 ? error : ERROR_GEN_FAILURE), std::system_category()};
}

// Converts in two passes, the first only measuring. The length is passed explicitly, so no
// terminator is counted; the wstring keeps its own. Empty input returns early because
// MultiByteToWideChar treats a length of 0 as an error.
std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return {};
  int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
  return wide;
}

// The handle still belongs to the FILE: it is borrowed for one system call and must not be closed
// by the caller.
HANDLE HandleOf(std::FILE* file) {
  return reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(file)));
}

// Shared by the open-file and path lookups, so both fill the identity from the same fields and
// their results can be compared.
bool IdentifyHandle(HANDLE handle, FileIdentity& identity) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (handle == INVALID_HANDLE_VALUE || !::GetFileInformationByHandle(handle, &info)) return false;
  identity.device = info.dwVolumeSerialNumber;
  // Each half is widened before the shift, since shifting a 32-bit DWORD by 32 is undefined. A
  // high half of 1 and a low half of 2 give 0x100000002.
  identity.file = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
  identity.size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
  // 100-nanosecond ticks; only compared, so the epoch does not matter.
  identity.modified = static_cast<std::int64_t>(
      ((std::uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32) | info.ftLastWriteTime.dwLowDateTime) * 100);
  return true;
}

// Takes over the handle whatever happens: the descriptor owns it once _open_osfhandle succeeds,
// then the FILE owns the descriptor. Each failure closes the current owner only, so callers must
// not close the handle after this call. `flags` and `mode` have to ask for the same access.
std::FILE* ToFile(HANDLE handle, int flags, const char* mode, std::error_code& error) {
  int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), flags | _O_BINARY);
  if (fd < 0) {
    error = std::make_error_code(std::errc::too_many_files_open);
    ::CloseHandle(handle);
    return nullptr;
  }
  std::FILE* file = ::_fdopen(fd, mode);
  if (file == nullptr) {
    error = std::make_error_code(std::errc::too_many_files_open);
    ::_close(fd);
  }
  return file;
}

void DeleteQuietly(const char* path) {
  // The path is UTF-8; the handler may not allocate, so it converts on the stack.
  wchar_t wide[4096];
  // The length -1 converts the terminator too, which DeleteFileW needs. A path that doesn't fit
  // the buffer makes the conversion return 0, and nothing is deleted then.
  if (::MultiByteToWideChar(CP_UTF8, 0, path, -1, wide, 4096) > 0) ::DeleteFileW(wide);
}

// The system runs this on a thread of its own while the program's other threads go on. The kind of
// event is ignored, so all console events are handled alike.
BOOL WINAPI EndedByConsole(DWORD) {
  ForEachNotedTemporaryFile(DeleteQuietly);
  return FALSE;  // the next handler, the system's, ends the program
}

}  // namespace

// Handlers are called newest first, so this one runs before the system's default handler, which
// ends the process.
void RemoveTemporaryFilesWhenEnded() { ::SetConsoleCtrlHandler(EndedByConsole, TRUE); }

std::FILE* OpenRegularFile(const std::string& path, OpenMode mode, bool& notRegular,
                           std::error_code& error) {
  notRegular = false;
  DWORD access = GENERIC_READ | (mode == OpenMode::ReadWrite ? GENERIC_WRITE : 0);
  // Sharing reads, writes and deletion keeps this handle from locking others out; keeping other
  // writers away is left to LockFile.
  HANDLE handle = ::CreateFileW(Wide(path).c_str(), access,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    error = LastError();
    // Without backup semantics a folder fails to open with ERROR_ACCESS_DENIED, just as a
    // forbidden file does, so the attributes tell them apart. INVALID_FILE_ATTRIBUTES has every
    // bit set and would pass the folder test, hence the last comparison.
    notRegular = ::GetLastError() == ERROR_ACCESS_DENIED &&
                 (::GetFileAttributesW(Wide(path).c_str()) & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
                 ::GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
    return nullptr;
  }
  // Pipes and consoles can be opened by name too, but are not of the disk type.
  if (::GetFileType(handle) != FILE_TYPE_DISK) {
    notRegular = true;
    error = std::make_error_code(std::errc::invalid_argument);
    ::CloseHandle(handle);
    return nullptr;
  }
  return mode == OpenMode::ReadWrite ? ToFile(handle, _O_RDWR, "r+b", error)
                                     : ToFile(handle, _O_RDONLY, "rb", error);
}

bool IdentifyOpenFile(std::FILE* file, FileIdentity& identity) {
  return file != nullptr && IdentifyHandle(HandleOf(file), identity);
}

bool IdentifyPath(const std::string& path, FileIdentity& identity) {
  // An access of 0 asks for metadata only, so a file that can't be read is still identified.
  // FILE_FLAG_BACKUP_SEMANTICS is what lets a folder be opened.
  HANDLE handle = ::CreateFileW(Wide(path).c_str(), 0,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  bool ok = IdentifyHandle(handle, identity);
  ::CloseHandle(handle);
  return ok;
}

bool SeekFile(std::FILE* file, std::uint64_t offset) {
  // A larger offset would turn negative in the cast to the signed type.
  if (offset > static_cast<std::uint64_t>(INT64_MAX)) return false;
  return ::_fseeki64(file, static_cast<__int64>(offset), SEEK_SET) == 0;
}

bool LockFile(std::FILE* file, int waitMilliseconds) {
  // One byte far past any end: Windows locks are mandatory, and locking the file's own
  // bytes would stop other readers, which a POSIX advisory lock never does.
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(waitMilliseconds);
  for (;;) {
    OVERLAPPED place{};
    // The two halves name the byte at 0x7FFFFFFFFFFFFFFE. Every program that shares the lock must
    // use this same byte, or two holders would not see each other.
    place.Offset = 0xFFFFFFFE;
    place.OffsetHigh = 0x7FFFFFFF;
    if (::LockFileEx(HandleOf(file), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                     &place)) {
      return true;
    }
    // Checked after an attempt, so even a wait of 0 tries once. With 120 ms the tries come at
    // about 0, 50, 100 and 150 ms, and the fourth failure gives up. Any failure is retried, not
    // only a lock held elsewhere.
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

bool ReadAt(std::FILE* file, std::uint64_t offset, void* data, std::size_t size, std::size_t& got,
            std::error_code& error) {
  got = 0;
  if (offset > static_cast<std::uint64_t>(INT64_MAX) || std::fflush(file) != 0 ||
      ::_fseeki64(file, static_cast<__int64>(offset), SEEK_SET) != 0) {
    error = std::make_error_code(std::errc::io_error);
    return false;
  }
  got = std::fread(data, 1, size, file);
  // A short count alone means the end of the file and is a success; only the stream's error flag
  // makes it a failure. `got` then still holds the count read before the error.
  if (got < size && std::ferror(file)) {
    std::clearerr(file);
    error = std::make_error_code(std::errc::io_error);
    return false;
  }
  // Drops the end-of-file mark a short read leaves on the stream.
  std::clearerr(file);
  return true;
}

bool WriteAt(std::FILE* file, std::uint64_t offset, const void* data, std::size_t size,
             std::error_code& error) {
  // The conditions run in order and stop at the first failure. The last flush hands the bytes to
  // the system here, so a full disk is reported by this call and not by a later one. A size of 0
  // succeeds, as fwrite then returns 0.
  if (offset > static_cast<std::uint64_t>(INT64_MAX) || std::fflush(file) != 0 ||
      ::_fseeki64(file, static_cast<__int64>(offset), SEEK_SET) != 0 ||
      std::fwrite(data, 1, size, file) != size || std::fflush(file) != 0) {
    error = std::make_error_code(std::errc::io_error);
    return false;
  }
  return true;
}

bool SyncFile(std::FILE* file, std::error_code& error) {
  // Two layers: fflush empties the C library's buffer into the system, and FlushFileBuffers the
  // system's cache onto the disk. The other order would leave the buffered bytes behind.
  if (std::fflush(file) != 0 || !::FlushFileBuffers(HandleOf(file))) {
    error = LastError();
    return false;
  }
  return true;
}

void SyncFolder(const std::string&) {
  // MOVEFILE_WRITE_THROUGH already waited for the rename to reach the disk.
}

bool FlushForBatch(std::FILE* file, std::error_code& error) {
  // No call syncs a whole volume without administrator rights: each file syncs itself.
  return SyncFile(file, error);
}

// Nothing is left to wait for: FlushForBatch has already synced each file.
bool SyncBatch(const std::string&, std::error_code&) { return true; }

std::FILE* CreateNewFile(const std::string& path, std::error_code& error) {
  // CREATE_NEW tests for the name and creates the file in one step, so two programs can't both get
  // it. The share mode of 0 keeps others from opening the file while it is written.
  HANDLE handle = ::CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    error = ::GetLastError() == ERROR_FILE_EXISTS ? std::make_error_code(std::errc::file_exists)
                                                   : LastError();
    return nullptr;
  }
  std::FILE* file = ToFile(handle, _O_WRONLY, "wb", error);
  // ToFile has closed the handle by now; while it was open, the share mode of 0 would have refused
  // the deletion.
  if (file == nullptr) ::DeleteFileW(Wide(path).c_str());
  return file;
}

void CopyOwnerAndMode(std::FILE*, const std::string&) {
  // ReplaceFileW in ReplaceByRename carries the replaced file's attributes and security.
}

bool ReplaceByRename(const std::string& from, const std::string& to, std::error_code& error) {
  const std::wstring wideFrom = Wide(from);
  const std::wstring wideTo = Wide(to);
  // ReplaceFileW needs an existing target, hence the attribute check first. With
  // REPLACEFILE_IGNORE_MERGE_ERRORS, attributes or access rights that can't be carried over don't
  // stop the replacement.
  if (::GetFileAttributesW(wideTo.c_str()) != INVALID_FILE_ATTRIBUTES &&
      ::ReplaceFileW(wideTo.c_str(), wideFrom.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                     nullptr, nullptr)) {
    return true;
  }
  // Reached for a new target and also when ReplaceFileW failed, so the error reported is that of
  // this call. Copying is not allowed by the flags: both paths must be on one volume.
  if (::MoveFileExW(wideFrom.c_str(), wideTo.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return true;
  }
  error = LastError();
  return false;
}

bool PublishNewFile(const std::string& from, const std::string& to, std::error_code& error) {
  // Without MOVEFILE_REPLACE_EXISTING a taken name fails the move itself, so no separate check can
  // be overtaken by another writer.
  if (::MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), MOVEFILE_WRITE_THROUGH)) return true;
  DWORD code = ::GetLastError();
  error = code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS
              ? std::make_error_code(std::errc::file_exists)
              : LastError();
  return false;
}

std::string HomeFolderOfUser() {
  // Windows keeps data under %LOCALAPPDATA%, which the caller asks for itself.
  return {};
}

}  // namespace tobrel::platform
