/*
 * Finds, reads and writes the JSON object that follows the IPS part of an EBP patch.
 * EbpMetadataStart tells whether such an object seems to be there, ParseEbpMetadata reads its text
 * through JsonReader, and EbpMetadataJson makes text that the reader takes back. JsonReader moves
 * a single position forward through the text and never rewinds, so the first failure ends the
 * parse. Four string members are kept; other values are read over, but must still be well enough
 * formed to find their end.
 */
#include "core/patch/ebp_format.h"

#include <cstdio>
#include <cstring>

#include "core/base/hex_text.h"
#include "core/patch/ips_patcher.h"

namespace tobrel {
namespace {

bool IsJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A small reader of the one JSON object an EBP patch holds.
class JsonReader {
 public:
  explicit JsonReader(std::string_view text) : m_text(text) {}

  bool Object(EbpMetadata& metadata, std::string& reason) {
    SkipSpace();
    if (!Take('{')) return Fail("it does not start with \"{\"", reason);
    SkipSpace();
    if (!Take('}')) {
      for (;;) {
        std::string key;
        SkipSpace();
        if (!String(key)) return Fail("a key is not a string", reason);
        SkipSpace();
        if (!Take(':')) return Fail("a key has no \":\" after it", reason);
        SkipSpace();
        // An unknown key, or a known one whose value is not a string, is read over and changes no
        // field. When a key comes twice, the later string replaces the earlier, since String
        // clears its output first.
        std::string* target = key == "patcher"       ? &metadata.patcher
                              : key == "author"      ? &metadata.author
                              : key == "title"       ? &metadata.title
                              : key == "description" ? &metadata.description
                                                     : nullptr;
        if (target != nullptr && Peek() == '"') {
          if (!String(*target)) return Fail("a string is cut short or malformed", reason);
        } else if (!SkipValue(0)) {
          return Fail("a value is malformed", reason);
        }
        SkipSpace();
        if (Take('}')) break;
        if (!Take(',')) return Fail("the members are not separated by \",\"", reason);
      }
    }
    SkipSpace();
    if (m_at != m_text.size()) return Fail("it has bytes after the object", reason);
    return true;
  }

 private:
  static bool Fail(const char* why, std::string& reason) {
    reason = why;
    return false;
  }
  char Peek() const { return m_at < m_text.size() ? m_text[m_at] : '\0'; }
  bool Take(char c) {
    // Peek gives '\0' both at the end and for a real NUL byte; the second test tells them apart.
    if (Peek() != c || m_at >= m_text.size()) return false;
    ++m_at;
    return true;
  }
  void SkipSpace() {
    while (m_at < m_text.size() && IsJsonSpace(m_text[m_at])) ++m_at;
  }

