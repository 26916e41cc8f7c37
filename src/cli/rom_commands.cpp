// info, quiz and demo-rom: commands on an image as a whole.
#include <ostream>

#include "app/demo_rom.h"
#include "app/possession.h"
#include "app/rom_session.h"
#include "app/status_line.h"
#include "cli/commands.h"

namespace tobrel::cli {

int InfoCommand(const CommandLine& line, CliIo& io) {
  Workspace workspace;
  CliFeedback feedback(io.err);
  if (!OpenRom(workspace, line.operands[0], feedback, io)) return kExitFailed;
  io.out << StatusLineFor(TreeNode::Root, workspace.rom) << '\n';
  CloseRom(workspace, feedback);
  return kExitOk;
}

int QuizCommand(const CommandLine& line, CliIo& io) {
  const std::string& answer = line.operands[1];
  if (answer != "yes" && answer != "no") throw UsageError("the answer must be yes or no");

  Workspace workspace;
  CliFeedback feedback(io.err);
  if (!OpenRom(workspace, line.operands[0], feedback, io)) return kExitFailed;
  RomStream& stream = workspace.rom.stream;
  if (!QuizApplies(IdentifyRom(stream))) {
    CloseRom(workspace, feedback);
    return Fail(io, "no quiz for an unrecognised ROM image; nothing was changed");
  }
  QuizOutcome outcome = QuizOutcomeFor(HasPossessionMark(stream), answer == "yes");
  CarryOutQuizOutcome(stream, outcome, feedback);
  bool written = CloseRomChecked(workspace, feedback);
  io.out << outcome.title << '\n' << outcome.text << '\n';
  return written ? kExitOk : kExitFailed;
}

int DemoRomCommand(const CommandLine& line, CliIo& io) {
  std::string error = WriteDemoRom(line.operands[0]);
  if (!error.empty()) return Fail(io, error);
  return kExitOk;
}

}  // namespace tobrel::cli
