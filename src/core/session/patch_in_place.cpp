#include "core/session/patch_in_place.h"

#include "core/patch/ips_patcher.h"
#include "core/session/rom_session.h"

namespace tobrel {

PatchApplyResult ApplyPatchInPlace(Workspace& workspace, const std::string& romPath,
                                   const std::string& patchPath, PatchKind kind, Feedback& feedback,
                                   int lockWaitMilliseconds) {
  PatchApplyResult result;
  if (!OpenRomForWriting(workspace, romPath, feedback, lockWaitMilliseconds)) return result;
  if (workspace.door.PrepareReplacement(feedback)) {
    if (kind == PatchKind::Ips) {
      IpsApplyResult ips = ApplyIpsFile(romPath, patchPath);
      result = {ips.applied, ips.error};
    } else {
      result = ApplyBpsFile(romPath, patchPath);
    }
  }
  CloseRomStream(workspace);
  return result;
}

}  // namespace tobrel
