// backups: where a ROM's backups are kept, and which there are.
#include <ostream>

#include "cli/commands.h"
#include "core/door/backup.h"
#include "core/files/shown_path.h"

namespace tobrel::cli {

int BackupsCommand(const CommandLine& line, CliIo& io) {
  // Any path will do, even one whose file is gone: that is when backups are wanted most.
  const std::string& romPath = line.operands[0];
  const std::string data = UserDataFolder();
  if (data.empty()) return Fail(io, "no folder for backups is known: set HOME or XDG_DATA_HOME");
  io.out << ShownPath(RomBackupFolder(data, romPath)) << '\n';
  for (const std::string& backup : ListRomBackups(data, romPath)) io.out << ShownPath(backup) << '\n';
  return kExitOk;
}

}  // namespace tobrel::cli
