// Commands whose core is still being written.
#include "cli/commands.h"

namespace tobrel::cli {
namespace {
// The commands ignore their command line and end through NotYet, which hands one fixed message to
// Fail and returns Fail's result as the exit status, so no operand is checked here and no ROM is
// opened.
int NotYet(CliIo& io) { return Fail(io, "this command is not available yet"); }
}  // namespace

int DumpCommand(const CommandLine&, CliIo& io) { return NotYet(io); }
int FindCommand(const CommandLine&, CliIo& io) { return NotYet(io); }
int ShowCommand(const CommandLine&, CliIo& io) { return NotYet(io); }
int SetCommand(const CommandLine&, CliIo& io) { return NotYet(io); }
int MakeIpsCommand(const CommandLine&, CliIo& io) { return NotYet(io); }
int ApplyIpsCommand(const CommandLine&, CliIo& io) { return NotYet(io); }
int SpriteCommand(const CommandLine&, CliIo& io) { return NotYet(io); }
int DemoRomCommand(const CommandLine&, CliIo& io) { return NotYet(io); }

}  // namespace tobrel::cli
