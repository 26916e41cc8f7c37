/*
 * Converts between values and the text of edit fields. The number readers first cut the text to
 * its limit, then skip white space and one sign, and read digits up to the first character that
 * isn't one, so no input is an error. They differ in overflow: ReadBoundedNumber and ReadAddress
 * saturate, ReadBoundedSigned wraps. Text goes through a byte-to-character mapping in which game
 * byte and code point are the same number, and ReadTextField limits the result.
 */
#include "core/text/field_text.h"

#include <limits>

#include "core/base/hex_text.h"

namespace tobrel {
namespace {

// Number fields read only what fits the widest ROM field's text.
constexpr std::size_t kFieldTextLimit = 24;

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The field's text as the readers see it.
std::string_view Cut(std::string_view text) { return text.substr(0, kFieldTextLimit); }

// Skips white space and reads an optional sign; returns true for "-".
bool SkipSpaceAndSign(std::string_view text, std::size_t& pos) {
  while (pos < text.size() && IsSpace(text[pos])) ++pos;
  // One sign at most is taken: in "+-5" the "-" is left at pos, where the callers find no digit
  // and read 0.
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    negative = text[pos] == '-';
    ++pos;
  }
  return negative;
}

// The standard unsigned conversion in 32 bits: saturates at 4294967295 on overflow,
// and a "-" negates the (unsaturated) value modulo 2^32.
std::uint32_t ReadUnsigned32(std::string_view text, int base) {
  std::size_t pos = 0;
  bool negative = SkipSpaceAndSign(text, pos);
  // The prefix is skipped only if a hexadecimal digit follows. Otherwise "0xZ" reads its 0 and
  // stops at the x, which also gives 0.
  if (base == 16 && pos + 1 < text.size() && text[pos] == '0' &&
      (text[pos + 1] == 'x' || text[pos + 1] == 'X') && pos + 2 < text.size() &&
      HexDigitValue(text[pos + 2]) >= 0) {
    pos += 2;
  }
  std::uint64_t value = 0;
  bool overflow = false;
  for (; pos < text.size(); ++pos) {
    int digit = base == 16 ? HexDigitValue(text[pos]) : (IsDigit(text[pos]) ? text[pos] - '0' : -1);
    if (digit < 0) break;
    value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
    // Clamping at each digit keeps the next multiplication far inside 64 bits; the flag remembers
    // the overflow, so a sign is then ignored.
    if (value > std::numeric_limits<std::uint32_t>::max()) {
      overflow = true;
      value = std::numeric_limits<std::uint32_t>::max();
    }
  }
  if (overflow) return std::numeric_limits<std::uint32_t>::max();
  auto result = static_cast<std::uint32_t>(value);
  // "-5" gives 4294967291.
  return negative ? static_cast<std::uint32_t>(0u - result) : result;
}

void AppendUtf8(std::string& out, std::uint32_t codePoint) {
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else {
    // Two bytes reach only U+07FF, enough for the callers' single bytes: 0xE9 becomes C3 A9.
    out += static_cast<char>(0xC0 | (codePoint >> 6));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

}  // namespace

std::string ShowUnsigned(std::uint32_t value) { return std::to_string(value); }

std::string ShowHex(std::uint32_t value) {
  std::string text = "$";
  AppendHex(text, value);
  return text;
}

std::string ShowSigned(std::int32_t value) { return std::to_string(value); }

std::int64_t ReadBoundedNumber(std::string_view text, std::uint32_t max) {
  text = Cut(text);
  std::size_t pos = 0;
  bool negative = SkipSpaceAndSign(text, pos);
  // 24 characters hold at most 24 digits, so the 64-bit value saturates rather
  // than wraps; negative texts stop at the 32-bit minimum.
  constexpr std::int64_t kSaturated = std::numeric_limits<std::int64_t>::max();
  std::int64_t value = 0;
  for (; pos < text.size() && IsDigit(text[pos]); ++pos) {
    int digit = text[pos] - '0';
    // The test comes before the multiplication, which would overflow a signed type. Once
    // saturated, the value stays so for the remaining digits.
    value = value > (kSaturated - digit) / 10 ? kSaturated : value * 10 + digit;
  }
  if (negative) {
    constexpr std::int64_t kLowest = std::numeric_limits<std::int32_t>::min();
    // `max` doesn't apply to negatives: with a max of 255, "300" gives 255 but "-1" stays -1.
    return value > -kLowest ? kLowest : -value;
  }
  return value > static_cast<std::int64_t>(max) ? static_cast<std::int64_t>(max) : value;
}

std::int32_t ReadBoundedSigned(std::string_view text, std::int32_t max) {
  text = Cut(text);
  std::size_t pos = 0;
  bool negative = SkipSpaceAndSign(text, pos);
  std::uint32_t value = 0;  // unsigned, so the wrap-around is defined
  for (; pos < text.size() && IsDigit(text[pos]); ++pos) {
    value = value * 10u + static_cast<std::uint32_t>(text[pos] - '0');
  }
  // The sign is applied after wrapping and before the cap. "4294967295" therefore becomes -1,
  // which passes any cap from -1 up.
  if (negative) value = 0u - value;
  auto result = static_cast<std::int32_t>(value);
  return result > max ? max : result;
}

std::uint32_t ReadAddress(std::string_view text) {
  text = Cut(text);
  // The "$" must be the very first character: " $10" is read as decimal, stops at the "$" and
  // gives 0.
  if (!text.empty() && text.front() == '$') return ReadUnsigned32(text.substr(1), 16);
  return ReadUnsigned32(text, 10);
}

std::string GameTextToUtf8(std::string_view gameText) {
  std::string out;
  out.reserve(gameText.size() * 2);
  for (char c : gameText) {
    if (c == '\0') break;
    // Without the cast to an unsigned byte, a negative char would widen to a huge code point.
    AppendUtf8(out, static_cast<std::uint8_t>(c));
  }
  return out;
}

std::string Utf8ToGameText(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    auto lead = static_cast<std::uint8_t>(utf8[pos]);
    std::size_t length = 0;
    std::uint32_t codePoint = 0;
    // The smallest code point that needs this length; anything below it is an overlong form.
    std::uint32_t lowest = 0;
    if (lead < 0x80) {
      length = 1;
      codePoint = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2;
      codePoint = lead & 0x1Fu;
      lowest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3;
      codePoint = lead & 0x0Fu;
      lowest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4;
      codePoint = lead & 0x07u;
      lowest = 0x10000;
    }
    // The length check must come first, as it keeps the loop below from reading past the end of a
    // cut-off character.
    bool valid = length != 0 && pos + length <= utf8.size();
    for (std::size_t i = 1; valid && i < length; ++i) {
      auto next = static_cast<std::uint8_t>(utf8[pos + i]);
      if ((next & 0xC0) != 0x80) valid = false;
      codePoint = (codePoint << 6) | (next & 0x3Fu);
    }
    if (valid && length > 1 &&
        (codePoint < lowest || codePoint > 0x10FFFF ||
         (codePoint >= 0xD800 && codePoint <= 0xDFFF))) {
      valid = false;
    }
    if (!valid) {
      // One replacement per byte that starts no well-formed character.
      out += '?';
      ++pos;
      continue;
    }
    pos += length;
    if (codePoint == 0) break;
    // A well-formed character gives one byte whatever its UTF-8 length: C3 A9 becomes 0xE9, and
    // the three bytes of the euro sign one "?".
    out += codePoint <= 0xFF ? static_cast<char>(codePoint) : '?';
  }
  return out;
}

std::string ReadTextField(std::string_view utf8) {
  std::string game = Utf8ToGameText(utf8);
  // Cut after the conversion, so the limit counts game characters and not UTF-8 bytes.
  if (game.size() > kTextFieldLimit) game.resize(kTextFieldLimit);
  return game;
}

}  // namespace tobrel
