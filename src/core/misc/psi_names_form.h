#pragma once

#include <array>
#include <string>

#include "core/base/feedback.h"
#include "core/misc/psi_names.h"
#include "core/rom/rom_image.h"

namespace tobrel {

// What the PSI name editor's fields hold: the 16 names as UTF-8 edit field texts,
// 0 to 7 in the left column and 8 to 15 in the right one.
struct PsiNamesForm {
  std::array<std::string, kPsiNameCount> names;

  bool operator==(const PsiNamesForm&) const = default;
};

PsiNamesForm ShowPsiNames(const PsiNameTable& psiNames);
// Writes all 16 names, changed or not, in order: each field's first 24 characters,
// padded with 0 to the full 25. Reports a failed write. Nothing happens without an
// open ROM.
void ApplyPsiNamesChanges(RomImage& image, PsiNameTable& psiNames, const PsiNamesForm& form);

}  // namespace tobrel
