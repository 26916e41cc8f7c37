#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/rom/rom_stream.h"

namespace tobrel {

// Game text: a stored byte b other than 0 is the character (b - 48) mod 256; 0 is 0.
// In memory a character is a byte 1..255 held in a char; the text ends at the first 0.
inline char DecodeGameChar(std::uint8_t stored) {
  return static_cast<char>(stored == 0 ? 0 : static_cast<std::uint8_t>(stored - 48));
}
inline std::uint8_t EncodeGameChar(char c) {
  auto value = static_cast<std::uint8_t>(c);
  return value == 0 ? 0 : static_cast<std::uint8_t>(value + 48);
}

// Reads `width` stored bytes at the stream's position and decodes every one of them:
// the result has exactly `width` characters, 0 characters included.
std::string ReadGameChars(RomStream& stream, int width);
// The text up to the first 0 character.
std::string GameText(std::string_view chars);
// Writes `width` characters by the write-through rule (seek, flush, write, flush):
// the characters of `text`, then 0 bytes up to the full width.
void WriteGameChars(RomStream& stream, std::uint32_t offset, std::string_view text, int width);

}  // namespace tobrel
