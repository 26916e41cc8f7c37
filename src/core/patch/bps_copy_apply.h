#pragma once

#include <string>

#include "core/files/output_file.h"
#include "core/patch/patch_file_apply.h"
#include "core/patch/patch_in_memory.h"

namespace tobrel {

// Applies a BPS patch read whole to the ROM at `romPath`, into a file: the ROM is read
// once in pieces for its CRC32 and the result's, checked as ApplyBpsPatch checks it
// (with the same messages), and the result is then a kernel copy of the ROM with the
// patch's own bytes written into it. A patch that moves data is applied in memory
// instead, and only the bytes that differ from the ROM written into the copy.
PatchApplyResult ApplyBpsToCopy(const std::string& romPath, const PatchData& patch,
                                const OutputTarget& output, const OutputGuard& guard);

}  // namespace tobrel
