/*
 * Compares a ROM with what a patch makes of it, or with a second image, and passes the differences
 * to a sink or collects them in a RomDiff. With a patch, the ROM is held in memory, the patch is
 * applied to give a second image there, and both are loaded and compared. Two images are compared
 * through their open files instead. DiffRomOrPatch chooses between the two ways by looking at the
 * second file.
 */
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

bool ComparePatchOnRom(const std::vector<std::uint8_t>& rom, const std::string& romPath,
                       const PatchData& patch, DifferenceSink& sink, std::string& error) {
  // The ROM first, so one that is no EarthBound image is named as such.
  ComparableImage unedited;
  if (!unedited.Load(rom, romPath, error)) return false;
  PatchedImage patched = ApplyPatchInMemory(patch, rom);
  if (!patched.ok) {
    error = patched.error;
    return false;
  }
  ComparableImage edited;
  if (!edited.Load(patched.bytes, PatchedImageName(romPath, patch.path), error)) return false;
  // Said only once both images have loaded, so a comparison refused before that gives an error
  // without a notice.
  if (patched.headerKept) sink.Notice(kBpsHeaderKeptText);
  // The patched image goes first and the ROM second; swapping them would swap the old and new
  // values in the report.
  CompareImages(edited, unedited, sink);
  return true;
}

}  // namespace

std::string PatchedImageName(const std::string& romPath, const std::string& patchPath) {
  return ShownPath(romPath) + " patched with " + ShownPath(patchPath);
}

RomDiff DiffPatchOnRom(const std::vector<std::uint8_t>& rom, const std::string& romPath,
                       const PatchData& patch) {
  RomDiff result;
  // The list fills `result` while the comparison runs, so both must live until it returns.
  DifferenceList list(result);
  result.ok = ComparePatchOnRom(rom, romPath, patch, list, result.error);
  return result;
}

RomDiff DiffPatchedRom(const std::string& romPath, const std::string& patchPath) {
  RomDiff result;
  std::vector<std::uint8_t> rom;
  // The ROM is read before the patch, so if neither can be read the message is about the ROM.
  if (!ReadImage(romPath, kLargestComparedImage, rom, result.error)) return result;
  PatchData patch;
  if (!ReadPatchFile(patchPath, PatchKind::Unknown, patch, result.error)) return result;
  return DiffPatchOnRom(rom, romPath, patch);
}

RomDiff DiffRomOrPatch(const std::string& first, const std::string& second) {
  RomDiff result;
  DifferenceList list(result);
  result.ok = DiffRomOrPatch(first, second, list, result.error);
  return result;
}

bool DiffRomOrPatch(const std::string& first, const std::string& second, DifferenceSink& sink,
                    std::string& error) {
  FileToRead firstFile;
  FileToRead secondFile;
  std::string reason;
  if (!firstFile.Open(first, kLargestComparedImage, reason)) {
    error = ShownPath(first) + ": " + reason;
    return false;
  }
  // Opened up to the larger of the two limits, and told apart by its first bytes.
  if (!secondFile.Open(second, PatchFileLimit(PatchKind::Unknown), reason)) {
    error = ShownPath(second) + ": " + reason;
    return false;
  }
  if (PatchKindOfFile(secondFile.Handle()) == PatchKind::Unknown) {
    // The file was opened under the patch limit, so the image limit has to be checked now that it
    // is known to be no patch. The shift by 20 turns bytes into MiB: 8388608 would be shown as 8.
    if (secondFile.SizeAtOpen() > kLargestComparedImage) {
      error = ShownPath(second) + ": the file is larger than " +
              std::to_string(kLargestComparedImage >> 20) + " MiB";
      return false;
    }
    return CompareImageFiles(firstFile, first, secondFile, second, sink, error);
  }
  // A patch is applied to the image in memory: both are read whole.
  std::vector<std::uint8_t> firstBytes;
  PatchData patch;
  // ComparePatchOnRom names the patched image by this path, so it must be set although the bytes
  // are read from the open file.
  patch.path = second;
  if (!firstFile.ReadAll(firstBytes, reason)) {
    error = ShownPath(first) + ": " + reason;
    return false;
  }
  if (!secondFile.ReadAll(patch.bytes, reason)) {
    error = ShownPath(second) + ": " + reason;
    return false;
  }
  if (!RecognizePatch(patch, error)) return false;
  return ComparePatchOnRom(firstBytes, first, patch, sink, error);
}

}  // namespace tobrel
