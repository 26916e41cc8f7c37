#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/diff/rom_diff.h"
#include "core/patch/patch_in_memory.h"

namespace tobrel {

// What `patch` changes in `rom` (read from `romPath`): the patch is applied to a copy in
// memory, never to a file, and the result is compared with the ROM as DiffRomFiles
// compares an edited image with its un-edited copy. Not ok when the ROM is no
// EarthBound image or the patch doesn't fit it, with the message Apply Patch gives.
RomDiff DiffPatchOnRom(const std::vector<std::uint8_t>& rom, const std::string& romPath,
                       const PatchData& patch);

// The same for files: the ROM, then the patch (IPS or BPS by its first bytes), each read
// once. What Apply Patch's "Show Changes" shows.
RomDiff DiffPatchedRom(const std::string& romPath, const std::string& patchPath);

// `tobrel-cli diff FIRST SECOND`: when SECOND is an IPS or BPS patch, what it changes in
// FIRST; otherwise what differs in the image FIRST from the image SECOND.
RomDiff DiffRomOrPatch(const std::string& first, const std::string& second);
// The same, handing each line (and first the notice, if any) to `sink`; false with the
// error, before any line.
bool DiffRomOrPatch(const std::string& first, const std::string& second, DifferenceSink& sink,
                    std::string& error);

// The name a patched copy of `romPath` goes by in messages.
std::string PatchedImageName(const std::string& romPath, const std::string& patchPath);

}  // namespace tobrel
