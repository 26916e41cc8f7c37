/*
 * Replaces files so that a reader sees the old content or the whole new one: bytes go to a
 * temporary file beside the target, which is synced and then renamed over it. The first failure is
 * kept as the reason; later writes are then skipped and the commit fails, so callers need to check
 * only at the end. A batch closes all its temporary files first, syncs once per folder and only
 * then renames. Temporary files are noted while they exist, so that an ended program can remove
 * them. The rest writes scratch files, patches a file in place with a way back, and reads files up
 * to a size limit.
 */
#include "core/files/replacing_file.h"

#include "core/files/platform.h"
#include "core/files/shown_path.h"
#include "core/files/temporary_files.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <system_error>

namespace tobrel {
namespace {

// An errno of 0 would read as a success message, so it is reported as an I/O error.
std::string ReasonFor(int error) { return std::strerror(error != 0 ? error : EIO); }

// A replacing file's temporary file beside its target: hidden, and named as Tobrel's.
constexpr const char* kTemporaryPrefix = ".tobrel-";

}  // namespace

// `path` is set only on success. After 100 taken names the error is still file_exists, which
// WriteScratchFile reports as having no unused name.
std::FILE* CreateTemporaryFile(const std::string& folder, const std::string& prefix,
                               const std::string& suffix, std::string& path, std::error_code& error) {
  const std::string stem =
      (std::filesystem::path(folder.empty() ? "." : folder) / prefix).string();
  // Starts as file_exists only to enter the loop; any other error, such as a missing folder, ends
  // it at once since a new name wouldn't help.
  error = std::make_error_code(std::errc::file_exists);
  for (int attempt = 0; attempt < 100 && error == std::errc::file_exists; ++attempt) {
    const std::string candidate = TemporaryName(stem, suffix);
    error.clear();
    if (std::FILE* file = platform::CreateNewFile(candidate, error)) {
      path = candidate;
      return file;
    }
  }
  return nullptr;
}

// Returns the path, or an empty string with `error` set. On success the file stays noted as
// temporary, and removing it is left to the caller.
std::string WriteScratchFile(const std::string& prefix, const std::string& suffix,
                             const std::vector<std::uint8_t>& bytes, std::string& error) {
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
  if (ec) {
    error = "no folder for temporary files: " + ec.message();
    return {};
  }
  std::string path;
  std::FILE* file = CreateTemporaryFile(folder.string(), prefix, suffix, path, ec);
  if (file == nullptr) {
    error = ec == std::errc::file_exists ? "no unused name for a temporary file"
                                         : (folder / (prefix + "*" + suffix)).string() + ": " + ec.message();
    return {};
  }
  NoteTemporaryFile(path);
  errno = 0;
  bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  int failure = errno;
  // Closing flushes the buffer, so a full disk may show only here. The file is closed in any case,
  // but an earlier write failure keeps its own errno.
  if (std::fclose(file) != 0 && written) {
    written = false;
    failure = errno;
  }
  if (!written) {
    error = path + ": " + ReasonFor(failure);
    // Removed first, forgotten second: if the program is ended in between, the name is merely
    // gone, while the other order could leave the file behind.
    std::remove(path.c_str());
    ForgetTemporaryFile(path);
    return {};
  }
  return path;
}

// Writes the runs in order and syncs once. When a write or the sync fails, the old bytes are
// written back; `error` keeps the first cause and `putBack` tells whether the restoring worked.
InPlaceWrite WriteRunsInPlace(std::FILE* file, const std::vector<InPlaceRun>& runs) {
  InPlaceWrite result;
  if (runs.empty()) return result;
  std::size_t tried = 0;
  while (tried < runs.size() && !result.error) {
    // Counted before the write, because a failed write may have changed part of its run. If the
    // third of five runs fails, `tried` is 3 and the first three get their old bytes back.
    const InPlaceRun& run = runs[tried++];
    platform::WriteAt(file, run.offset, run.newBytes.data(), run.newBytes.size(), result.error);
  }
  if (!result.error && platform::SyncFile(file, result.error)) return result;
  std::error_code putBackError;
  for (std::size_t i = 0; i < tried; ++i) {
    const InPlaceRun& run = runs[i];
    // One failure doesn't stop the loop: the remaining runs are still restored as far as possible.
    if (!platform::WriteAt(file, run.offset, run.oldBytes.data(), run.oldBytes.size(), putBackError)) {
      result.putBack = false;
    }
  }
  if (result.putBack && !platform::SyncFile(file, putBackError)) result.putBack = false;
  return result;
}

ReplacingFile::~ReplacingFile() { Discard(); }

// Unlike Open, doesn't follow a link or probe the target: `m_exclusive` makes the final rename
// refuse any name already taken.
bool ReplacingFile::OpenNew(const std::string& target, const std::string& permissionsFrom) {
  Discard();
  m_reason.clear();
  m_target = target;
  m_exclusive = true;
  m_alreadyExists = false;
  std::error_code createError;
  m_file = CreateTemporaryFile(std::filesystem::path(target).parent_path().string(), kTemporaryPrefix, {},
                               m_tempPath, createError);
  if (m_file == nullptr) {
    m_reason = createError.message();
    return false;
  }
  NoteTemporaryFile(m_tempPath);
  platform::CopyOwnerAndMode(m_file, permissionsFrom);
  return true;
}

bool ReplacingFile::Open(const std::string& target) {
  namespace fs = std::filesystem;
  // An unfinished earlier job is dropped first, so one object can be used again. This must precede
  // the new target and temporary path, which would overwrite the old ones.
  Discard();
  m_reason.clear();
  m_target = target;
  m_exclusive = false;
  m_alreadyExists = false;

  // A link is followed to the file it names, which is the one replaced (or made, for a
  // link to nothing yet): replacing the link itself would leave the real file unchanged.
  std::error_code ec;
  m_target = FinalLinkTarget(target);

  // An existing target must be a regular file we may write: renaming over a device, a
  // pipe or a folder, or over a read-only file, must never happen.
  fs::file_status status = fs::status(m_target, ec);
  bool exists = fs::exists(status);
  if (exists) {
    bool notRegular = false;
    std::error_code openError;
    // Opened only to learn whether writing is allowed; this mode doesn't truncate, so the target
    // keeps its content.
    std::FILE* probe =
        platform::OpenRegularFile(m_target, platform::OpenMode::ReadWrite, notRegular, openError);
    if (probe == nullptr) {
      m_reason = notRegular ? ShownPath(target) + " is not a regular file." : openError.message();
      return false;
    }
    std::fclose(probe);
  }

  // Taken from the resolved target, not from the link: a rename works only within one file system,
  // and the link may lie on another.
  std::string folder = fs::path(m_target).parent_path().string();
  std::error_code createError;
  m_file = CreateTemporaryFile(folder, kTemporaryPrefix, {}, m_tempPath, createError);
  if (m_file == nullptr) {
    m_reason = createError.message();
    return false;
  }
  NoteTemporaryFile(m_tempPath);
  if (exists) platform::CopyOwnerAndMode(m_file, m_target);
  return true;
}

void ReplacingFile::Write(const void* data, std::size_t size) {
  // After a failure further data is dropped, since a file with a gap must not be committed.
  if (m_file == nullptr || !m_reason.empty() || size == 0) return;
  errno = 0;
  if (std::fwrite(data, 1, size, m_file) != size) Fail(errno);
}

bool ReplacingFile::Commit() {
  // On the disk before the rename, so a crash leaves the old file or the whole new one.
  const bool committed = CloseTemporary(false) && RenameOverTarget(true);
  // Removes the temporary file; the target has not been touched. Discard leaves `m_reason` alone,
  // so the caller can still ask for it.
  if (!committed) Discard();
  return committed;
}

// With `forBatch` the data is only flushed, and SyncBatch must run before the rename.
bool ReplacingFile::CloseTemporary(bool forBatch) {
  if (m_file == nullptr) {
    // Keeps the reason of a failed Open; EBADF stands for a file never opened or already closed,
    // such as on a second Commit.
    if (m_reason.empty()) m_reason = ReasonFor(EBADF);
    return false;
  }
  std::error_code syncError;
  if (m_reason.empty()) {
    const bool synced = forBatch ? platform::FlushForBatch(m_file, syncError)
                                 : platform::SyncFile(m_file, syncError);
    if (!synced) m_reason = syncError.message();
  }
  errno = 0;
  // Closed even after a failed write, and cleared at once so that Discard can't close it twice.
  int closed = std::fclose(m_file);
  m_file = nullptr;
  if (closed != 0) Fail(errno);
  return m_reason.empty();
}

// On failure `m_tempPath` stays set, which lets Discard remove the file. On success it is cleared,
// as the temporary name no longer exists.
bool ReplacingFile::RenameOverTarget(bool syncFolder) {
  std::error_code renameError;
  const bool renamed = m_exclusive ? platform::PublishNewFile(m_tempPath, m_target, renameError)
                                   : platform::ReplaceByRename(m_tempPath, m_target, renameError);
  if (!renamed) {
    m_alreadyExists = m_exclusive && renameError == std::errc::file_exists;
    m_reason = renameError.message();
    return false;
  }
  if (syncFolder) platform::SyncFolder(std::filesystem::path(m_target).parent_path().string());
  ForgetTemporaryFile(m_tempPath);
  m_tempPath.clear();
  return true;
}

// Can be called at any time, also twice. The file is closed before it is removed, because Windows
// may refuse to delete an open one.
void ReplacingFile::Discard() {
  if (m_file != nullptr) {
    std::fclose(m_file);
    m_file = nullptr;
  }
  if (!m_tempPath.empty()) {
    std::remove(m_tempPath.c_str());
    ForgetTemporaryFile(m_tempPath);
    m_tempPath.clear();
  }
}

void ReplacingFile::Fail(int error) {
  if (m_reason.empty()) m_reason = ReasonFor(error);
}

// Each file is closed as it is added, so a large batch doesn't run out of descriptors. After one
// failure the batch refuses all further files.
bool ReplacingFileBatch::Add(const std::string& target, const void* data, std::size_t size) {
  if (!m_reason.empty()) return false;
  auto file = std::make_unique<ReplacingFile>();
  if (file->Open(target)) {
    file->Write(data, size);
    file->CloseTemporary(true);
  }
  // Covers opening, writing and closing alike, as each leaves its failure in the file's reason.
  m_reason = file->Reason();
  m_files.push_back(std::move(file));
  if (!m_reason.empty()) {
    m_files.clear();  // each removes its temporary file
    return false;
  }
  return true;
}

bool ReplacingFileBatch::CommitAll() {
  if (m_reason.empty()) {
    // A set, so 300 files in two folders need two syncs. All of them must finish before the first
    // rename, or a crash could leave a new name on incomplete data.
    std::set<std::string> folders;
    for (const auto& file : m_files) {
      folders.insert(std::filesystem::path(file->m_target).parent_path().string());
    }
    std::error_code syncError;
    for (const std::string& folder : folders) {
      if (!platform::SyncBatch(folder, syncError)) m_reason = syncError.message();
    }
    // Stops at the first failure without undoing earlier renames: if the third of five fails, two
    // targets are new and three keep their old content.
    for (const auto& file : m_files) {
      if (!m_reason.empty()) break;
      if (!file->RenameOverTarget(false)) m_reason = file->Reason();
    }
    for (const std::string& folder : folders) platform::SyncFolder(folder);
  }
  m_files.clear();  // removes what was not renamed
  return m_reason.empty();
}

std::string FinalLinkTarget(const std::string& path) {
  namespace fs = std::filesystem;
  fs::path current = path;
  std::error_code ec;
  // The limit of 40 ends a circle of links. A name that doesn't exist is not a link, so a link to
  // a file not made yet yields that file's path.
  for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(current, ec)); ++hops) {
    fs::path next = fs::read_symlink(current, ec);
    if (ec) break;
    // A relative link counts from the folder it lies in: /a/b pointing to ../c.bin gives
    // /a/../c.bin.
    current = next.is_absolute() ? next : current.parent_path() / next;
  }
  return current.string();
}

