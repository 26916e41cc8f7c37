#include "core/patch/ips_job.h"

#include <exception>

#include "core/files/replacing_file.h"
#include "core/files/shown_path.h"
#include "core/patch/ips_format.h"
#include "core/patch/ips_writer.h"
#include "core/rom/rom_image.h"

namespace tobrel {
namespace {

constexpr const char* kWarningTitle = "Warning";

// Sets finished however the job ends, so the progress window always closes.
class FinishedOnExit {
 public:
  explicit FinishedOnExit(std::atomic<bool>& finished) : m_finished(finished) {}
  ~FinishedOnExit() { m_finished.store(true); }
  FinishedOnExit(const FinishedOnExit&) = delete;
  FinishedOnExit& operator=(const FinishedOnExit&) = delete;

 private:
  std::atomic<bool>& m_finished;
};

IpsJobResult RunChecksAndWriter(RomStream& edited, RomStream& copy, const std::string& sourcePath,
                                const std::string& patchPath, IpsProgress& progress,
                                Feedback& feedback) {
  // Renaming the patch over an image would destroy it, and the open ROM's later
  // Applies would go to a deleted file.
  if (NamesSameFile(patchPath, edited.Path()) || NamesSameFile(patchPath, sourcePath)) {
    feedback.Warn(kPatchIsRomText, kWarningTitle);
    return IpsJobResult::PatchIsRom;
  }
  if (!copy.OpenForReading(sourcePath)) {
    feedback.Warn(kSourceUnreadableText, kWarningTitle);
    return IpsJobResult::SourceUnreadable;
  }
  RomIdentity editedIdentity = IdentifyRomImage(edited);
  RomIdentity copyIdentity = IdentifyRomImage(copy);
  if (editedIdentity.kind != copyIdentity.kind) {
    feedback.Warn(kNotCompatibleText, kWarningTitle);
    return IpsJobResult::NotCompatible;
  }
  // Whole lengths: two images past 4 GiB must not look alike because a 32-bit size
  // saturates.
  std::uint64_t size = edited.SeekEnd();
  std::uint64_t copySize = copy.SeekEnd();
  bool oneHeadered = editedIdentity.cartridgeStart != copyIdentity.cartridgeStart;
  std::uint64_t apart = size > copySize ? size - copySize : copySize - size;
  if (oneHeadered && apart == kCopierHeaderSize) {
    feedback.Warn(kHeaderMismatchText, kWarningTitle);
    return IpsJobResult::HeaderMismatch;
  }
  if (size != copySize) {
    feedback.Warn(kDifferentSizeText, kWarningTitle);
    return IpsJobResult::DifferentSize;
  }
  if (!IpsCanDescribe(size)) {
    feedback.Warn(TooLargeForIpsText(size), kWarningTitle);
    return IpsJobResult::TooLarge;
  }

  progress.total.store(static_cast<std::int32_t>(size));
  IpsWriteResult written = IpsWriter(edited, copy, patchPath, progress.bytesDone);
  if (!written.written) {
    feedback.Warn(written.error, kWarningTitle);
    return IpsJobResult::Failed;
  }
  feedback.PlaySound(Sound::IpsWritten);
  return IpsJobResult::Written;
}

}  // namespace

int ProgressPercent(std::int32_t bytesDone, std::int32_t total) {
  if (total <= 0 || bytesDone <= 0) return 0;
  std::int64_t percent = static_cast<std::int64_t>(bytesDone) * 100 / total;
  return percent > 100 ? 100 : static_cast<int>(percent);
}

IpsJobResult RunIpsJob(RomStream& edited, const std::string& sourcePath,
                       const std::string& patchPath, IpsProgress& progress, Feedback& feedback) {
  FinishedOnExit finishedOnExit(progress.finished);
  progress.bytesDone.store(0);
  RomStream copy;
  try {
    return RunChecksAndWriter(edited, copy, sourcePath, patchPath, progress, feedback);
  } catch (const std::exception& error) {
    // Out of memory, most likely; the worker thread must not take the program down.
    feedback.Warn("Could not write the IPS patch \"" + ShownPath(patchPath) + "\": " + error.what(),
                  kWarningTitle);
    return IpsJobResult::Failed;
  }
}

}  // namespace tobrel
