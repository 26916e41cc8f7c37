#include "core/patch/patch_file_apply.h"

#include <cstdio>

#include "core/files/replacing_file.h"
#include "core/patch/ips_format.h"

namespace tobrel {
namespace {

PatchApplyResult ApplyAndWrite(const std::string& romPath, const std::string& patchPath,
                               const std::string& outputPath, PatchKind kind) {
  PatchApplyResult result;
  PatchedImage patched = PatchRomInMemory(romPath, patchPath, kind);
  if (!patched.ok) {
    result.error = patched.error;
    return result;
  }
  const std::string& destination = outputPath.empty() ? romPath : outputPath;
  ReplacingFile output;
  if (output.Open(destination)) {
    output.Write(patched.bytes.data(), patched.bytes.size());
    if (output.Commit()) {
      result.applied = true;
      result.headerKept = patched.headerKept;
      return result;
    }
  }
  result.error = "Could not write \"" + destination + "\": " + output.Reason();
  return result;
}

}  // namespace

PatchKind DetectPatchKind(const std::string& patchPath) {
  std::FILE* file = std::fopen(patchPath.c_str(), "rb");
  if (file == nullptr) return PatchKind::Unknown;
  std::uint8_t start[kIpsHeaderSize] = {};
  std::size_t got = std::fread(start, 1, sizeof start, file);
  std::fclose(file);
  return PatchKindOf(std::span<const std::uint8_t>(start, got));
}

PatchApplyResult ApplyBpsFile(const std::string& romPath, const std::string& patchPath,
                              const std::string& outputPath) {
  return ApplyAndWrite(romPath, patchPath, outputPath, PatchKind::Bps);
}

PatchApplyResult ApplyPatchFile(const std::string& romPath, const std::string& patchPath,
                                const std::string& outputPath) {
  return ApplyAndWrite(romPath, patchPath, outputPath, PatchKind::Unknown);
}

}  // namespace tobrel
