/*
 * Carries out the making of a BPS patch and turns each outcome into a BpsJobResult with a message
 * or a sound. RunBpsJob resets the progress and calls RunChecksAndWriter, where the source must be
 * open before it can be identified, and the path and kind checks pass before BpsWriter runs. A
 * standard exception ends as Failed instead of leaving the function.
 */
#include "core/patch/bps_job.h"

#include <exception>

#include "core/files/replacing_file.h"
#include "core/patch/bps_writer.h"
#include "core/rom/rom_image.h"

namespace tobrel {
namespace {

constexpr const char* kWarningTitle = "Warning";

BpsJobResult RunChecksAndWriter(RomStream& edited, RomStream& copy, const std::string& sourcePath,
                                const std::string& patchPath, IpsProgress& progress,
                                Feedback& feedback) {
  if (!copy.OpenForReading(sourcePath)) {
    feedback.Warn(kSourceUnreadableText, kWarningTitle);
    return BpsJobResult::SourceUnreadable;
  }
  // Renaming the finished patch over either image would destroy it.
  if (NamesSameFile(patchPath, sourcePath) || NamesSameFile(patchPath, edited.Path())) {
    feedback.Warn(kPatchIsRomText, kWarningTitle);
    return BpsJobResult::PatchIsRom;
  }
  if (IdentifyRom(edited) != IdentifyRom(copy)) {
    feedback.Warn(kNotCompatibleText, kWarningTitle);
    return BpsJobResult::NotCompatible;
  }
  BpsWriteResult written = BpsWriter(edited, copy, patchPath, progress);
  if (!written.written) {
    feedback.Warn(written.error, kWarningTitle);
    return BpsJobResult::Failed;
  }
  feedback.PlaySound(Sound::IpsWritten);
  return BpsJobResult::Written;
}

}  // namespace

BpsJobResult RunBpsJob(RomStream& edited, const std::string& sourcePath,
                       const std::string& patchPath, IpsProgress& progress, Feedback& feedback) {
  // The destructor sets the flag on returns and exceptions alike. This object is declared before
  // copy and so destroyed after it: a thread that sees finished set knows the source stream is
  // already gone.
  struct FinishedOnExit {
    std::atomic<bool>& finished;
    ~FinishedOnExit() { finished.store(true); }
  } finishedOnExit{progress.finished};
  progress.bytesDone.store(0);
  RomStream copy;
  try {
    return RunChecksAndWriter(edited, copy, sourcePath, patchPath, progress, feedback);
  } catch (const std::exception& error) {
    // Out of memory, most likely; the worker thread must not take the program down.
    feedback.Warn("Could not write the BPS patch \"" + patchPath + "\": " + error.what(),
                  kWarningTitle);
    return BpsJobResult::Failed;
  }
}

}  // namespace tobrel
