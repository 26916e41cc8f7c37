#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tobrel {

// Text forms of the editors' number fields.

// Unsigned decimal, no sign, no leading zeros: 0 to 4294967295.
std::string ShowUnsigned(std::uint32_t value);
// "$" and upper-case hexadecimal, no leading zeros: $0, $1A2B, $FFFFFFFF.
std::string ShowHex(std::uint32_t value);
// Signed decimal, "-" for negatives.
std::string ShowSigned(std::int32_t value);

// Reads the first 24 characters of a number field: leading white space, an optional
// sign, decimal digits up to the first non-digit (none gives 0), capped at `max`.
// There is no lower bound: a negative text gives its negative value (down to
// -2147483648), and the field writer stores its low bytes, so -1 stores 255 in a
// one-byte field. Digits are read in 64-bit arithmetic, so every unsigned 32-bit
// value can be typed.
std::int64_t ReadBoundedNumber(std::string_view text, std::uint32_t max);
// As ReadBoundedNumber, but the digits accumulate in wrapping 32-bit arithmetic and
// a leading "-" negates the result; the cap is a signed comparison.
std::int32_t ReadBoundedSigned(std::string_view text, std::int32_t max);
// An address field's first 24 characters: after a leading "$" hexadecimal (an "0x"
// prefix allowed), otherwise decimal; leading white space and a sign are accepted
// (a "-" negates modulo 2^32), no digits give 0, and a value beyond 32 bits gives
// 4294967295.
std::uint32_t ReadAddress(std::string_view text);

// Game text in edit fields. A game character is a byte 1..255; an edit field shows
// byte b as the character U+00bb, so every byte comes back unchanged.
// The text ends at the first 0 byte.
std::string GameTextToUtf8(std::string_view gameText);
// The reverse. The text ends at U+0000. A character beyond U+00FF has no game byte and
// becomes "?", as does every byte of malformed UTF-8, so the text keeps its length
// and the loss is visible when the field is shown again.
std::string Utf8ToGameText(std::string_view utf8);

// What an editor takes from a text field for the ROM: the field's first 24
// characters as game text. A writer then cuts it to its field's width and pads it
// with 0.
inline constexpr std::size_t kTextFieldLimit = 24;
std::string ReadTextField(std::string_view utf8);

}  // namespace tobrel
