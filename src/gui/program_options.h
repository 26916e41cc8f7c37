#pragma once

#include <QString>
#include <QStringList>

namespace tobrel::gui {

// What the command line asks of the program. Read before the application object is
// made, so --help, --version and a usage error need no display.
struct ProgramOptions {
  enum class Action { Run, ShowHelp, ShowVersion, UsageError };
  Action action = Action::Run;
  // The ROM to load at start-up, made absolute; empty for none.
  QString rom;
  // What to print for ShowHelp and ShowVersion (standard output) and UsageError
  // (standard error).
  QString text;
};

// Exit code of a usage error.
inline constexpr int kUsageErrorExitCode = 2;

// `arguments` as main() gets them, the program's path first. Qt's own options
// (-platform, -style, ...) are let through for the application object.
ProgramOptions ParseProgramOptions(const QStringList& arguments);

}  // namespace tobrel::gui
