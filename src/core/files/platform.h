#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <system_error>

// The few file calls that differ between operating systems, so a port changes one file:
// platform_posix.cpp or platform_windows.cpp, chosen when the core is built. Everything
// else in the core uses standard C++ only.
namespace tobrel::platform {

// Which file an open handle or a path names, how long it is and when it was last
// written (nanoseconds since the epoch, as fine as the file system keeps it).
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t file = 0;
  std::uint64_t size = 0;
  std::int64_t modified = 0;
};

inline bool SameFile(const FileIdentity& a, const FileIdentity& b) {
  return a.device == b.device && a.file == b.file;
}

// The same file, neither resized nor written since `a` was taken.
inline bool SameFileUnchanged(const FileIdentity& a, const FileIdentity& b) {
  return SameFile(a, b) && a.size == b.size && a.modified == b.modified;
}

enum class OpenMode { Read, ReadWrite };

// Opens an existing regular file. A FIFO, device or folder is refused without ever
// blocking on it: `notRegular` is set then. Null with `error` on failure. For writing, a
// file marked read-only is refused with permission_denied even where the system would
// allow the write (Windows: the read-only attribute already does that).
std::FILE* OpenRegularFile(const std::string& path, OpenMode mode, bool& notRegular,
                           std::error_code& error);

// The identity of an open file, or of what a path names (links followed).
bool IdentifyOpenFile(std::FILE* file, FileIdentity& identity);
bool IdentifyPath(const std::string& path, FileIdentity& identity);

// Moves to a byte offset of the whole 64-bit range; false when the system refuses.
bool SeekFile(std::FILE* file, std::uint64_t offset);

// Takes an advisory lock on the whole file for writing, held until the file is closed.
// Tries for up to `waitMilliseconds`; false when another holder keeps it.
bool LockFile(std::FILE* file, int waitMilliseconds);

// Reads up to `size` bytes at `offset` of the open file, leaving its position alone: the
// bytes read, fewer at the end of the file; false with `error` when the read failed.
bool ReadAt(std::FILE* file, std::uint64_t offset, void* data, std::size_t size, std::size_t& got,
            std::error_code& error);

// Writes `size` bytes at `offset` of the open file, past its end too (the gap then reads
// as zeros). The file's buffered writes are flushed first.
bool WriteAt(std::FILE* file, std::uint64_t offset, const void* data, std::size_t size,
             std::error_code& error);

// Flushes the file's buffers down to the disk.
bool SyncFile(std::FILE* file, std::error_code& error);
// Makes a rename in `folder` durable; a no-op where the system has no such call.
void SyncFolder(const std::string& folder);

// Many files written together wait for the disk once, not once each: each is ended with
// FlushForBatch, and SyncBatch then puts the data of them all on the disk. Where the
// system can't sync many files at once, FlushForBatch syncs each file itself.
bool FlushForBatch(std::FILE* file, std::error_code& error);
bool SyncBatch(const std::string& folder, std::error_code& error);

// Creates a new, empty file at `path` for writing; fails with std::errc::file_exists when
// something has that name (a link too, never followed).
std::FILE* CreateNewFile(const std::string& path, std::error_code& error);

// Gives the open `file` the permissions (and owner, where permitted) of the file at
// `model`.
void CopyOwnerAndMode(std::FILE* file, const std::string& model);

// Renames `from` over `to` in one step, replacing `to` if it exists.
bool ReplaceByRename(const std::string& from, const std::string& to, std::error_code& error);

// Gives the finished file `from` the name `to` only if no file has that name yet; fails
// with std::errc::file_exists otherwise, so two writers never share a name.
bool PublishNewFile(const std::string& from, const std::string& to, std::error_code& error);

// From now on, when the program is ended by SIGTERM, SIGINT or SIGHUP (Windows: Ctrl+C,
// Ctrl+Break or the console closed), the temporary files it is writing are removed
// first (temporary_files.h). A signal the program was started with ignored stays
// ignored.
void RemoveTemporaryFilesWhenEnded();

// The user's home folder from the system's user database, for when $HOME is not set;
// empty where there is none.
std::string HomeFolderOfUser();

}  // namespace tobrel::platform
