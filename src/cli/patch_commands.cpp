// make-ips, make-bps, apply-ips and apply-bps: the patch job and the patch applier on
// files named on the command line.
#include "cli/commands.h"
#include "core/files/shown_path.h"
#include "core/patch/bps_patcher.h"
#include "core/patch/patch_file_apply.h"
#include "core/patch/patch_job.h"
#include "core/session/patch_in_place.h"
#include "core/session/rom_session.h"

namespace tobrel::cli {
namespace {

int MakePatch(const CommandLine& line, CliIo& io, PatchKind kind) {
  const std::string& editedPath = RomOperand(line, 0);
  const std::string& uneditedPath = RomOperand(line, 1);

  // The job only reads the edited image, so a read-only one will do.
  RomStream edited;
  if (!edited.OpenForReading(editedPath)) return FailLoad(io, editedPath, edited.ErrorText());
  CliFeedback feedback(io.err);
  IpsProgress progress;
  PatchJobResult result =
      RunPatchJob(kind, edited, uneditedPath, OutputOperand(line.operands[2], io), progress, feedback);
  if (result == PatchJobResult::SourceUnreadable) {
    RomStream probe;
    if (!probe.OpenForReading(uneditedPath)) Fail(io, ShownPath(uneditedPath) + ": " + probe.ErrorText());
  }
  return result == PatchJobResult::Written ? kExitOk : kExitFailed;
}

// To --output, or in place through the ROM's door (its lock and backup first).
int ApplyPatch(const CommandLine& line, CliIo& io, PatchKind kind) {
  const std::string& romPath = RomOperand(line, 0);
  const std::string& patchPath = line.operands[1];
  if (line.output && line.output->empty()) throw UsageError("--output needs a file name");
  PatchApplyResult result;
  if (line.output) {
    result = ApplyPatchFile(romPath, patchPath, kind, OutputOperand(*line.output, io), OutputGuard{});
  } else {
    RefuseReadOnlyRom(romPath);
    Workspace workspace;
    UseBackups(workspace, line);
    CliFeedback feedback(io.err);
    result = ApplyPatchInPlace(workspace, romPath, patchPath, kind, feedback, kLockWaitMilliseconds);
  }
  if (!result.applied) return result.error.empty() ? kExitFailed : Fail(io, result.error);
  if (result.headerKept) Fail(io, kBpsHeaderKeptText);
  return kExitOk;
}

}  // namespace

int MakeIpsCommand(const CommandLine& line, CliIo& io) { return MakePatch(line, io, PatchKind::Ips); }

int MakeBpsCommand(const CommandLine& line, CliIo& io) { return MakePatch(line, io, PatchKind::Bps); }

int ApplyIpsCommand(const CommandLine& line, CliIo& io) { return ApplyPatch(line, io, PatchKind::Ips); }

int ApplyBpsCommand(const CommandLine& line, CliIo& io) { return ApplyPatch(line, io, PatchKind::Bps); }

}  // namespace tobrel::cli
