// info and quiz: commands on the image as a whole.
#include <ostream>

#include "app/possession.h"
#include "app/rom_session.h"
#include "cli/commands.h"

namespace tobrel::cli {
namespace {

const char* KindText(RomKind kind) {
  switch (kind) {
    case RomKind::Unrecognized: return " - Unrecognized ROM - ";
    case RomKind::EarthBound: return " - EarthBound ROM - ";
    case RomKind::Mother2: return " - Mother 2 ROM - ";
    case RomKind::NoRom: break;
  }
  return " - No ROM loaded - ";
}

}  // namespace

int InfoCommand(const CommandLine& line, CliIo& io) {
  Workspace workspace;
  CliFeedback feedback(io.err);
  if (!OpenRom(workspace, line.operands[0], feedback, io)) return kExitFailed;
  io.out << "Tobrel!" << KindText(workspace.rom.kind) << workspace.rom.size << " bytes";
  if (HasPossessionMark(workspace.rom.stream)) io.out << " - Possessed!";
  io.out << '\n';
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

}  // namespace tobrel::cli
