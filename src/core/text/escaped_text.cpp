/*
 * Turns stored text into a printable form and typed text back. QuotedText expects what EscapeText
 * returned, and UnescapeText undoes EscapeText's two escapes but not the \" that QuotedText adds.
 */
#include "core/text/escaped_text.h"

#include "core/base/hex_text.h"

namespace tobrel {
namespace {

void AppendEscape(std::string& out, unsigned value) {
  out += "\\x";
  AppendHex(out, value & 0xFF, 2);
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string QuotedText(std::string_view escaped) {
  std::string out = "\"";
  for (char c : escaped) {
    // Only quotes are handled: the input's backslashes are already doubled, so a text ending in
    // one can't swallow the closing quote.
    if (c == '"') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string EscapeText(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    auto byte = static_cast<unsigned char>(utf8[i]);
    if (byte < 0x20 || byte == 0x7F) {
      AppendEscape(out, byte);
    } else if (byte == '\\') {
      out += "\\\\";
    } else if (byte == 0xC2 && i + 1 < utf8.size() &&
               static_cast<unsigned char>(utf8[i + 1]) < 0xA0) {
      // U+0080 to U+009F, the C1 controls.
      AppendEscape(out, static_cast<unsigned char>(utf8[++i]));
    } else {
      out += static_cast<char>(byte);
    }
  }
  return out;
}

std::string UnescapeText(std::string_view typed) {
  std::string out;
  for (std::size_t i = 0; i < typed.size(); ++i) {
    // Both backslashes are consumed together, so the second can't start an escape: \\x41 gives the
    // four characters \x41, not a backslash and A.
    if (typed[i] == '\\' && i + 1 < typed.size() && typed[i + 1] == '\\') {
      out += '\\';
      ++i;
    } else if (typed[i] == '\\' && i + 3 < typed.size() && typed[i + 1] == 'x' &&
               HexValue(typed[i + 2]) >= 0 && HexValue(typed[i + 3]) >= 0) {
      unsigned value = static_cast<unsigned>(HexValue(typed[i + 2]) * 16 + HexValue(typed[i + 3]));
      // As UTF-8, like every other character of a field's text.
      if (value < 0x80) {
        out += static_cast<char>(value);
      } else {
        // Two bytes are enough up to 0xFF: \xE9 gives C3 A9.
        out += static_cast<char>(0xC0 | (value >> 6));
        out += static_cast<char>(0x80 | (value & 0x3F));
      }
      i += 3;
    } else {
      // An incomplete escape such as \x4 stays as typed.
      out += typed[i];
    }
  }
  return out;
}

}  // namespace tobrel
