#include "core/session/patch_in_place.h"

#include "core/files/output_file.h"
#include "core/files/shown_path.h"
#include "core/session/rom_session.h"

namespace tobrel {

PatchApplyResult ApplyPatchInPlace(Workspace& workspace, const std::string& romPath,
                                   const std::string& patchPath, PatchKind kind, Feedback& feedback,
                                   int lockWaitMilliseconds) {
  PatchApplyResult result;
  // Locked before it is read, so the file read is the one replaced.
  if (!OpenRomForWriting(workspace, romPath, feedback, lockWaitMilliseconds)) return result;
  PatchedImage patched = PatchRomInMemory(romPath, patchPath, kind);
  if (!patched.ok) {
    result.error = patched.error;
  } else if (workspace.door.PrepareReplacement(feedback)) {
    // The door has checked the file and made the backup: the ROM itself is replaced,
    // whole or not at all.
    OutputFile file;
    if (file.OpenLoadedRomForReplacing(romPath, GuardOutputs(workspace, {patchPath}))) {
      file.Write(patched.bytes.data(), patched.bytes.size());
      result.applied = file.Commit();
    }
    if (result.applied) {
      result.headerKept = patched.headerKept;
    } else {
      result.error = "Could not write \"" + ShownPath(romPath) + "\": " + file.Reason();
    }
  }
  CloseRomStream(workspace);
  return result;
}

}  // namespace tobrel
