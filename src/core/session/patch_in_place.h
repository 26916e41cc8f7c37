#pragma once

#include <string>

#include "core/base/feedback.h"
#include "core/patch/patch_file_apply.h"
#include "core/session/workspace.h"

namespace tobrel {

// Applies the patch at `patchPath` (of `kind`, Unknown for either) to the ROM at `romPath`
// in place: the ROM is opened through the workspace's door (its lock, waiting up to
// `lockWaitMilliseconds`), read and patched in memory; only then does the door check the
// file and make the backup, and the ROM is replaced whole by the patched image, written
// through a temporary file. A refusal of the door is told through `feedback` and leaves
// `error` empty; any other failure is in `error`.
PatchApplyResult ApplyPatchInPlace(Workspace& workspace, const std::string& romPath,
                                   const std::string& patchPath, PatchKind kind, Feedback& feedback,
                                   int lockWaitMilliseconds);

}  // namespace tobrel
