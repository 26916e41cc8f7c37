#include "core/misc/psi_names.h"

#include "core/text/game_text_field.h"
#include "core/rom/game_string.h"

namespace tobrel {

void ReadPsiNames(RomImage& rom, PsiNameTable& table) {
  RomStream& stream = rom.stream;
  const std::uint32_t start = FileOffset(rom, kPsiNamesOffset);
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
