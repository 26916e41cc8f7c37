/*
 * Turns numbers and bytes into hexadecimal text, with each string function ending up in WriteHex
 * for the digits.
 */
#include "core/base/hex_text.h"

namespace tobrel {

char* WriteHex(char* out, std::uint64_t value, int minDigits, HexCase letters) {
  const char* digits = letters == HexCase::Upper ? "0123456789ABCDEF" : "0123456789abcdef";
  int count = 1;
  // Counting from one gives zero its single "0"; 0x1A leaves 1 after the first shift, so count
  // becomes 2.
  for (std::uint64_t rest = value >> 4; rest != 0; rest >>= 4) ++count;
  if (count < minDigits) count = minDigits > 16 ? 16 : minDigits;
  // Fills from the right; once value runs out, the remaining places become zeros.
  for (int i = count - 1; i >= 0; --i, value >>= 4) out[i] = digits[value & 0xF];
  return out + count;
}

std::string HexText(std::uint64_t value, int minDigits, HexCase letters) {
  std::string text;
  AppendHex(text, value, minDigits, letters);
  return text;
}

void AppendHex(std::string& out, std::uint64_t value, int minDigits, HexCase letters) {
  char digits[16];
  const char* end = WriteHex(digits, value, minDigits, letters);
  // WriteHex adds no terminator, so the length comes from its returned end.
  out.append(digits, static_cast<std::size_t>(end - digits));
}

std::string HexBytes(std::span<const std::uint8_t> bytes, HexCase letters) {
  std::string text;
  text.reserve(bytes.size() * 2);
  for (std::uint8_t byte : bytes) AppendHex(text, byte, 2, letters);
  return text;
}

}  // namespace tobrel
