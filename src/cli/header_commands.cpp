// remove-header, add-header and checksum: the copier header and the cartridge checksum.
#include <cstdio>
#include <ostream>

#include "cli/commands.h"
#include "core/rom/checksum.h"
#include "core/rom/copier_header.h"

namespace tobrel::cli {
namespace {

int ChangeHeader(const CommandLine& line, CliIo& io, CopierHeaderChange change) {
  const std::string& romPath = line.operands[0];
  const std::string& outPath = line.operands[1];
  RefuseSameFile(outPath, romPath, "ROM");
  std::string error = ChangeCopierHeader(romPath, outPath, change);
  if (!error.empty()) return Fail(io, error);
  return kExitOk;
}

std::string Hex4(std::uint16_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "$%04X", value);
  return text;
}

}  // namespace

int RemoveHeaderCommand(const CommandLine& line, CliIo& io) {
  return ChangeHeader(line, io, CopierHeaderChange::Remove);
}

int AddHeaderCommand(const CommandLine& line, CliIo& io) {
  return ChangeHeader(line, io, CopierHeaderChange::Add);
}

int ChecksumCommand(const CommandLine& line, CliIo& io) {
  const std::string& path = line.operands[0];
  // Checking only reads: a read-only image can be checked too.
  RomImage rom;
  bool opened = line.fix ? rom.stream.Open(path) : rom.stream.OpenForReading(path);
  if (!opened) return FailLoad(io, path, rom.stream.ErrorText());
  RomIdentity identity = IdentifyRomImage(rom.stream);
  rom.kind = identity.kind;
  rom.cartridgeStart = identity.cartridgeStart;
  std::optional<ChecksumState> state = line.fix ? FixChecksum(rom) : CheckChecksum(rom);
  if (!state) {
    std::uint64_t size = rom.stream.SeekEnd();
    std::uint64_t length = size > rom.cartridgeStart ? size - rom.cartridgeStart : 0;
    return Fail(io, path + ": no checksum can be computed for cartridge data of " +
                        std::to_string(length) +
                        " bytes (it must hold the SNES header and be a power of two, or a "
                        "power of two P plus a part R that divides P); nothing was written");
  }
  rom.stream.Close();
  if (rom.stream.WriteFailureCount() != 0) return Fail(io, rom.stream.TakeWriteError());
  io.out << "checksum: " << Hex4(state->computed) << " (stored " << Hex4(state->stored)
         << ", complement " << Hex4(state->complement)
         << "): " << (state->Valid() ? "valid" : "invalid") << '\n';
  return kExitOk;
}

}  // namespace tobrel::cli
