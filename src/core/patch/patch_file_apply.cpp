/*
 * Recognises a patch file's kind and applies a patch to a ROM file. The patched image is made
 * completely in memory before the output is opened, so a bad patch fails without touching the
 * target.
 */
#include "core/patch/patch_file_apply.h"

#include <cstdio>

#include "core/files/platform.h"
#include "core/files/shown_path.h"

namespace tobrel {

PatchKind DetectPatchKind(const std::string& patchPath) {
  bool notRegular = false;
  std::error_code error;
  std::FILE* file =
      platform::OpenRegularFile(patchPath, platform::OpenMode::Read, notRegular, error);
  if (file == nullptr) return PatchKind::Unknown;
  // The kind is kept in a variable so that the file is closed whatever was found.
  const PatchKind kind = PatchKindOfFile(file);
  std::fclose(file);
  return kind;
}

PatchApplyResult ApplyPatchFile(const std::string& romPath, const std::string& patchPath,
                                PatchKind kind, const OutputTarget& output,
                                const OutputGuard& guard) {
  // A copy, since the caller's guard is const and both input paths must be added before Open
  // checks the target.
  OutputGuard outputGuard = guard;
  outputGuard.inputs.push_back(romPath);
  outputGuard.inputs.push_back(patchPath);
  PatchApplyResult result;
  PatchedImage patched = PatchRomInMemory(romPath, patchPath, kind);
  if (!patched.ok) {
    result.error = patched.error;
    return result;
  }
  OutputFile file;
  if (file.Open(output, outputGuard)) {
    file.Write(patched.bytes.data(), patched.bytes.size());
    if (file.Commit()) {
      result.applied = true;
      result.headerKept = patched.headerKept;
      return result;
    }
  }
  // Reached when either Open or Commit fails; a refusal's reason is already a full message.
  result.error = file.Refused()
                     ? file.Reason()
                     : "Could not write \"" + ShownPath(output.Path()) + "\": " + file.Reason();
  return result;
}

}  // namespace tobrel
