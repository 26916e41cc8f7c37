#include "core/patch/patch_file_apply.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/files/replacing_file.h"
#include "core/patch/bps_format.h"
#include "core/patch/bps_patcher.h"
#include "core/patch/ips_format.h"
#include "core/patch/ips_patcher.h"

namespace tobrel {

PatchKind DetectPatchKind(const std::string& patchPath) {
  std::FILE* file = std::fopen(patchPath.c_str(), "rb");
  if (file == nullptr) return PatchKind::Unknown;
  char start[kIpsHeaderSize] = {};
  std::size_t got = std::fread(start, 1, sizeof start, file);
  std::fclose(file);
  if (got >= kBpsMagicSize && std::memcmp(start, kBpsMagic, kBpsMagicSize) == 0) {
    return PatchKind::Bps;
  }
  if (got == kIpsHeaderSize && std::memcmp(start, kIpsHeader, kIpsHeaderSize) == 0) {
    return PatchKind::Ips;
  }
  return PatchKind::Unknown;
}

PatchApplyResult ApplyBpsFile(const std::string& romPath, const std::string& patchPath,
                              const std::string& outputPath) {
  PatchApplyResult result;
  std::string reason;
  std::vector<std::uint8_t> patch;
  if (!ReadWholeFile(patchPath, kBpsMaxFileSize, patch, reason)) {
    result.error = "Could not read the BPS patch \"" + patchPath + "\": " + reason;
    return result;
  }
  std::vector<std::uint8_t> source;
  if (!ReadWholeFile(romPath, kBpsMaxFileSize, source, reason)) {
    result.error = "Could not read the ROM \"" + romPath + "\": " + reason;
    return result;
  }
  std::vector<std::uint8_t> target;
  BpsApplyOutcome outcome = ApplyBpsPatch(patch, source, target);
  if (outcome.status == BpsApplyStatus::Malformed) {
    result.error = "\"" + patchPath + "\" is not a valid BPS patch: " + outcome.reason + ".";
    return result;
  }
  if (outcome.status != BpsApplyStatus::Applied) {
    result.error = outcome.reason;
    return result;
  }
  const std::string& destination = outputPath.empty() ? romPath : outputPath;
  ReplacingFile output;
  if (output.Open(destination)) {
    output.Write(target.data(), target.size());
    if (output.Commit()) {
      result.applied = true;
      return result;
    }
  }
  result.error = "Could not write \"" + destination + "\": " + output.Reason();
  return result;
}

PatchApplyResult ApplyPatchFile(const std::string& romPath, const std::string& patchPath,
                                const std::string& outputPath) {
  switch (DetectPatchKind(patchPath)) {
    case PatchKind::Bps:
      return ApplyBpsFile(romPath, patchPath, outputPath);
    case PatchKind::Ips: {
      IpsApplyResult ips = ApplyIpsFile(romPath, patchPath, outputPath);
      return {ips.applied, ips.error};
    }
    case PatchKind::Unknown:
      break;
  }
  errno = 0;
  std::FILE* file = std::fopen(patchPath.c_str(), "rb");
  if (file == nullptr) {
    return {false, "Could not read the patch \"" + patchPath +
                       "\": " + std::strerror(errno != 0 ? errno : ENOENT)};
  }
  std::fclose(file);
  return {false, "\"" + patchPath + "\" is neither an IPS nor a BPS patch."};
}

}  // namespace tobrel
