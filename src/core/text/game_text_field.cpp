/*
 * Writes a text field to the ROM stream and returns the characters the record should keep.
 */
#include "core/text/game_text_field.h"

#include "core/rom/game_string.h"

namespace tobrel {

std::string WriteGameTextField(RomStream& stream, std::uint32_t offset, std::string_view text,
                               int width) {
  auto size = static_cast<std::size_t>(width);
  text = text.substr(0, size);
  int failuresBefore = stream.WriteFailureCount();
  WriteGameChars(stream, offset, text, width);
  // The failure count is compared with its earlier value, so failures from previous writes don't
  // count against this one.
  if (stream.WriteFailureCount() != failuresBefore) {
    stream.Seek(offset);
    return ReadGameChars(stream, width);
  }
  std::string stored(size, '\0');
  for (std::size_t i = 0; i < text.size(); ++i) stored[i] = DecodeGameChar(EncodeGameChar(text[i]));
  return stored;
}

}  // namespace tobrel