bool NamesSameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  // False on any error, so a name that can't be examined never counts as the same file.
  return std::filesystem::equivalent(a, b, ec) && !ec;
}

bool ReadWholeFile(const std::string& path, std::size_t maxSize, std::vector<std::uint8_t>& bytes,
                   std::string& reason) {
  bytes.clear();
  FileToRead file;
  return file.Open(path, maxSize, reason) && file.ReadAll(bytes, reason);
}

FileToRead::~FileToRead() {
  if (m_file != nullptr) std::fclose(m_file);
}

bool FileToRead::Open(const std::string& path, std::size_t maxSize, std::string& reason) {
  bool notRegular = false;
  std::error_code openError;
  m_file = platform::OpenRegularFile(path, platform::OpenMode::Read, notRegular, openError);
  if (m_file == nullptr) {
    reason = notRegular ? ShownPath(path) + " is not a regular file." : openError.message();
    return false;
  }
  m_maxSize = maxSize;
  platform::FileIdentity identity;
  platform::IdentifyOpenFile(m_file, identity);
  // Kept for two uses: ReadAll sizes its buffer by it, and Unchanged() compares against it and the
  // time.
  m_sizeAtOpen = identity.size;
  m_modifiedAtOpen = identity.modified;
  if (identity.size > maxSize) {
    reason = "the file is larger than " + std::to_string(maxSize >> 20) + " MiB";
    return false;
  }
  return true;
}

