#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tobrel {

enum class HexCase { Upper, Lower };

// Writes `value` in hexadecimal at `out`, at least `minDigits` digits (zeros in front,
// 16 digits at the most), and returns the end. `out` must hold 16 characters.
char* WriteHex(char* out, std::uint64_t value, int minDigits = 1, HexCase letters = HexCase::Upper);

// `value` in hexadecimal, at least `minDigits` digits: HexText(0x1A, 4) is "001A".
std::string HexText(std::uint64_t value, int minDigits = 1, HexCase letters = HexCase::Upper);
void AppendHex(std::string& out, std::uint64_t value, int minDigits = 1, HexCase letters = HexCase::Upper);

// Bytes as hexadecimal, two digits each, nothing between them.
std::string HexBytes(std::span<const std::uint8_t> bytes, HexCase letters = HexCase::Lower);

}  // namespace tobrel
