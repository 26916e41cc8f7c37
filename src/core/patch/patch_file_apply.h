#pragma once

#include <string>

#include "core/files/output_file.h"
#include "core/patch/patch_in_memory.h"

namespace tobrel {

// Tells the two kinds apart by their first bytes, without ever waiting on a FIFO or a
// device; Unknown when the file can't be read or is neither.
PatchKind DetectPatchKind(const std::string& patchPath);

struct PatchApplyResult {
  bool applied = false;
  std::string error;  // the message for the user when nothing was written
  // A BPS patch made for the ROM without its copier header was applied so, and the
  // header kept (kBpsHeaderKeptText says so).
  bool headerKept = false;
};
using IpsApplyResult = PatchApplyResult;

// Applies the patch at `patchPath` (of `kind`; Unknown: either kind, told apart by its
// first bytes) to the image at `romPath` and writes the result to `output` through the
// output guard: never over the ROM, the patch or `guard`'s loaded ROM and inputs. The
// whole patch is read, checked and applied first; the result appears whole or not at all.
PatchApplyResult ApplyPatchFile(const std::string& romPath, const std::string& patchPath, PatchKind kind,
                                const OutputTarget& output, const OutputGuard& guard);

inline PatchApplyResult ApplyIpsFile(const std::string& romPath, const std::string& patchPath,
                                     const OutputTarget& output, const OutputGuard& guard) {
  return ApplyPatchFile(romPath, patchPath, PatchKind::Ips, output, guard);
}
inline PatchApplyResult ApplyBpsFile(const std::string& romPath, const std::string& patchPath,
                                     const OutputTarget& output, const OutputGuard& guard) {
  return ApplyPatchFile(romPath, patchPath, PatchKind::Bps, output, guard);
}

}  // namespace tobrel
