#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "core/patch/bps_patcher.h"

namespace tobrel {

enum class PatchKind { Unknown, Ips, Bps };

// The kind a patch's first bytes say it is; Unknown when neither.
PatchKind PatchKindOf(std::span<const std::uint8_t> start);
// The kind the first bytes of an open file say it is, read from its start.
PatchKind PatchKindOfFile(std::FILE* file);

// A patch file read whole.
struct PatchData {
  PatchKind kind = PatchKind::Unknown;
  std::string path;
  std::vector<std::uint8_t> bytes;
};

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
