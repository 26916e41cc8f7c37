#include "cli/cli_support.h"

#include "cli/cli.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "core/patch/bps_patcher.h"
#include "core/patch/ips_patcher.h"
#include "core/session/patch_in_place.h"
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

void UseBackups(Workspace& workspace, const CommandLine& line) {
  workspace.door.Backups().Configure(line.noBackup ? BackupMode::Off : BackupMode::Refuse, UserDataFolder());
}

int FailUnwritten(Workspace& workspace, CliFeedback& feedback) {
  CloseRom(workspace, feedback);
  return kExitFailed;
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

int ApplyPatchCommand(const CommandLine& line, CliIo& io, PatchKind kind) {
  const std::string& romPath = line.operands[0];
  const std::string& patchPath = line.operands[1];
  PatchApplyResult result;
  if (line.output) {
    if (kind == PatchKind::Ips) {
      IpsApplyResult ips = ApplyIpsFile(romPath, patchPath, *line.output);
      result = {ips.applied, ips.error};
    } else {
      result = ApplyBpsFile(romPath, patchPath, *line.output);
    }
  } else {
    Workspace workspace;
    UseBackups(workspace, line);
    CliFeedback feedback(io.err);
    result = ApplyPatchInPlace(workspace, romPath, patchPath, kind, feedback, kLockWaitMilliseconds);
  }
  if (!result.applied) return result.error.empty() ? kExitFailed : Fail(io, result.error);
  if (result.headerKept) Fail(io, kBpsHeaderKeptText);
  return kExitOk;
}

OutputTarget OutputOperand(const std::string& operand, CliIo& io) {
  return operand == "-" ? OutputTarget::Stream(io.out) : OutputTarget(operand);
}

std::pair<std::string, std::string> SplitAssignment(std::string_view operand) {
  std::size_t equals = operand.find('=');
  if (equals == std::string_view::npos || equals == 0) {
    throw UsageError("expected KEY=TEXT, not \"" + std::string(operand) + "\"");
  }
  return {std::string(operand.substr(0, equals)), std::string(operand.substr(equals + 1))};
}

}  // namespace tobrel::cli
