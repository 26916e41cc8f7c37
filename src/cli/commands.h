/*
 * Gives the subcommands one shared signature, so a caller can run them all the same way: the
 * parsed command line comes in read-only, the streams come in through CliIo, and the exit code
 * goes back. The definitions are grouped by subject in several source files.
 */
#pragma once

#include "cli/cli.h"
#include "cli/cli_support.h"

namespace tobrel::cli {

// One function per subcommand. Each checks its operands (throwing UsageError) and
// returns the exit code.
int InfoCommand(const CommandLine& line, CliIo& io);
int DumpCommand(const CommandLine& line, CliIo& io);
int FindCommand(const CommandLine& line, CliIo& io);
int ShowCommand(const CommandLine& line, CliIo& io);
int SetCommand(const CommandLine& line, CliIo& io);
int MakeIpsCommand(const CommandLine& line, CliIo& io);
int ApplyIpsCommand(const CommandLine& line, CliIo& io);
// A nonzero result need not mean failure: kExitFailed says that differences were found, kExitUsage
// that the comparison could not be made.
int DiffCommand(const CommandLine& line, CliIo& io);
int ConflictsCommand(const CommandLine& line, CliIo& io);
int ExportCommand(const CommandLine& line, CliIo& io);
int ImportCommand(const CommandLine& line, CliIo& io);
int MakeBpsCommand(const CommandLine& line, CliIo& io);
int ApplyBpsCommand(const CommandLine& line, CliIo& io);
// Passes PatchKind::Unknown where the two commands above name a fixed kind.
int ApplyAnyPatchCommand(const CommandLine& line, CliIo& io);
int MakeEbpCommand(const CommandLine& line, CliIo& io);
int PatchInfoCommand(const CommandLine& line, CliIo& io);
int SpriteCommand(const CommandLine& line, CliIo& io);
int SetSpriteCommand(const CommandLine& line, CliIo& io);
int ExportSpritesCommand(const CommandLine& line, CliIo& io);
int QuizCommand(const CommandLine& line, CliIo& io);
int DemoRomCommand(const CommandLine& line, CliIo& io);
int RemoveHeaderCommand(const CommandLine& line, CliIo& io);
int AddHeaderCommand(const CommandLine& line, CliIo& io);
// Writes to the ROM only when line.fix is set.
int ChecksumCommand(const CommandLine& line, CliIo& io);
int BackupsCommand(const CommandLine& line, CliIo& io);

}  // namespace tobrel::cli
