#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/files/replacing_file.h"
#include "core/patch/bps_patcher.h"
#include "core/patch/ebp_format.h"

namespace tobrel {

// An EBP patch is an IPS patch with the hack's description after "EOF", told apart by
// its whole content; its offsets leave out the copier header.
enum class PatchKind { Unknown, Ips, Bps, Ebp };

// The kind a patch's first bytes say it is; Unknown when neither.
PatchKind PatchKindOf(std::span<const std::uint8_t> start);
// The kind the first bytes of an open file say it is, read from its start.
PatchKind PatchKindOfFile(std::FILE* file);

// A patch file read whole, or a BPS patch left in its open file.
struct PatchData {
  PatchKind kind = PatchKind::Unknown;
  std::string path;
  std::vector<std::uint8_t> bytes;
  // A BPS patch read from its file a piece at a time as it is applied; `bytes` is then
  // empty.
  std::unique_ptr<FileToRead> file;
  // An EBP patch: the IPS patch before its JSON object, and what the object says.
  std::vector<std::uint8_t> ebpRecords;
  EbpMetadata metadata;
};

// "IPS patch", "BPS patch", "EBP patch".
const char* PatchKindName(PatchKind kind);

// Settles the kind of a patch read as Unknown from its first bytes, and holds it to that
// kind's size limit. False with the message for the user.
bool RecognizePatch(PatchData& patch, std::string& error);

// Reads the patch at `path` once. With `kind` Unknown it must be an IPS or a BPS patch by
// its first bytes; with Ips or Bps it is taken as that kind, and the applier says what is
// wrong with it. False with the message for the user.
bool ReadPatchFile(const std::string& path, PatchKind kind, PatchData& patch, std::string& error);

// ReadPatchFile for a patch about to be applied: a BPS patch is left open in its file,
// read as it is checked and applied rather than held whole (its size in memory is what
// the image and the result leave over). The same messages as ReadPatchFile.
bool OpenPatchFile(const std::string& path, PatchKind kind, PatchData& patch, std::string& error);

// The largest patch, and ROM, read for a patch of this kind (Unknown: of either kind).
std::size_t PatchFileLimit(PatchKind kind);

// A patched image in memory, or the message for the user.
struct PatchedImage {
  bool ok = false;
  std::vector<std::uint8_t> bytes;
  std::string error;
  // A BPS patch made for the image without its copier header went to the data after the
  // header, which leads the result unchanged.
  bool headerKept = false;
};

// Where an EBP patch's records land in `rom`: after its copier header, if it has one.
std::uint32_t EbpOffsetShift(std::span<const std::uint8_t> rom);

// The one applier of every kind: the patch checked whole by its kind's validator, then
// applied to `rom` in memory (IPS and EBP change the moved-in bytes in place; BPS builds
// its result apart).
PatchedImage ApplyPatchInMemory(const PatchData& patch, std::vector<std::uint8_t> rom);
// The message for a BPS patch that was refused, empty when it was applied.
std::string BpsOutcomeText(const PatchData& patch, const BpsApplyOutcome& outcome);

// Opens the patch, reads the ROM whole, and applies the patch in memory: applying a
// patch in place and to another file starts here.
PatchedImage PatchRomInMemory(const std::string& romPath, const std::string& patchPath,
                              PatchKind kind);

}  // namespace tobrel
