// make-ips, make-bps, make-ebp, apply-ips, apply-bps, apply and patch-info: the patch
// jobs and the patch applier on files named on the command line.
#include <nlohmann/json.hpp>

#include "cli/commands.h"
#include "core/files/shown_path.h"
#include "core/patch/bps_patcher.h"
#include "core/patch/ebp_writer.h"
#include "core/patch/patch_file_apply.h"
#include "core/patch/patch_info.h"
#include "core/patch/patch_job.h"
#include "core/session/patch_description.h"
#include "core/session/patch_in_place.h"
#include "core/session/rom_session.h"

namespace tobrel::cli {
namespace {

// Shared by make-ips and make-bps, which differ only in kind. Operands are the edited image, the
// unedited image and the patch to write.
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
  // The job's result says only that the unedited image could not be read. Opening it once more
  // yields an error text that names the reason; if this second open succeeds, no message is added
  // here, but the exit code is still kExitFailed.
  if (result == PatchJobResult::SourceUnreadable) {
    RomStream probe;
    if (!probe.OpenForReading(uneditedPath)) Fail(io, ShownPath(uneditedPath) + ": " + probe.ErrorText());
  }
  return result == PatchJobResult::Written ? kExitOk : kExitFailed;
}

// Before an EBP patch is applied: what its author says it is, and a word when the ROM
// is not the image it was made for.
void DescribeEbpBeforeApplying(const std::string& romPath, const std::string& patchPath, PatchKind kind, CliIo& io) {
  // A patch declared as BPS can't be EBP, so it is not examined. Ips and Unknown both go on, which
  // means apply-ips also describes an EBP file it is given.
  if (kind == PatchKind::Bps) return;
  const PatchDescription description = DescribePatchForRom(romPath, patchPath);
  if (description.kind != PatchKind::Ebp) return;
  for (const std::string& line : description.lines) io.err << line << '\n';
  // Only a message: the function returns nothing, so the patch is still applied to a ROM that
  // doesn't match.
  if (description.notTheCleanImage) Fail(io, kNotTheCleanImageText);
}

// To --output, or in place through the ROM's door (its lock and backup first).
int ApplyPatch(const CommandLine& line, CliIo& io, PatchKind kind) {
  const std::string& romPath = RomOperand(line, 0);
  const std::string& patchPath = line.operands[1];
  // An absent --output means patching in place, while an empty name is an error. Telling them
  // apart keeps a blank argument from ever changing the ROM itself.
  if (line.output && line.output->empty()) throw UsageError("--output needs a file name");
  // Runs before either branch writes anything, so the description comes ahead of the result.
  DescribeEbpBeforeApplying(romPath, patchPath, kind, io);
  PatchApplyResult result;
  if (line.output) {
    // Needs no workspace, backup setup or lock wait, since the result goes to another file.
    result = ApplyPatchFile(romPath, patchPath, kind, OutputOperand(*line.output, io), OutputGuard{});
  } else {
    // The in-place path refuses a read-only ROM first, then sets up backups on the workspace, and
    // only then applies the patch, waiting at most kLockWaitMilliseconds for the lock.
    RefuseReadOnlyRom(romPath);
    Workspace workspace;
    UseBackups(workspace, line);
    CliFeedback feedback(io.err);
    result = ApplyPatchInPlace(workspace, romPath, patchPath, kind, feedback, kLockWaitMilliseconds);
  }
  // When the result has no error text, the command ends with kExitFailed and prints nothing more
  // here.
  if (!result.applied) return result.error.empty() ? kExitFailed : Fail(io, result.error);
  // A remark on a patch that was applied, so the exit code stays kExitOk.
  if (result.headerKept) Fail(io, kBpsHeaderKeptText);
  return kExitOk;
}

}  // namespace

int MakeIpsCommand(const CommandLine& line, CliIo& io) { return MakePatch(line, io, PatchKind::Ips); }

int MakeBpsCommand(const CommandLine& line, CliIo& io) { return MakePatch(line, io, PatchKind::Bps); }

int ApplyIpsCommand(const CommandLine& line, CliIo& io) { return ApplyPatch(line, io, PatchKind::Ips); }

int ApplyBpsCommand(const CommandLine& line, CliIo& io) { return ApplyPatch(line, io, PatchKind::Bps); }

// Unknown leaves the kind to be found from the patch file.
int ApplyAnyPatchCommand(const CommandLine& line, CliIo& io) { return ApplyPatch(line, io, PatchKind::Unknown); }

// Doesn't go through MakePatch, because an EBP patch also carries a title, author and description
// taken from the command line. An empty error string from the writer means success.
int MakeEbpCommand(const CommandLine& line, CliIo& io) {
  const std::string& editedPath = RomOperand(line, 0);
  const std::string& uneditedPath = RomOperand(line, 1);
  EbpMetadata metadata;
  metadata.title = line.title;
  metadata.author = line.author;
  metadata.description = line.description;
  const std::string error =
      WriteEbpPatch(editedPath, uneditedPath, OutputOperand(line.operands[2], io), OutputGuard{}, metadata);
  if (!error.empty()) return Fail(io, error);
  return kExitOk;
}

// Reads only the patch; no ROM is involved. A file that can't be described gives kExitUsage, not
// kExitFailed.
int PatchInfoCommand(const CommandLine& line, CliIo& io) {
  const std::string& patchPath = line.operands[0];
  PatchInfo info;
  std::string error;
  const PatchInfoStatus status = DescribePatchFile(patchPath, info, error);
  if (status != PatchInfoStatus::Described) {
    Fail(io, error);
    return kExitUsage;
  }
  // Both output forms are built from this one list, so they show the same entries in the same
  // order.
  const std::vector<PatchInfoLine> lines = PatchInfoLines(info);
  if (line.json) {
    // An ordered document keeps the keys in the order of the list; a plain json object would sort
    // them by name.
    nlohmann::ordered_json document;
    for (const PatchInfoLine& entry : lines) {
      if (entry.number) {
        // Numeric entries are stored as JSON numbers and the others as their raw text, whereas the
        // plain listing prints the text form of each.
        document[entry.key] = entry.value;
      } else {
        document[entry.key] = entry.raw;
      }
    }
    io.out << document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    return kExitOk;
  }
  for (const PatchInfoLine& entry : lines) io.out << entry.key << ": " << entry.text << '\n';
  return kExitOk;
}

}  // namespace tobrel::cli
