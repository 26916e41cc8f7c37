#include "core/rom/crc32.h"

#include <zlib.h>

#include "core/base/hex_text.h"

namespace tobrel {

std::uint32_t Crc32(std::uint32_t crc, const std::uint8_t* data, std::size_t size) {
  // zlib takes lengths as unsigned int; feed a large buffer in pieces.
  constexpr std::size_t kPiece = std::size_t{1} << 30;
  uLong value = crc;
  while (size > 0) {
    std::size_t piece = size < kPiece ? size : kPiece;
    value = crc32(value, data, static_cast<uInt>(piece));
    data += piece;
    size -= piece;
  }
  return static_cast<std::uint32_t>(value);
}

std::uint32_t Crc32Combine(std::uint32_t first, std::uint32_t second, std::uint32_t secondSize) {
  // zlib takes the length as a long, which has 32 bits on Windows.
  return static_cast<std::uint32_t>(crc32_combine(first, second, static_cast<z_off_t>(secondSize)));
}

std::string Crc32Text(std::uint32_t crc) { return HexText(crc, 8); }

std::string CrcText(std::uint32_t crc) {
  std::string text = "$";
  AppendHex(text, crc, 8);
  return text;
}

}  // namespace tobrel