bool FileToRead::ReadAll(std::vector<std::uint8_t>& bytes, std::string& reason) {
  bytes.clear();
  if (m_file == nullptr || !platform::SeekFile(m_file, 0)) {
    reason = ReasonFor(EBADF);
    return false;
  }
  // One buffer of the file's length, read at once; a file that grows meanwhile is read
  // on in pieces, and only then does the buffer grow.
  bytes.resize(static_cast<std::size_t>(m_sizeAtOpen));
  errno = 0;
  std::size_t got = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), m_file);
  // Saved before the resize, which may change errno.
  int error = errno;
  bytes.resize(got);
  bool ok = true;
  constexpr std::size_t kChunk = 1 << 16;
  std::uint8_t piece[kChunk];
  // Reading exactly the expected length doesn't set the end-of-file flag. A 100-byte file
  // therefore takes one more read here, which returns 0 bytes and ends the loop.
  while (ok && !std::ferror(m_file) && !std::feof(m_file)) {
    errno = 0;
    got = std::fread(piece, 1, kChunk, m_file);
    error = errno;
    bytes.insert(bytes.end(), piece, piece + got);
    // Checked again because the file may have grown since Open; at most one 64 KiB piece is read
    // past the limit.
    if (bytes.size() > m_maxSize) {
      reason = "the file is larger than " + std::to_string(m_maxSize >> 20) + " MiB";
      ok = false;
    }
  }
  if (ok && std::ferror(m_file)) {
    reason = ReasonFor(error);
    ok = false;
  }
  // A failed read hands the caller no partial content.
  if (!ok) bytes.clear();
  return ok;
}

// Asks the open file, not its path, so a different file renamed over the path goes unnoticed here.
bool FileToRead::Unchanged() const {
  platform::FileIdentity identity;
  return m_file != nullptr && platform::IdentifyOpenFile(m_file, identity) &&
         identity.size == m_sizeAtOpen && identity.modified == m_modifiedAtOpen;
}

}  // namespace tobrel
