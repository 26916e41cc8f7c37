#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace tobrel {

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
  void Fail(int error);

  std::string m_target;
  std::string m_tempPath;
  std::FILE* m_file = nullptr;
  std::string m_reason;
  bool m_exclusive = false;
  bool m_alreadyExists = false;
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

}  // namespace tobrel
