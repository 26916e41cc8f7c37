#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/rom/rom_image.h"
#include "core/rom/rom_stream.h"

namespace tobrel {

// The names of the 16 PSI powers: one 25-byte game text field each.
inline constexpr std::uint32_t kPsiNamesOffset = 0x158F93;
inline constexpr int kPsiNameCount = 16;
inline constexpr int kPsiNameWidth = 25;

struct PsiNameRecord {
  std::uint32_t fileOffset = 0;
  // All 25 decoded characters as the file holds them, those after a first 0
  // included; the name is the text up to the first 0 (GameText).
  std::string name = std::string(kPsiNameWidth, '\0');

  bool operator==(const PsiNameRecord&) const = default;
};

using PsiNameTable = std::array<PsiNameRecord, kPsiNameCount>;

void ReadPsiNames(RomImage& rom, PsiNameTable& table);
// Writes `text` (cut to 25 characters, padded with 0) into the entry and keeps in
// the record what the file then holds.
void WritePsiName(PsiNameRecord& record, RomStream& stream, std::string_view text);

}  // namespace tobrel
