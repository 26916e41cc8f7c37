/*
 * Makes an IPS or BPS patch out of an edited ROM and its un-edited copy. RunChecks holds the
 * checks made before the writer starts, so CheckPatchJob can run them alone and RunPatchJob can
 * run them again right before writing. While checking, Written means that nothing was refused. The
 * job publishes its progress through the atomics of IpsProgress, and each refusal goes through
 * Fail, which tells the user and hands the result back.
 */
#include "core/patch/patch_job.h"

#include <exception>

#include "core/files/shown_path.h"
#include "core/patch/bps_writer.h"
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
  // A copy would set the flag when it died, while the job could still be running.
  FinishedOnExit(const FinishedOnExit&) = delete;
  FinishedOnExit& operator=(const FinishedOnExit&) = delete;

 private:
  std::atomic<bool>& m_finished;
};

PatchJobResult Fail(Feedback& feedback, const std::string& text, PatchJobResult result) {
  feedback.Warn(text, kWarningTitle);
  return result;
}

// The checks only an IPS patch needs: one size for both, no header on one alone, 16 MiB.
PatchJobResult CheckIpsSizes(RomStream& edited, RomStream& copy, const RomIdentity& editedIdentity,
                             const RomIdentity& copyIdentity, Feedback& feedback) {
  // Whole lengths: two images past 4 GiB must not look alike because a 32-bit size
  // saturates.
  std::uint64_t size = edited.SeekEnd();
  std::uint64_t copySize = copy.SeekEnd();
  bool oneHeadered = editedIdentity.cartridgeStart != copyIdentity.cartridgeStart;
  // The smaller is taken from the larger, as an unsigned difference below zero would wrap.
  std::uint64_t apart = size > copySize ? size - copySize : copySize - size;
  // Comes before the plain size check, which would hide the cause: 1049088 against 1048576 bytes
  // is 512 apart, and with a header on one alone that is a HeaderMismatch.
  if (oneHeadered && apart == kCopierHeaderSize) {
    return Fail(feedback, kHeaderMismatchText, PatchJobResult::HeaderMismatch);
  }
  if (size != copySize) return Fail(feedback, kDifferentSizeText, PatchJobResult::DifferentSize);
  if (!IpsCanDescribe(size)) return Fail(feedback, TooLargeForIpsText(size), PatchJobResult::TooLarge);
  return PatchJobResult::Written;
}

// Everything the job checks before it writes; `copy` is left open on the un-edited image.
PatchJobResult RunChecks(PatchKind kind, RomStream& edited, RomStream& copy,
                         const std::string& sourcePath, const OutputTarget& patch,
                         Feedback& feedback) {
  // Renaming the patch over an image would destroy it, and the open ROM's later
  // changes would go to a deleted file.
  const OutputGuard guard{edited.Path(), {sourcePath}};
  // A stream has no path that could name one of the images.
  if (!patch.IsStream()) {
    const OutputRefusal refusal = CheckOutputTarget(patch.Path(), guard);
    if (refusal == OutputRefusal::LoadedRom || refusal == OutputRefusal::Input) {
      return Fail(feedback, kPatchIsRomText, PatchJobResult::PatchIsRom);
    }
    if (refusal != OutputRefusal::None) {
      return Fail(feedback, OutputRefusalText(refusal, patch.Path()), PatchJobResult::Failed);
    }
  }
  if (!copy.OpenForReading(sourcePath)) return Fail(feedback, kSourceUnreadableText, PatchJobResult::SourceUnreadable);
  const RomIdentity editedIdentity = IdentifyRomImage(edited);
  const RomIdentity copyIdentity = IdentifyRomImage(copy);
  // The kind of ROM image, not of patch.
  if (editedIdentity.kind != copyIdentity.kind) return Fail(feedback, kNotCompatibleText, PatchJobResult::NotCompatible);
  if (kind == PatchKind::Ips)
    return CheckIpsSizes(edited, copy, editedIdentity, copyIdentity, feedback);
  // A BPS patch records both sizes, so the images may differ in length.
  return PatchJobResult::Written;
}

PatchJobResult RunChecksAndWriter(PatchKind kind, RomStream& edited, RomStream& copy,
                                  const std::string& sourcePath, const OutputTarget& patch,
                                  IpsProgress& progress, Feedback& feedback) {
  const PatchJobResult checked = RunChecks(kind, edited, copy, sourcePath, patch, feedback);
  if (checked != PatchJobResult::Written) return checked;
  const OutputGuard guard{edited.Path(), {sourcePath}};
  std::string error;
  if (kind == PatchKind::Ips) {
    // The cast can't overflow: the IPS checks have just held the size to 16 MiB. The total is set
    // here because IpsWriter gets only the byte counter, while BpsWriter gets the whole progress.
    progress.total.store(static_cast<std::int32_t>(edited.SeekEnd()));
    IpsWriteResult written = IpsWriter(edited, copy, patch, guard, progress.bytesDone);
    if (!written.written) error = written.error;
  } else {
    BpsWriteResult written = BpsWriter(edited, copy, patch, guard, progress);
    if (!written.written) error = written.error;
  }
  if (!error.empty()) return Fail(feedback, error, PatchJobResult::Failed);
  feedback.PlaySound(Sound::IpsWritten);
  return PatchJobResult::Written;
}

}  // namespace

int ProgressPercent(std::int32_t bytesDone, std::int32_t total) {
  if (total <= 0 || bytesDone <= 0) return 0;
  // Widened first, as 30000000 × 100 is past what a signed 32-bit number holds; 1000000 of 3000000
  // gives 33.
  std::int64_t percent = static_cast<std::int64_t>(bytesDone) * 100 / total;
  return percent > 100 ? 100 : static_cast<int>(percent);
}

PatchJobResult CheckPatchJob(PatchKind kind, RomStream& edited, const std::string& sourcePath,
                             const OutputTarget& patch, Feedback& feedback) {
  // Closed again on return; RunPatchJob opens its own.
  RomStream copy;
  return RunChecks(kind, edited, copy, sourcePath, patch, feedback);
}

PatchJobResult RunPatchJob(PatchKind kind, RomStream& edited, const std::string& sourcePath,
                           const OutputTarget& patch, IpsProgress& progress, Feedback& feedback) {
  // Declared first so that it is destroyed last: `finished` is set after the copy is closed and
  // after a failure has been told. `progress` must live until then.
  FinishedOnExit finishedOnExit(progress.finished);
  progress.bytesDone.store(0);
  RomStream copy;
  try {
    return RunChecksAndWriter(kind, edited, copy, sourcePath, patch, progress, feedback);
  } catch (const std::exception& error) {
    // Out of memory, most likely; the worker thread must not take the program down.
    return Fail(feedback,
                std::string("Could not write the ") + (kind == PatchKind::Ips ? "IPS" : "BPS") + " patch \"" +
                    ShownPath(patch.Path()) + "\": " + error.what(),
                PatchJobResult::Failed);
  }
}

}  // namespace tobrel
