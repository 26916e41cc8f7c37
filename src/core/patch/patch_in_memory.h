#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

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

// A patch file read whole.
struct PatchData {
  PatchKind kind = PatchKind::Unknown;
  std::string path;
  std::vector<std::uint8_t> bytes;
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

// Applies a patch to `rom` in memory (an IPS patch changes the moved-in bytes in place).
PatchedImage ApplyPatchInMemory(const PatchData& patch, std::vector<std::uint8_t> rom);
// The same for a BPS patch, which builds its result apart and leaves `rom` as it is.
PatchedImage ApplyBpsInMemory(const PatchData& patch, const std::vector<std::uint8_t>& rom);
// The message for a BPS patch that was refused, empty when it was applied.
std::string BpsOutcomeText(const PatchData& patch, const BpsApplyOutcome& outcome);

// Reads the patch, then the ROM, each once, and applies the patch in memory. Every use
// of a patch starts here: applying it to a file and reporting what it changes.
PatchedImage PatchRomInMemory(const std::string& romPath, const std::string& patchPath,
                              PatchKind kind);

}  // namespace tobrel
