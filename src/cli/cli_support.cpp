/*
 * Holds the steps commands share: opening and closing a ROM, choosing the backup mode, checking
 * operands and reporting failures. Bad operands and a read-only ROM are thrown as UsageError,
 * which RunCliCommand prints; other failures are reported as messages and returned as a code or
 * false. A writing command opens the ROM, calls UseBackups before its first write and then closes
 * it.
 */
#include "cli/cli_support.h"

#include "cli/cli.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "core/session/rom_session.h"

namespace tobrel::cli {

// The count rises by one per call, not per line: "A\n\n  B" prints two lines, A and B without its
// leading spaces, and counts once.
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

int FailUsage(CliIo& io, std::string_view message) {
  Fail(io, message);
  return kExitUsage;
}

void RefuseReadOnlyRom(const std::string& path) {
  if (RomFileIsReadOnly(path)) throw UsageError(kRomReadOnlyText);
}

bool OpenRom(Workspace& workspace, const std::string& path, CliFeedback& feedback, RomUse use) {
  if (use == RomUse::Write) RefuseReadOnlyRom(path);
  return use == RomUse::Write ? LoadRom(workspace, path, feedback, kLockWaitMilliseconds)
                              : LoadRomForReading(workspace, path, feedback);
}

int FailLoad(CliIo& io, const std::string& path, const std::string& reason) {
  // Goes through a temporary CliFeedback so that each line of the message gets the prefix; the
  // caller's own warning count doesn't change.
  CliFeedback(io.err).Warn(LoadFailedMessage(path, reason), "Warning");
  return 1;
}

void UseBackups(Workspace& workspace, const CommandLine& line) {
  workspace.door.Backups().Configure(line.noBackup ? BackupMode::Off : BackupMode::Refuse, UserDataFolder());
}

int FailUnwritten(Workspace& workspace, CliFeedback& feedback) {
  CloseRom(workspace, feedback);
  return kExitFailed;
}

bool CloseRomChecked(Workspace& workspace, CliFeedback& feedback) {
  CloseRom(workspace, feedback);
  // Read after the close, so that a write failing during it would count too.
  return workspace.rom.stream.WriteFailureCount() == 0;
}

std::int64_t ParseWholeNumber(std::string_view text, std::int64_t min, std::int64_t max,
                              std::string_view what) {
  std::int64_t value = 0;
  // from_chars stops at the first character that doesn't fit, so "12x" is caught by comparing end
  // with the end of the text. A number too large for 64 bits sets error.
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size() || value < min ||
      value > max) {
    throw UsageError(std::string(what) + " must be a number from " + std::to_string(min) + " to " +
                     std::to_string(max) + ", not \"" + std::string(text) + "\"");
  }
  return value;
}

const std::string& RomOperand(const CommandLine& line, std::size_t i) {
  // at() throws for a missing operand, so the plain index below is within range.
  if (line.operands.at(i) == "-") throw UsageError("a ROM can't be read from standard input");
  return line.operands[i];
}

OutputTarget OutputOperand(const std::string& operand, CliIo& io) {
  return operand == "-" ? OutputTarget::Stream(io.out) : OutputTarget(operand);
}

std::pair<std::string, std::string> SplitAssignment(std::string_view operand) {
  std::size_t equals = operand.find('=');
  // An empty key is refused, an empty text is not: "name=" clears the text, and "name=a=b" gives
  // name and "a=b".
  if (equals == std::string_view::npos || equals == 0) {
    throw UsageError("expected KEY=TEXT, not \"" + std::string(operand) + "\"");
  }
  return {std::string(operand.substr(0, equals)), std::string(operand.substr(equals + 1))};
}

}  // namespace tobrel::cli
