#include "core/misc/psi_names.h"

#include "core/rom/game_string.h"
#include "core/text/game_text_field.h"

namespace tobrel {

void ReadPsiNames(RomImage& rom, PsiNameTable& table) {
  RomStream& stream = rom.stream;
  // A tool may have moved the table: its code then names the placeholder entry in front
  // of the 16 names.
  const TableLocation& location = rom.locations.psiNames;
  const std::uint32_t start =
      location.place == TablePlace::Moved
          ? static_cast<std::uint32_t>(rom.cartridgeStart + location.cartridgeOffset + kPsiNamesEntrySize)
          : FileOffset(rom, kPsiNamesOffset);
  stream.Seek(start);
  for (int i = 0; i < kPsiNameCount; ++i) {
    PsiNameRecord& record = table[static_cast<std::size_t>(i)];
    record.fileOffset = start + static_cast<std::uint32_t>(kPsiNameWidth * i);
    record.name = ReadGameChars(stream, kPsiNameWidth);
  }
}

void WritePsiName(PsiNameRecord& record, RomStream& stream, std::string_view text) {
  record.name = WriteGameTextField(stream, record.fileOffset, text, kPsiNameWidth);
}

}  // namespace tobrel
