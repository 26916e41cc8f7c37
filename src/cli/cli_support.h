#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/feedback.h"
#include "core/files/output_file.h"
#include "core/patch/patch_file_apply.h"
#include "core/session/rom_session.h"
#include "core/session/workspace.h"
#include "core/text/escaped_text.h"

namespace tobrel::cli {

// What the command line gave the chosen command.
struct CommandLine {
  std::vector<std::string> operands;
  std::optional<std::string> order;   // --order
  std::optional<std::string> output;  // --output
  bool json = false;                   // --json
  bool noBackup = false;              // --no-backup
  bool fix = false;                   // --fix
  bool noHeader = false;              // --no-header
  bool dryRun = false;                // --dry-run
  bool exact = false;                 // --exact
  std::string title;                  // --title
  std::string author;                 // --author
  std::string description;            // --description
  std::optional<std::string> frame;   // --frame
};

struct CliIo {
  std::ostream& out;
  std::ostream& err;
  std::istream& in;  // standard input, for "-" as an input file
};

// A command line the command can't run; RunCli reports it and exits with 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Warnings of the core go to stderr as "tobrel-cli: TEXT", one line per line of the
// text (a message box's blank lines dropped); sounds are ignored.
class CliFeedback : public Feedback {
 public:
  explicit CliFeedback(std::ostream& err) : m_err(err) {}
  void Warn(const std::string& text, const std::string& title) override;
  void PlaySound(Sound) override {}
  int WarningCount() const { return m_warnings; }

 private:
  std::ostream& m_err;
  int m_warnings = 0;
};

// Prints "tobrel-cli: MESSAGE" and returns the failure exit code.
int Fail(CliIo& io, std::string_view message);
// The same for a job the ROM itself rules out (a table it can't write): exit code 2.
int FailUsage(CliIo& io, std::string_view message);

enum class RomUse { Read, Write };

// Loads the ROM as the editor does. A command that writes takes the lock, waiting a
// while for another Tobrel to let go; one that only reads opens the file read-only and
// takes no lock (a writing command refuses a read-only ROM as RefuseReadOnlyRom does).
// False, after saying why, when it can't be opened.
bool OpenRom(Workspace& workspace, const std::string& path, CliFeedback& feedback, RomUse use);
// A command that would write a ROM the file system marks read-only is refused before
// anything is read: "ROM is read-only, so nothing was written." as a usage error (exit 2).
void RefuseReadOnlyRom(const std::string& path);
// Says "Error reading file." with the path and the reason on the lines below; returns
// the failure exit code.
int FailLoad(CliIo& io, const std::string& path, const std::string& reason);
// Before the first write of a command that writes the ROM: a backup in the user's data
// folder ($XDG_DATA_HOME, else ~/.local/share), without which nothing is written;
// --no-backup writes without one.
void UseBackups(Workspace& workspace, const CommandLine& line);
// Closes the ROM and tells whether every write since the load reached the file.
bool CloseRomChecked(Workspace& workspace, CliFeedback& feedback);
// A change the door refused or took back (the user was told why): closes the ROM and
// returns the failure exit code.
int FailUnwritten(Workspace& workspace, CliFeedback& feedback);

// A whole decimal number in [min, max]; anything else is a usage error naming `what`.
std::int64_t ParseWholeNumber(std::string_view text, std::int64_t min, std::int64_t max,
                              std::string_view what);

// An output file named on the command line: "-" is standard output.
OutputTarget OutputOperand(const std::string& operand, CliIo& io);

// The operand `i`, which names a ROM: "-" is refused as a usage error, as a ROM is read
// more than once and can't come from standard input.
const std::string& RomOperand(const CommandLine& line, std::size_t i);

// "KEY=TEXT" split at the first "="; a usage error without one.
std::pair<std::string, std::string> SplitAssignment(std::string_view operand);

}  // namespace tobrel::cli
