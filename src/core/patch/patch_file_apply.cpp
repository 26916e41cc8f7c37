#include "core/patch/patch_file_apply.h"

#include <cstdio>
#include <vector>

#include "core/files/platform.h"
#include "core/files/replacing_file.h"
#include "core/files/shown_path.h"
#include "core/patch/bps_copy_apply.h"
#include "core/patch/ips_format.h"
#include "core/patch/ips_patcher.h"
#include "core/patch/patched_copy.h"

namespace tobrel {
namespace {

PatchApplyResult ApplyIpsToCopy(const std::string& romPath, const PatchData& patch,
                                const OutputTarget& output, const OutputGuard& guard) {
  PatchApplyResult result;
  FileToRead rom;
  std::string reason;
  if (!rom.Open(romPath, PatchFileLimit(patch.kind), reason)) {
    result.error = CouldNotReadRomText(romPath, reason);
    return result;
  }
  IpsPatchShape shape;
  if (!CheckIpsPatch(patch.bytes, shape, reason)) {
    result.error = "\"" + ShownPath(patch.path) + "\" is not a valid IPS patch: " + reason + ".";
    return result;
  }
  PatchedCopy copy(rom, romPath, output);
  if (!copy.Start(guard, rom.SizeAtOpen(), result.error)) return result;
  std::vector<std::uint8_t> run;
  ForEachIpsRecord(patch.bytes, [&](const IpsRecord& record) {
    if (record.run) {
      run.assign(record.length, record.runValue);
      copy.WriteAt(record.offset, run.data(), run.size());
    } else {
      copy.WriteAt(record.offset, record.data, record.length);
    }
  });
  if (shape.truncateTo && *shape.truncateTo < copy.Length()) copy.Resize(*shape.truncateTo);
  result.applied = copy.Commit(result.error);
  return result;
}

// To a stream: the patched image whole, as nothing can be copied into a stream.
PatchApplyResult ApplyToStream(const std::string& romPath, const std::string& patchPath,
                               PatchKind kind, const OutputTarget& output,
                               const OutputGuard& guard) {
  PatchApplyResult result;
  PatchedImage patched = PatchRomInMemory(romPath, patchPath, kind);
  if (!patched.ok) {
    result.error = patched.error;
    return result;
  }
  OutputFile file;
  if (file.Open(output, guard)) {
    file.Write(patched.bytes.data(), patched.bytes.size());
    if (file.Commit()) {
      result.applied = true;
      result.headerKept = patched.headerKept;
      return result;
    }
  }
  result.error = CouldNotWriteText(file, output);
  return result;
}

}  // namespace

PatchKind DetectPatchKind(const std::string& patchPath) {
  bool notRegular = false;
  std::error_code error;
  std::FILE* file =
      platform::OpenRegularFile(patchPath, platform::OpenMode::Read, notRegular, error);
  if (file == nullptr) return PatchKind::Unknown;
  const PatchKind kind = PatchKindOfFile(file);
  std::fclose(file);
  return kind;
}

PatchApplyResult ApplyPatchFile(const std::string& romPath, const std::string& patchPath,
                                PatchKind kind, const OutputTarget& output,
                                const OutputGuard& guard) {
  OutputGuard outputGuard = guard;
  outputGuard.inputs.push_back(romPath);
  outputGuard.inputs.push_back(patchPath);
  if (output.IsStream()) return ApplyToStream(romPath, patchPath, kind, output, outputGuard);
  PatchApplyResult result;
  PatchData patch;
  if (!ReadPatchFile(patchPath, kind, patch, result.error)) return result;
  return patch.kind == PatchKind::Ips ? ApplyIpsToCopy(romPath, patch, output, outputGuard)
                                      : ApplyBpsToCopy(romPath, patch, output, outputGuard);
}

}  // namespace tobrel
