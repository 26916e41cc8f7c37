/*
 * Sends output either to a caller's stream or to a file, after checking that the file may be
 * overwritten. A file target passes through Admit, which refuses the loaded ROM, input files,
 * non-regular files and files locked elsewhere, and keeps a lock on an existing target until
 * Commit or Discard. Write hands data on, and Commit reports whether it all succeeded. Each
 * opening call first discards what the object held before.
 */
#include "core/files/output_file.h"

#include <filesystem>
#include <ostream>
#include <system_error>

#include "core/files/platform.h"
#include "core/files/shown_path.h"

namespace tobrel {
namespace {

namespace fs = std::filesystem;

// An empty name means there is no such file, so it matches nothing.
bool SameFileAs(const std::string& target, const std::string& other) {
  return !other.empty() && NamesSameFile(target, other);
}

// The existing regular file at `real`, opened and locked as a Tobrel that loads it would
// lock it; null when there is none. `heldElsewhere` tells a lock another holder keeps.
std::FILE* LockExistingTarget(const std::string& real, bool& heldElsewhere) {
  heldElsewhere = false;
  bool notRegular = false;
  std::error_code ignored;
  std::FILE* file = platform::OpenRegularFile(real, platform::OpenMode::Read, notRegular, ignored);
  if (file == nullptr) return nullptr;
  if (!platform::LockFile(file, 0)) {
    heldElsewhere = true;
    // The handle is of no use without the lock, so null is returned here too and only the flag
    // tells this from a missing file.
    std::fclose(file);
    return nullptr;
  }
  return file;
}

// The loaded ROM is tested before the inputs, so a file that is both is reported as the ROM,
// unless it is allowed, and then still refused as an input.
OutputRefusal CheckTarget(const std::string& target, const OutputGuard& guard,
                          bool loadedRomAllowed, std::FILE** keptLock) {
  // Links are resolved first so that a link to a protected file is treated as that file.
  const std::string real = FinalLinkTarget(target);
  const bool loadedRom = SameFileAs(real, guard.loadedRom);
  if (loadedRom && !loadedRomAllowed) return OutputRefusal::LoadedRom;
  for (const std::string& input : guard.inputs) {
    if (SameFileAs(real, input)) return OutputRefusal::Input;
  }
  std::error_code ec;
  fs::file_status status = fs::status(real, ec);
  // A target that does not exist yet passes, since it can be created.
  if (fs::exists(status) && !fs::is_regular_file(status)) return OutputRefusal::NotRegular;
  // The loaded ROM's lock is this program's own.
  if (loadedRom) return OutputRefusal::None;
  bool heldElsewhere = false;
  std::FILE* lock = LockExistingTarget(real, heldElsewhere);
  if (heldElsewhere) return OutputRefusal::Locked;
  // With keptLock the caller owns the handle and must close it; without it the lock was only a
  // probe and is closed at once. The earlier return for the loaded ROM leaves *keptLock untouched,
  // so it must start as null.
  if (keptLock != nullptr) {
    *keptLock = lock;
  } else if (lock != nullptr) {
    std::fclose(lock);
  }
  return OutputRefusal::None;
}

}  // namespace

OutputTarget OutputTarget::Stream(std::ostream& stream, std::string shownAs) {
  OutputTarget target(std::move(shownAs));
  // Only the address is kept, so the stream must outlive the target and its use.
  target.m_stream = &stream;
  return target;
}

// Holds no lock after returning, so Open runs the same check again.
OutputRefusal CheckOutputTarget(const std::string& target, const OutputGuard& guard) {
  return CheckTarget(target, guard, false, nullptr);
}

std::string OutputRefusalText(OutputRefusal refusal, const std::string& target) {
  switch (refusal) {
    case OutputRefusal::None:
      return {};
    case OutputRefusal::LoadedRom:
      return kOverLoadedRomText;
    case OutputRefusal::Input:
      return kOverInputText;
    case OutputRefusal::NotRegular:
      return ShownPath(target) + " is not a regular file.";
    case OutputRefusal::Locked:
      return ShownPath(target) + kOpenElsewhereEnding;
  }
  return {};
}

OutputFile::~OutputFile() { Discard(); }

bool OutputFile::Admit(const std::string& target, const OutputGuard& guard, bool loadedRomAllowed) {
  // Must come before m_stream is cleared, as Discard uses it to tell whether m_file was in use. It
  // also leaves m_lock null for CheckTarget.
  Discard();
  m_reason.clear();
  m_refusal = OutputRefusal::None;
  m_streamFailed = false;
  m_shown = target;
  m_stream = nullptr;
  m_refusal = CheckTarget(target, guard, loadedRomAllowed, &m_lock);
  if (m_refusal != OutputRefusal::None) {
    m_reason = OutputRefusalText(m_refusal, target);
    return false;
  }
  return true;
}

bool OutputFile::Open(const OutputTarget& target, const OutputGuard& guard) {
  // A stream has no file to protect, so the guard is not consulted.
  if (target.IsStream()) {
    Discard();
    m_reason.clear();
    m_refusal = OutputRefusal::None;
    m_streamFailed = false;
    m_shown = target.Path();
    m_stream = target.StreamPointer();
    return true;
  }
  if (!Admit(target.Path(), guard, false)) return false;
  if (!m_file.Open(target.Path())) {
    m_reason = m_file.Reason();
    Unlock();
    return false;
  }
  return true;
}

bool OutputFile::OpenLoadedRomForReplacing(const std::string& rom, const OutputGuard& guard) {
  // The exemption applies only if the path leads to the ROM named by the guard; any other path is
  // checked as usual.
  if (!Admit(rom, guard, SameFileAs(FinalLinkTarget(rom), guard.loadedRom))) return false;
  if (!m_file.Open(rom)) {
    m_reason = m_file.Reason();
    Unlock();
    return false;
  }
  return true;
}

bool OutputFile::OpenNew(const std::string& target, const OutputGuard& guard,
                         const std::string& permissionsFrom) {
  if (!Admit(target, guard, false)) return false;
  if (!m_file.OpenNew(target, permissionsFrom)) {
    m_reason = m_file.Reason();
    Unlock();
    return false;
  }
  return true;
}

void OutputFile::Unlock() {
  if (m_lock != nullptr) std::fclose(m_lock);
  // Cleared so that a second call, such as Discard after Commit, does not close the handle twice.
  m_lock = nullptr;
}

void OutputFile::Write(const void* data, std::size_t size) {
  if (m_stream != nullptr) {
    // After the first failure further data is dropped, and Commit reports it.
    if (!m_streamFailed && size > 0) {
      m_stream->write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
      m_streamFailed = !*m_stream;
    }
    return;
  }
  m_file.Write(data, size);
}

bool OutputFile::Commit() {
  if (m_stream != nullptr) {
    // Flushing brings out errors on buffered data before the state is tested.
    m_stream->flush();
    if (m_streamFailed || !*m_stream) {
      m_reason = "the output could not be written";
      return false;
    }
    return true;
  }
  if (m_refusal != OutputRefusal::None) return false;
  const bool committed = m_file.Commit();
  // Released only after the commit, so the target stays locked while it is being replaced.
  Unlock();
  if (!committed) {
    m_reason = m_file.Reason();
    return false;
  }
  return true;
}

// Bytes already sent to a stream cannot be taken back, so only file output is dropped.
void OutputFile::Discard() {
  if (m_stream == nullptr) m_file.Discard();
  Unlock();
}

}  // namespace tobrel
