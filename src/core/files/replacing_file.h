#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

// The one module that writes files: a new file through a temporary file renamed over
// its target (ReplacingFile, for the output guard of files/output_file.h), the loaded ROM
// changed in place (WriteRunsInPlace, for its door), and scratch files; every temporary
// name from TemporaryName (files/temporary_files.h).
namespace tobrel {

// Creates a new, empty file for writing in `folder`, named by TemporaryName from
// `prefix` and `suffix` (another name when one is taken); `path` gets its name. Null
// with `error` when none could be made.
std::FILE* CreateTemporaryFile(const std::string& folder, const std::string& prefix,
                               const std::string& suffix, std::string& path, std::error_code& error);

// Writes `bytes` to a new file in the system's folder for temporary files, named from
// `prefix` and `suffix`, noted for removal should the program be ended
// (files/temporary_files.h): a scratch copy nobody else uses. Its path, or empty with
// `error` ("PATH: reason" when the file was made but not written).
std::string WriteScratchFile(const std::string& prefix, const std::string& suffix,
                             const std::vector<std::uint8_t>& bytes, std::string& error);

// Bytes to write at an offset of a file changed in place, with the bytes they replace.
struct InPlaceRun {
  std::uint64_t offset = 0;
  std::vector<std::uint8_t> newBytes;
  std::vector<std::uint8_t> oldBytes;
};

// How writing runs in place went: no error when every run was written and synced.
struct InPlaceWrite {
  std::error_code error;
  // After a failure: every run tried has its old bytes again.
  bool putBack = true;
};

// Changes the open file in place: each run with one write, then the file synced to the
// disk. When a write or the sync fails, every run tried (a failed write may have written
// part of its bytes) is written back with its old bytes, and the file synced again. The
// loaded ROM is written only so, by its door (session/rom_door.h).
InPlaceWrite WriteRunsInPlace(std::FILE* file, const std::vector<InPlaceRun>& runs);

// Writes a file through a temporary file beside it, renamed over the target only once
// everything is written and synced: a failed write leaves the target as it was and
// nothing else behind. A link is followed and the file it names replaced (or made); an existing
// target must be a regular file, and the new file gets its permissions and owner.
class ReplacingFile {
 public:
  ReplacingFile() = default;
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // Creates the temporary file. False when the target can't be replaced (a read-only
  // file, a folder, a missing folder); Reason() says why.
  bool Open(const std::string& target);
  // Creates the temporary file for a new file that must not replace any other: Commit()
  // then fails, with AlreadyExists(), when `target` exists by then. The new file gets
  // the permissions of the file at `permissionsFrom`.
  bool OpenNew(const std::string& target, const std::string& permissionsFrom);
  // Appends bytes; the first failure is remembered and later writes do nothing.
  void Write(const void* data, std::size_t size);
  // Closes the temporary file and renames it over the target. False (with Reason(), the
  // target untouched) when any write, the close or the rename failed.
  bool Commit();
  // Removes the temporary file, if any.
  void Discard();

  const std::string& Reason() const { return m_reason; }
  // Commit() of a new file failed because its name was taken meanwhile.
  bool AlreadyExists() const { return m_alreadyExists; }

 private:
  friend class ReplacingFileBatch;
  // Commit in two halves: the temporary file closed (synced, or flushed for a batch
  // that syncs it), then renamed over the target.
  bool CloseTemporary(bool forBatch);
  bool RenameOverTarget(bool syncFolder);
  void Fail(int error);

  std::string m_target;
  std::string m_tempPath;
  std::FILE* m_file = nullptr;
  std::string m_reason;
  bool m_exclusive = false;
  bool m_alreadyExists = false;
};

// Several files replaced as ReplacingFile replaces one, but with one wait for the disk
// for all of them rather than one each (a folder of pictures): every temporary file is
// written and closed, the data of all of them synced at once, and only then each is
// renamed over its target.
class ReplacingFileBatch {
 public:
  ReplacingFileBatch() = default;
  ReplacingFileBatch(const ReplacingFileBatch&) = delete;
  ReplacingFileBatch& operator=(const ReplacingFileBatch&) = delete;

  // Writes the whole of one file of the batch to its temporary file. False, with
  // Reason(), as ReplacingFile's Open and Write; the batch then commits nothing.
  bool Add(const std::string& target, const void* data, std::size_t size);
  // Syncs the data of every file added, then renames each over its target. False with
  // Reason() when a step failed: after a failed sync no target is touched; after a
  // failed rename the files before it are replaced (each whole), the rest are not.
  // The temporary files left over are removed either way.
  bool CommitAll();

  const std::string& Reason() const { return m_reason; }

 private:
  std::vector<std::unique_ptr<ReplacingFile>> m_files;
  std::string m_reason;
};

// The file a link at `path` finally names, following every link (at most 40), even when
// that file doesn't exist yet; `path` itself when it is no link.
std::string FinalLinkTarget(const std::string& path);

// True when both paths name one existing file, however they are spelled (links, "..",
// hard links).
bool NamesSameFile(const std::string& a, const std::string& b);

// Reads a whole file of at most `maxSize` bytes. False with a reason when it can't be
// read or is larger.
bool ReadWholeFile(const std::string& path, std::size_t maxSize, std::vector<std::uint8_t>& bytes,
                   std::string& reason);

// A file opened to be read as ReadWholeFile reads one, closed with the object.
class FileToRead {
 public:
  FileToRead() = default;
  ~FileToRead();
  FileToRead(const FileToRead&) = delete;
  FileToRead& operator=(const FileToRead&) = delete;

  // Opens a regular file of at most `maxSize` bytes; false with a reason (the same as
  // ReadWholeFile's) when it can't be opened or is larger.
  bool Open(const std::string& path, std::size_t maxSize, std::string& reason);
  // Reads it whole from its start, as ReadWholeFile does.
  bool ReadAll(std::vector<std::uint8_t>& bytes, std::string& reason);
  // False when the file was resized or written since it was opened.
  bool Unchanged() const;

  std::FILE* Handle() const { return m_file; }
  std::uint64_t SizeAtOpen() const { return m_sizeAtOpen; }

 private:
  std::FILE* m_file = nullptr;
  std::size_t m_maxSize = 0;
  std::uint64_t m_sizeAtOpen = 0;
  std::int64_t m_modifiedAtOpen = 0;
};

}  // namespace tobrel
