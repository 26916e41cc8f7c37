#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <iosfwd>
#include <string>
#include <vector>

#include "core/files/replacing_file.h"

namespace tobrel {

inline constexpr const char* kOverLoadedRomText =
    "The file can't be written over the loaded ROM. Choose another file name.";
inline constexpr const char* kOverInputText =
    "The file can't be written over one of the files it is made from. Choose another file name.";
// Ends the refusal of a target another Tobrel has open: "NAME is open in another Tobrel,
// so it can't be replaced."
inline constexpr const char* kOpenElsewhereEnding =
    " is open in another Tobrel, so it can't be replaced.";

// The files a new file must never replace: the loaded ROM (empty when none is loaded)
// and the files the job reads (the un-edited ROM, the patch, the image converted).
struct OutputGuard {
  std::string loadedRom;
  std::vector<std::string> inputs;
};

// Where a job's output goes: a file, or a stream (standard output, for "-" on the
// command line).
class OutputTarget {
 public:
  OutputTarget(std::string path) : m_path(std::move(path)) {}  // NOLINT: a path is the usual target
  OutputTarget(const char* path) : m_path(path) {}              // NOLINT
  static OutputTarget Stream(std::ostream& stream, std::string shownAs = "standard output");

  bool IsStream() const { return m_stream != nullptr; }
  std::ostream* StreamPointer() const { return m_stream; }
  // The file's path; for a stream, what messages call it.
  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
  std::ostream* m_stream = nullptr;
};

enum class OutputRefusal { None, LoadedRom, Input, NotRegular, Locked };

// Whether the file at `target` may be written as a job's new output: not the loaded ROM
// nor one of the job's inputs (the same file by device and inode, links followed), a
// regular file or nothing at all, and not a ROM another Tobrel holds the lock of (its
// edits would be lost under it). A link is followed, even to a file not made yet.
OutputRefusal CheckOutputTarget(const std::string& target, const OutputGuard& guard);
// The message for a refusal; empty for None.
std::string OutputRefusalText(OutputRefusal refusal, const std::string& target);

// Every new file Tobrel writes (reports, CSV files, patches, patched and converted images,
// pictures) is written through this one guard: the checks of CheckOutputTarget, then the
// whole content through a temporary file renamed over the target only once it is
// complete and synced. A stream target is written as it comes.
class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // False, with Reason(), when the target may not or can't be written; nothing is. An
  // existing target stays locked until Commit() or Discard(), so no Tobrel loads it
  // meanwhile.
  bool Open(const OutputTarget& target, const OutputGuard& guard);
  // For the loaded ROM replaced whole by its own door (a patch applied in place), which
  // holds its lock: `rom` must be guard.loadedRom, and the guard's other checks hold.
  bool OpenLoadedRomForReplacing(const std::string& rom, const OutputGuard& guard);
  // A new file that must replace nothing (a backup): Commit() fails, with
  // AlreadyExists(), when a file of that name appears meanwhile. It gets the permissions
  // of the file at `permissionsFrom`.
  bool OpenNew(const std::string& target, const OutputGuard& guard,
               const std::string& permissionsFrom);
  void Write(const void* data, std::size_t size);
  // Ends the file; false with Reason() when any write failed (a file target is then left
  // as it was).
  bool Commit();
  void Discard();

  // Refused by the guard (Reason() is then the whole message), not failed.
  bool Refused() const { return m_refusal != OutputRefusal::None; }
  const std::string& Reason() const { return m_reason; }
  bool AlreadyExists() const { return m_file.AlreadyExists(); }
  // The path, or what a stream is called, for messages.
  const std::string& ShownTarget() const { return m_shown; }

 private:
  // The guard's checks for a file target; false with the refusal noted.
  bool Admit(const std::string& target, const OutputGuard& guard, bool loadedRomAllowed);
  void Unlock();

  ReplacingFile m_file;
  std::FILE* m_lock = nullptr;  // the target, locked while it is replaced
  std::ostream* m_stream = nullptr;
  OutputRefusal m_refusal = OutputRefusal::None;
  std::string m_reason;
  std::string m_shown;
  bool m_streamFailed = false;
};

}  // namespace tobrel
