// info, quiz and demo-rom: commands on an image as a whole.
#include <cstdint>
#include <ostream>

#include "core/session/demo_rom.h"
#include "core/session/edit_steps.h"
#include "core/session/possession.h"
#include "core/session/rom_session.h"
#include "cli/commands.h"

namespace tobrel::cli {
namespace {

const char* KindName(RomKind kind) {
  switch (kind) {
    case RomKind::EarthBound:
      return "EarthBound";
    case RomKind::Mother2:
      return "Mother 2";
    default:
      return "Unrecognized";
  }
}

}  // namespace

int InfoCommand(const CommandLine& line, CliIo& io) {
  // Only reads: a read-only image can be described too.
  const std::string& path = RomOperand(line, 0);
  RomImage rom;
  if (!OpenRomImage(rom, path, RomAccess::Read)) return FailLoad(io, path, rom.stream.ErrorText());
  // The whole length, not RomSize's 32-bit one: a file of 4 GiB or more is no image,
  // but its size must not be printed wrong.
  std::uint64_t size = rom.stream.SeekEnd();
  bool possessed = HasPossessionMark(rom);
  io.out << "kind: " << KindName(rom.kind) << '\n'
         // A file too small to hold a copier header has none, whatever else it is.
         << "header: " << (rom.cartridgeStart == 0 || size < kCopierHeaderSize ? "none" : "512 bytes") << '\n'
         << "size: " << size << '\n'
         << "possessed: " << (possessed ? "yes" : "no") << '\n';
  return kExitOk;
}

int QuizCommand(const CommandLine& line, CliIo& io) {
  const std::string& answer = line.operands[1];
  if (answer != "yes" && answer != "no") throw UsageError("the answer must be yes or no");

  Workspace workspace;
  UseBackups(workspace, line);
  CliFeedback feedback(io.err);
  if (!OpenRom(workspace, line.operands[0], feedback, RomUse::Write)) return kExitFailed;
  RomImage& rom = workspace.rom;
  if (!QuizApplies(IdentifyRom(rom.stream))) {
    CloseRom(workspace, feedback);
    return Fail(io, "no quiz for an unrecognised ROM image; nothing was changed");
  }
  QuizOutcome outcome = QuizOutcomeFor(HasPossessionMark(rom), answer == "yes");
  if (!CarryOutQuizEdit(workspace, outcome, feedback)) return FailUnwritten(workspace, feedback);
  if (!CloseRomChecked(workspace, feedback)) return kExitFailed;
  io.out << outcome.title << '\n' << outcome.text << '\n';
  return kExitOk;
}

int DemoRomCommand(const CommandLine& line, CliIo& io) {
  std::string error = WriteDemoRom(OutputOperand(line.operands[0], io), OutputGuard{},
                                   line.noHeader ? DemoRomForm::Headerless : DemoRomForm::Headered);
  if (!error.empty()) return Fail(io, error);
  return kExitOk;
}

}  // namespace tobrel::cli
