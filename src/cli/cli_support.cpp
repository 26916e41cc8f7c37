#include "cli/cli_support.h"

#include <charconv>
#include <cstdlib>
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

bool OpenRom(Workspace& workspace, const std::string& path, CliFeedback& feedback, RomUse use) {
  return use == RomUse::Write ? LoadRom(workspace, path, feedback, kLockWaitMilliseconds)
                              : LoadRomForReading(workspace, path, feedback);
}

int FailLoad(CliIo& io, const std::string& path, const std::string& reason) {
  CliFeedback(io.err).Warn(LoadFailedMessage(path, reason), "Warning");
  return 1;
}

namespace {

// The XDG base directory rule: $XDG_DATA_HOME when it is an absolute path, else
// $HOME/.local/share; empty when neither is known (the backup then fails).
std::string UserDataFolder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg != nullptr && xdg[0] == '/') return xdg;
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return (std::filesystem::path(home) / ".local" / "share").string();
  return {};
}

}  // namespace

void UseBackups(Workspace& workspace, const CommandLine& line) {
  workspace.history.Backups().Configure(line.noBackup ? BackupMode::Off : BackupMode::Refuse,
                                        UserDataFolder());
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

}  // namespace tobrel::cli
