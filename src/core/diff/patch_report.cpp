#include "core/diff/patch_report.h"

#include <utility>

#include "core/files/replacing_file.h"
#include "core/files/shown_path.h"
#include "core/patch/bps_patcher.h"

namespace tobrel {
namespace {

bool ReadImage(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& bytes,
               std::string& error) {
  std::string reason;
  if (ReadWholeFile(path, limit, bytes, reason)) return true;
  error = ShownPath(path) + ": " + reason;
  return false;
}

}  // namespace

std::string PatchedImageName(const std::string& romPath, const std::string& patchPath) {
  return ShownPath(romPath) + " patched with " + ShownPath(patchPath);
}

RomDiff DiffPatchOnRom(const std::vector<std::uint8_t>& rom, const std::string& romPath,
                       const PatchData& patch) {
  RomDiff result;
  // The ROM first, so one that is no EarthBound image is named as such.
  ComparableImage unedited;
  if (!unedited.Load(rom, romPath, result.error)) return result;
  PatchedImage patched = ApplyPatchInMemory(patch, rom);
  if (!patched.ok) {
    result.error = patched.error;
    return result;
  }
  ComparableImage edited;
  if (!edited.Load(patched.bytes, PatchedImageName(romPath, patch.path), result.error)) {
    return result;
  }
  result = CompareImages(edited, unedited);
  if (patched.headerKept) result.notice = kBpsHeaderKeptText;
  return result;
}

RomDiff DiffPatchedRom(const std::string& romPath, const std::string& patchPath) {
  RomDiff result;
  std::vector<std::uint8_t> rom;
  if (!ReadImage(romPath, kLargestComparedImage, rom, result.error)) return result;
  PatchData patch;
  if (!ReadPatchFile(patchPath, PatchKind::Unknown, patch, result.error)) return result;
  return DiffPatchOnRom(rom, romPath, patch);
}

RomDiff DiffRomOrPatch(const std::string& first, const std::string& second) {
  RomDiff result;
  std::vector<std::uint8_t> firstBytes;
  if (!ReadImage(first, kLargestComparedImage, firstBytes, result.error)) return result;
  // Read once, up to the larger of the two limits, and told apart by its first bytes.
  PatchData secondFile{PatchKind::Unknown, second, {}};
  if (!ReadImage(second, PatchFileLimit(PatchKind::Unknown), secondFile.bytes, result.error)) {
    return result;
  }
  if (PatchKindOf(secondFile.bytes) != PatchKind::Unknown) {
    if (!RecognizePatch(secondFile, result.error)) return result;
    return DiffPatchOnRom(firstBytes, first, secondFile);
  }
  if (secondFile.bytes.size() > kLargestComparedImage) {
    result.error = ShownPath(second) + ": the file is larger than " +
                   std::to_string(kLargestComparedImage >> 20) + " MiB";
    return result;
  }
  return DiffRomImages(firstBytes, first, secondFile.bytes, second);
}

}  // namespace tobrel
