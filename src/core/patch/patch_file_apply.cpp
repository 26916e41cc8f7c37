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
#include "core/rom/rom_image.h"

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
  // An EBP patch's records leave out the copier header: on a ROM with one they land
  // after it, and the header stays.
  const bool ebp = patch.kind == PatchKind::Ebp;
  const std::vector<std::uint8_t>& records = ebp ? patch.ebpRecords : patch.bytes;
  IpsPatchShape shape;
  if (!CheckIpsPatch(records, shape, reason)) {
    result.error = "\"" + ShownPath(patch.path) + "\" is not a valid " + PatchKindName(patch.kind) + ": " + reason + ".";
    return result;
  }
  std::uint32_t shift = 0;
  if (ebp) {
    std::optional<RomIdentity> identity = IdentifyRomFile(romPath);
    shift = identity ? identity->cartridgeStart : 0;
  }
  PatchedCopy copy(rom, romPath, output);
  if (!copy.Start(guard, rom.SizeAtOpen(), result.error)) return result;
  std::vector<std::uint8_t> run;
  ForEachIpsRecord(records, [&](const IpsRecord& record) {
    if (record.run) {
      run.assign(record.length, record.runValue);
      copy.WriteAt(record.offset + shift, run.data(), run.size());
    } else {
      copy.WriteAt(record.offset + shift, record.data, record.length);
    }
  });
  if (shape.truncateTo && *shape.truncateTo + shift < copy.Length()) copy.Resize(*shape.truncateTo + shift);
  result.applied = copy.Commit(result.error);
  result.headerKept = result.applied && shift != 0;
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
  return patch.kind == PatchKind::Bps ? ApplyBpsToCopy(romPath, patch, output, outputGuard)
                                      : ApplyIpsToCopy(romPath, patch, output, outputGuard);
}

}  // namespace tobrel
