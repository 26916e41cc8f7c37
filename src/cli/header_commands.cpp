// remove-header, add-header and checksum: the copier header and the cartridge checksum.
#include <cstdio>
#include <ostream>

#include "cli/commands.h"
#include "core/base/hex_text.h"
#include "core/files/shown_path.h"
#include "core/rom/checksum.h"
#include "core/rom/copier_header.h"
#include "core/session/edit_steps.h"
#include "core/session/rom_session.h"

namespace tobrel::cli {
namespace {

int ChangeHeader(const CommandLine& line, CliIo& io, CopierHeaderChange change) {
  const std::string& romPath = RomOperand(line, 0);
  std::string error = ChangeCopierHeader(romPath, OutputOperand(line.operands[1], io), OutputGuard{}, change);
  if (!error.empty()) return Fail(io, error);
  return kExitOk;
}

std::string Hex4(std::uint16_t value) {
  return "$" + HexText(value, 4);
}

}  // namespace

int RemoveHeaderCommand(const CommandLine& line, CliIo& io) {
  return ChangeHeader(line, io, CopierHeaderChange::Remove);
}

int AddHeaderCommand(const CommandLine& line, CliIo& io) {
  return ChangeHeader(line, io, CopierHeaderChange::Add);
}

// Exit status as cmp gives it: 0 valid, 1 invalid, 2 trouble (an unreadable image, no
// checksum for its length, a fix that was not written, output that can't be written).
int ChecksumCommand(const CommandLine& line, CliIo& io) {
  const std::string& path = RomOperand(line, 0);
  Workspace workspace;
  RomImage& rom = workspace.rom;
  CliFeedback feedback(io.err);
  std::optional<ChecksumState> state;
  bool written = true;
  if (line.fix) {
    // A change like any other: the lock, the backup, all or nothing.
    UseBackups(workspace, line);
    RefuseReadOnlyRom(path);
    if (!OpenRomForWriting(workspace, path, feedback, kLockWaitMilliseconds)) return kExitUsage;
    written = FixChecksumEdit(workspace, feedback, state) != ChecksumFixResult::NotWritten;
  } else {
    // Checking only reads: a read-only image can be checked too.
    if (!OpenRomImage(rom, path, RomAccess::Read)) {
      FailLoad(io, path, rom.stream.ErrorText());
      return kExitUsage;
    }
    state = CheckChecksum(rom);
  }
  if (!state) {
    std::uint64_t size = rom.stream.SeekEnd();
    std::uint64_t length = size > rom.cartridgeStart ? size - rom.cartridgeStart : 0;
    Fail(io, ShownPath(path) + ": no checksum can be computed for cartridge data of " + std::to_string(length) +
                 " bytes (it must hold the SNES header and be a power of two, or a power of two P plus a "
                 "part R that divides P)" +
                 (line.fix ? "; nothing was written" : ""));
    CloseRom(workspace, feedback);
    return kExitUsage;
  }
  if (!CloseRomChecked(workspace, feedback) || !written) return kExitUsage;
  io.out << "checksum: " << Hex4(state->computed) << " (stored " << Hex4(state->stored)
         << ", complement " << Hex4(state->complement)
         << "): " << (state->Valid() ? "valid" : "invalid") << '\n';
  return state->Valid() ? kExitOk : kExitFailed;
}

}  // namespace tobrel::cli
