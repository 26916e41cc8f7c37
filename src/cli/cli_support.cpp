#include "cli/cli_support.h"

#include <charconv>
#include <filesystem>
#include <system_error>

#include "core/session/rom_session.h"

namespace tobrel::cli {

void CliFeedback::Warn(const std::string& text, const std::string&) {
  ++m_warnings;
  std::string_view rest = text;
  while (!rest.empty()) {
    std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    if (!line.empty()) m_err << "tobrel-cli: " << line << '\n';
  }
}

int Fail(CliIo& io, std::string_view message) {
  io.err << "tobrel-cli: " << message << '\n';
  return 1;
}

bool OpenRom(Workspace& workspace, const std::string& path, CliFeedback& feedback, CliIo& io) {
  if (LoadRom(workspace, path, feedback)) return true;
  Fail(io, path + ": " + workspace.rom.stream.ErrorText());
  return false;
}

bool CloseRomChecked(Workspace& workspace, CliFeedback& feedback) {
  CloseRom(workspace, feedback);
  return workspace.rom.stream.WriteFailureCount() == 0;
}

std::int64_t ParseWholeNumber(std::string_view text, std::int64_t min, std::int64_t max,
                              std::string_view what) {
  std::int64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size() || value < min ||
      value > max) {
    throw UsageError(std::string(what) + " must be a number from " + std::to_string(min) + " to " +
                     std::to_string(max) + ", not \"" + std::string(text) + "\"");
  }
  return value;
}

void RefuseSameFile(const std::string& output, const std::string& input,
                    std::string_view inputName) {
  std::error_code ec;
  if (std::filesystem::equivalent(output, input, ec) && !ec) {
    throw UsageError("\"" + output + "\" is the " + std::string(inputName) +
                     " itself; nothing was written");
  }
}

std::pair<std::string, std::string> SplitAssignment(std::string_view operand) {
  std::size_t equals = operand.find('=');
  if (equals == std::string_view::npos || equals == 0) {
    throw UsageError("expected KEY=TEXT, not \"" + std::string(operand) + "\"");
  }
  return {std::string(operand.substr(0, equals)), std::string(operand.substr(equals + 1))};
}

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

void AppendEscape(std::string& out, unsigned value) {
  out += "\\x";
  out += kHexDigits[(value >> 4) & 0xF];
  out += kHexDigits[value & 0xF];
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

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
        out += static_cast<char>(0xC0 | (value >> 6));
        out += static_cast<char>(0x80 | (value & 0x3F));
      }
      i += 3;
    } else {
      out += typed[i];
    }
  }
  return out;
}

}  // namespace tobrel::cli
