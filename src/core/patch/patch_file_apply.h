#pragma once

#include <string>

#include "core/patch/patch_in_memory.h"

namespace tobrel {

// Tells the two kinds apart by their first bytes; Unknown when the file can't be read
// or is neither.
PatchKind DetectPatchKind(const std::string& patchPath);

struct PatchApplyResult {
  bool applied = false;
  std::string error;  // the message for the user when nothing was written
  // A BPS patch made for the ROM without its copier header was applied so, and the
  // header kept (kBpsHeaderKeptText says so).
  bool headerKept = false;
};

// Applies the IPS or BPS patch at `patchPath` to the image at `romPath` and writes the
// result to `outputPath` (back to `romPath` when empty) through a temporary file, only
// once the whole patch has been checked and applied.
PatchApplyResult ApplyPatchFile(const std::string& romPath, const std::string& patchPath,
                                const std::string& outputPath = {});

// The same for a patch that must be BPS.
PatchApplyResult ApplyBpsFile(const std::string& romPath, const std::string& patchPath,
                              const std::string& outputPath = {});

}  // namespace tobrel