  // Writes one code point as one to four bytes: 0xE9 becomes C3 A9, its top bits in the lead byte
  // and six bits in each byte after it.
  static void AppendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
      out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
      out.push_back(static_cast<char>(0xC0 | code >> 6));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | code >> 12));
      out.push_back(static_cast<char>(0x80 | (code >> 6 & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | code >> 18));
      out.push_back(static_cast<char>(0x80 | (code >> 12 & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (code >> 6 & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
  }

  bool Hex4(std::uint32_t& value) {
    // Checked once for all four digits, so the loop can index without further tests.
    if (m_text.size() - m_at < 4) return false;
    value = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = m_text[m_at++];
      value <<= 4;
      if (c >= '0' && c <= '9') value |= static_cast<std::uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f') value |= static_cast<std::uint32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') value |= static_cast<std::uint32_t>(c - 'A' + 10);
      else return false;
    }
    return true;
  }

  bool String(std::string& out) {
    out.clear();
    if (!Take('"')) return false;
    while (m_at < m_text.size()) {
      const char c = m_text[m_at++];
      if (c == '"') return true;
      // JSON allows control characters in a string only as escapes. Without the cast, UTF-8 bytes
      // from 0x80 up would be negative where char is signed, and be refused too.
      if (static_cast<unsigned char>(c) < 0x20) return false;
      if (c != '\\') {
        out.push_back(c);
        continue;
      }
      if (m_at >= m_text.size()) return false;
      const char escape = m_text[m_at++];
      switch (escape) {
        case '"': case '\\': case '/': out.push_back(escape); break;
        case 'b': out.push_back('\b'); break;
        case 'f': out.push_back('\f'); break;
        case 'n': out.push_back('\n'); break;
        case 'r': out.push_back('\r'); break;
        case 't': out.push_back('\t'); break;
        case 'u': {
          std::uint32_t code = 0;
          if (!Hex4(code)) return false;
          if (code >= 0xD800 && code < 0xDC00 && m_text.substr(m_at, 2) == "\\u") {
            m_at += 2;
            std::uint32_t low = 0;
            if (!Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
          }
          AppendUtf8(out, code);
          break;
        }
        default:
          return false;
      }
    }
    return false;
  }

  // Any JSON value, read over; nesting is bounded so a hostile file can't exhaust the stack.
  bool SkipValue(int depth) {
    // A member's own value is at depth 0, so 65 values may lie one inside another.
    if (depth > 64) return false;
    SkipSpace();
    const char c = Peek();
    if (c == '"') {
      std::string ignored;
      return String(ignored);
    }
    if (c == '{' || c == '[') {
      const char close = c == '{' ? '}' : ']';
      ++m_at;
      SkipSpace();
      if (Take(close)) return true;
      for (;;) {
        if (c == '{') {
          std::string ignored;
          SkipSpace();
          if (!String(ignored)) return false;
          SkipSpace();
          if (!Take(':')) return false;
        }
        if (!SkipValue(depth + 1)) return false;
        SkipSpace();
        if (Take(close)) return true;
        if (!Take(',')) return false;
      }
    }
    for (const char* word : {"true", "false", "null"}) {
      // Only the start is compared: in "nullx" the "x" is left over, and the caller fails on it
      // when it looks for a comma or a closing bracket.
      if (m_text.substr(m_at, std::strlen(word)) == word) {
        m_at += std::strlen(word);
        return true;
      }
    }
    const std::size_t start = m_at;
    while (m_at < m_text.size() && std::strchr("+-0123456789.eE", m_text[m_at]) != nullptr) ++m_at;
    // Nothing taken means there was no value, as at the "}" of {"a":}.
    return m_at > start;
  }

  std::string_view m_text;
  std::size_t m_at = 0;
};

void AppendJsonString(std::string& out, std::string_view text) {
  out.push_back('"');
  for (char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          out += "\\u";
          AppendHex(out, static_cast<unsigned char>(c), 4, HexCase::Lower);
        } else {
          out.push_back(c);
        }
    }
  }
  out.push_back('"');
}

}  // namespace

std::optional<std::size_t> EbpMetadataStart(const std::vector<std::uint8_t>& patch) {
  const std::optional<std::size_t> footerEnd = IpsFooterEnd(patch);
  if (!footerEnd) return {};
  std::size_t json = *footerEnd;
  while (json < patch.size() && IsJsonSpace(static_cast<char>(patch[json]))) ++json;
  if (json >= patch.size() || patch[json] != '{') return {};
  // The footer's end is returned, not the place of the "{", so the text may start with white
  // space; the reader skips it. Only the brace was looked for, and the object may still fail to
  // parse.
  return footerEnd;
}

bool ParseEbpMetadata(std::string_view json, EbpMetadata& metadata, std::string& reason) {
  metadata = EbpMetadata{};
  // Whatever EbpMetadata starts `patcher` with must not pass for something read from the file:
  // without that key it stays empty. After a failure, `metadata` may hold the members read before
  // it.
  metadata.patcher.clear();
  return JsonReader(json).Object(metadata, reason);
}

std::string EbpMetadataJson(const EbpMetadata& metadata) {
  std::string json = "{\"patcher\": ";
  AppendJsonString(json, metadata.patcher);
  json += ", \"author\": ";
  AppendJsonString(json, metadata.author);
  json += ", \"title\": ";
  AppendJsonString(json, metadata.title);
  json += ", \"description\": ";
  AppendJsonString(json, metadata.description);
  // The reader accepts this newline, since it skips white space before it checks that the text has
  // ended.
  json += "}\n";
  return json;
}

}  // namespace tobrel
