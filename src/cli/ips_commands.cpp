// make-ips and apply-ips: the IPS job and the patcher on files named on the command line.
#include "core/session/rom_session.h"
#include "cli/commands.h"
#include "core/patch/ips_job.h"
#include "core/files/shown_path.h"
#include "core/patch/ips_patcher.h"

namespace tobrel::cli {

int MakeIpsCommand(const CommandLine& line, CliIo& io) {
  const std::string& editedPath = line.operands[0];
  const std::string& uneditedPath = line.operands[1];
  const std::string& patchPath = line.operands[2];

  // The job only reads the edited image, so a read-only one will do.
  RomStream edited;
  if (!edited.OpenForReading(editedPath)) {
    return FailLoad(io, editedPath, edited.ErrorText());
  }
  CliFeedback feedback(io.err);
  IpsProgress progress;
  IpsJobResult result = RunIpsJob(edited, uneditedPath, patchPath, progress, feedback);
  if (result == IpsJobResult::SourceUnreadable) {
    RomStream probe;
    if (!probe.OpenForReading(uneditedPath)) Fail(io, ShownPath(uneditedPath) + ": " + probe.ErrorText());
  }
  return result == IpsJobResult::Written ? kExitOk : kExitFailed;
}

int ApplyIpsCommand(const CommandLine& line, CliIo& io) {
  const std::string& patchPath = line.operands[1];
  if (line.output && line.output->empty()) throw UsageError("--output needs a file name");
  if (line.output) RefuseSameFile(*line.output, patchPath, "patch");
  return ApplyPatchCommand(line, io, PatchKind::Ips);
}

}  // namespace tobrel::cli
