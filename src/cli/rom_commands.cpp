// info, quiz and demo-rom: commands on an image as a whole.
#include <cstdint>
#include <ostream>

#include <nlohmann/json.hpp>

#include "core/demo/demo_rom.h"
#include "core/files/shown_path.h"
#include "core/session/edit_steps.h"
#include "core/session/possession.h"
#include "core/session/rom_information.h"
#include "core/session/rom_session.h"
#include "cli/commands.h"

namespace tobrel::cli {
// Describes a ROM image, applies the answer to the possession quiz, or writes a demo ROM. Info
// needs only a RomImage opened for reading and formats one description as text or JSON; quiz opens
// a whole Workspace for writing and edits through it; the demo command reads no ROM at all.
int InfoCommand(const CommandLine& line, CliIo& io) {
  // Only reads: a read-only image can be described too.
  const std::string& path = RomOperand(line, 0);
  RomImage rom;
  if (!OpenRomImage(rom, path, RomAccess::Read)) return FailLoad(io, path, rom.stream.ErrorText());
  std::string error;
  std::optional<RomInformation> info = DescribeRom(rom, error);
  if (!info) return Fail(io, ShownPath(path) + ": " + error);
  if (line.json) {
    nlohmann::ordered_json document;
    // ordered_json keeps insertion order, so these keys come out in the same order as the lines of
    // the text form.
    for (const auto& [key, value] : RomInformationLines(*info)) document[key] = value;
    document["size"] = info->size;
    document["possessed"] = info->possessed;
    nlohmann::ordered_json moved = nlohmann::ordered_json::array();
    for (const MovedTable& table : MovedTables(info->locations)) {
      nlohmann::ordered_json entry;
      entry["table"] = table.table;
      // An entry without an offset leaves the key out instead of writing null, so a reader of the
      // JSON must test for it.
      if (table.offset) entry["offset"] = *table.offset;
      moved.push_back(std::move(entry));
    }
    document["moved"] = std::move(moved);
    // With `replace`, bytes that are not valid UTF-8 become replacement characters; the default
    // handler would throw.
    io.out << document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    return kExitOk;
  }
  for (const auto& [key, value] : RomInformationLines(*info)) io.out << key << ": " << value << '\n';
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
  // The outcome is printed only after a successful close, so a failed one is never announced as
  // done.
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
