// make-bps and apply-bps: the BPS job and the patch applier on files named on the
// command line.
#include "cli/commands.h"
#include "core/files/replacing_file.h"
#include "core/patch/bps_job.h"
#include "core/patch/bps_patcher.h"
#include "core/patch/patch_file_apply.h"

namespace tobrel::cli {

int MakeBpsCommand(const CommandLine& line, CliIo& io) {
  const std::string& editedPath = line.operands[0];
  const std::string& uneditedPath = line.operands[1];
  const std::string& patchPath = line.operands[2];
  if (NamesSameFile(patchPath, editedPath) || NamesSameFile(patchPath, uneditedPath)) {
    throw UsageError(kPatchIsRomText);
  }

  // The job only reads the edited image, so a read-only one will do.
  RomStream edited;
  if (!edited.OpenForReading(editedPath)) {
    Fail(io, kLoadFailedText);
    return Fail(io, editedPath + ": " + edited.ErrorText());
  }
  CliFeedback feedback(io.err);
  IpsProgress progress;
  BpsJobResult result = RunBpsJob(edited, uneditedPath, patchPath, progress, feedback);
  if (result == BpsJobResult::SourceUnreadable) {
    RomStream probe;
    if (!probe.OpenForReading(uneditedPath)) Fail(io, uneditedPath + ": " + probe.ErrorText());
  }
  return result == BpsJobResult::Written ? kExitOk : kExitFailed;
}

int ApplyBpsCommand(const CommandLine& line, CliIo& io) {
  const std::string& patchPath = line.operands[1];
  if (line.output && line.output->empty()) throw UsageError("--output needs a file name");
  if (line.output) RefuseSameFile(*line.output, patchPath, "patch");
  return ApplyPatchCommand(line, io, PatchKind::Bps);
}

}  // namespace tobrel::cli
