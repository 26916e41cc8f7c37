#pragma once

#include <string>
#include <vector>

#include "core/patch/patch_in_memory.h"

namespace tobrel {

// What a patch says it is, told before it is applied: an EBP patch's "Title: ",
// "Author: " and "Description: " lines (escaped as names are) and whether the ROM at
// `romPath` is not the clean image it was made for; a BPS patch's "Metadata: " line
// when it has any. No lines for other patches, or a patch that can't be read.
struct PatchDescription {
  PatchKind kind = PatchKind::Unknown;
  std::vector<std::string> lines;
  bool notTheCleanImage = false;  // EBP only
};

PatchDescription DescribePatchForRom(const std::string& romPath, const std::string& patchPath);

}  // namespace tobrel
