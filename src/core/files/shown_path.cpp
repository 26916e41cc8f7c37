/*
 * Goes through a name once, byte by byte, and spells control characters as hex escapes, so the
 * result can be longer than the input.
 */
#include "core/files/shown_path.h"

#include "core/base/hex_text.h"

namespace tobrel {
namespace {

void AppendEscape(std::string& out, unsigned value) {
  out += "\\x";
  AppendHex(out, value & 0xFF, 2);
}

}  // namespace

std::string ShownPath(std::string_view path) {
  std::string out;
  out.reserve(path.size());
  for (std::size_t i = 0; i < path.size(); ++i) {
    auto byte = static_cast<unsigned char>(path[i]);
    if (byte < 0x20 || byte == 0x7F) {
      AppendEscape(out, byte);
    } else if (byte == 0xC2 && i + 1 < path.size() &&
               static_cast<unsigned char>(path[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(path[i + 1]) < 0xA0) {
      // U+0080 to U+009F, the C1 controls, in UTF-8.
      AppendEscape(out, static_cast<unsigned char>(path[++i]));
    } else {
      // Other bytes pass unchanged, so longer UTF-8 characters stay whole, as does a C2 that
      // starts no C1 control.
      out += static_cast<char>(byte);
    }
  }
  return out;
}

}  // namespace tobrel
