/*
 * Converts fixed-width game text between stored bytes and characters, one byte at a time.
 */
#include "core/rom/game_string.h"

namespace tobrel {

std::string ReadGameChars(RomStream& stream, int width) {
  std::string chars(static_cast<std::size_t>(width), '\0');
  for (char& c : chars) c = DecodeGameChar(stream.ReadByte());
  return chars;
}

std::string GameText(std::string_view chars) {
  std::size_t end = chars.find('\0');
  // Text that fills its field has no 0 character, and then all of it counts.
  return std::string(end == std::string_view::npos ? chars : chars.substr(0, end));
}

void WriteGameChars(RomStream& stream, std::uint32_t offset, std::string_view text, int width) {
  if (stream.SeekForWrite(offset, static_cast<std::uint64_t>(width))) stream.Flush();
  for (int i = 0; i < width; ++i) {
    // Longer text is cut at the width with no 0 after it; "AB" with width 4 is stored as 71 72 00
    // 00.
    char c = static_cast<std::size_t>(i) < text.size() ? text[static_cast<std::size_t>(i)] : '\0';
    stream.WriteByte(EncodeGameChar(c));
  }
  stream.Flush();
}

}  // namespace tobrel
