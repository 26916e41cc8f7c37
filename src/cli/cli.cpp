#include "cli/cli.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstddef>
#include <iterator>
#include <ostream>
#include <string_view>

#include "cli/commands.h"
#include "core/session/record_setters.h"

namespace tobrel::cli {
namespace {

using CommandFunction = int (*)(const CommandLine&, CliIo&);

constexpr std::size_t kAny = static_cast<std::size_t>(-1);

struct CommandEntry {
  const char* name;
  const char* operands;
  const char* summary;
  std::size_t minOperands;
  std::size_t maxOperands;
  bool takesOrder;
  bool takesOutput;
  CommandFunction run;
  bool takesJson = false;
  // A switch of the command ("--fix"), its help and the field it sets; none when null.
  const char* flag = nullptr;
  const char* flagHelp = nullptr;
  bool CommandLine::*flagField = nullptr;
};

const CommandEntry kCommands[] = {
    {"info", "ROM",
     "Print the image's kind, whether it has a copier header, its size in bytes and whether it "
     "is possessed",
     1, 1, false, false, InfoCommand},
    {"dump", "enemies|items ROM OUT", "Write the enemy or item text report to OUT", 3, 3, true,
     false, DumpCommand},
    {"find", "enemies|items ROM TEXT", "List the enemies or items whose names contain TEXT", 3, 3,
     true, false, FindCommand},
    {"show", "enemy|item ROM INDEX, or psi|teleports|misc ROM",
     "Print a record's fields as its editor shows them", 2, 3, false, false, ShowCommand},
    {"set",
     "enemy|item ROM INDEX KEY=TEXT..., psi ROM N=TEXT..., teleport|phone|ailment|battlemenu "
     "ROM N KEY=TEXT...",
     "Change fields and apply them as the editor's Apply Changes does", 3, kAny, false, false,
     SetCommand},
    {"make-ips", "EDITED UNEDITED PATCH",
     "Write the differences of EDITED from UNEDITED as an IPS patch", 3, 3, false, false,
     MakeIpsCommand},
    {"diff", "EDITED UNEDITED",
     "Print what differs in EDITED from UNEDITED, by record and field; exit status 0 when "
     "equal, 1 when different, 2 on trouble",
     2, 2, false, false, DiffCommand, true},
    {"export", "TABLE ROM OUT.csv",
     "Write a table to a spreadsheet file (CSV); TABLE is enemies, items, psi, teleports, phone, "
     "ailments or battlemenu",
     3, 3, false, false, ExportCommand},
    {"import", "TABLE ROM IN.csv",
     "Set a table's records from a spreadsheet file (CSV) as the editor's Apply Changes does",
     3, 3, false, false, ImportCommand, false, "--dry-run",
     "Write nothing; print the change report of what the import would change", &CommandLine::dryRun},
    {"apply-ips", "ROM PATCH", "Apply an IPS patch to ROM, in place or to --output", 2, 2, false,
     true, ApplyIpsCommand},
    {"make-bps", "EDITED UNEDITED PATCH",
     "Write the differences of EDITED from UNEDITED as a BPS patch", 3, 3, false, false,
     MakeBpsCommand},
    {"apply-bps", "ROM PATCH", "Apply a BPS patch to ROM, in place or to --output", 2, 2, false,
     true, ApplyBpsCommand},
    {"sprite", "ROM NUMBER OUT.png",
     "Write the 64 x 80 preview of overworld sprite NUMBER, or with --exact its picture", 3, 3,
     false, false, SpriteCommand, false, "--exact",
     "Write the picture at its own size as an indexed PNG (index = colour number, 0 "
     "transparent): the file to edit and give to set-sprite",
     &CommandLine::exact},
    {"set-sprite", "ROM NUMBER IN.png",
     "Replace the picture overworld sprite NUMBER shows with IN.png", 3, 3, false, false,
     SetSpriteCommand},
    {"export-sprites", "ROM FOLDER",
     "Write every picture a sprite shows into FOLDER, with a contact sheet of them all", 2, 2,
     false, false, ExportSpritesCommand},
    {"quiz", "ROM yes|no", "Answer the \"???\" quiz, which may possess or free the ROM", 2, 2,
     false, false, QuizCommand},
    {"demo-rom", "OUT", "Write a demo ROM image with invented content", 1, 1, false, false,
     DemoRomCommand, false, "--no-header", "Write the image without its 512-byte copier header",
     &CommandLine::noHeader},
    {"remove-header", "ROM OUT", "Write ROM to OUT without its 512-byte copier header", 2, 2,
     false, false, RemoveHeaderCommand},
    {"add-header", "ROM OUT", "Write ROM to OUT with a copier header of 512 zero bytes", 2, 2,
     false, false, AddHeaderCommand},
    {"checksum", "ROM", "Check the cartridge checksum; --fix writes the right one", 1, 1, false,
     false, ChecksumCommand, false, "--fix", "Write the computed checksum and its complement",
     &CommandLine::fix},
};

constexpr const char* kRecordKeys =
    "Enemy keys: name, hp, pp, experience, money, speed, offense, defense, status, level, guts,\n"
    "  iq, movement, item, itemFrequency, theFlag, palette, battleSprite, outsidePicture,\n"
    "  missRate, deathSound, type, music, action1-action4, argument1-argument4, finalAction,\n"
    "  actionOrder, maxCall, startText, deathText.\n"
    "Item keys: name, effect, cost, type, strength, extraPower, epIncrease, specialProperty,\n"
    "  descAddress, infiniteUse, permanent, chicken, ness, paula, jeff, poo.\n"
    "Teleport keys: name, x, y. Phone keys: name, pointer. Ailment and battle menu key: text.\n"
    "A text field takes what you would type into the editor; a choice takes the number it\n"
    "stands for (item: the item number; argumentN: the enemy index or item number, or none);\n"
    "a check box takes 0 or 1. INDEX is the enemy index or the item number.\n"
    "Texts show a control character as \\xHH and a backslash as \\\\; both may be typed.";

constexpr const char* kSetSpriteRules =
    "IN.png is one of:\n"
    "- an indexed PNG of the picture's size whose pixels use indexes 0-15: each index is the\n"
    "  colour number (0 transparent), whatever the palette's colours (sprite --exact writes one);\n"
    "- any other PNG of the picture's size, or of the 64 x 80 preview size with the picture in\n"
    "  the middle: each pixel fully transparent or black (colour 0), or exactly one of colours\n"
    "  1-15 of the sprite's palette.\n"
    "Anything else is refused, naming the first pixel at fault, and nothing is written (exit\n"
    "status 2). Several sprite numbers may show one picture; all of them show the new one.\n"
    "An unchanged picture writes nothing. The ROM is backed up first, as by set.";

constexpr const char* kExportSpritesNotes =
    "Each picture is FOLDER/sprite-NNN.png, NNN the lowest sprite number showing it, written\n"
    "as sprite --exact writes it; FOLDER/sprites.png shows them all with their numbers.\n"
    "FOLDER is made when missing; files already there are replaced.";

bool IsCommand(std::string_view word) {
  return std::any_of(std::begin(kCommands), std::end(kCommands),
                     [word](const CommandEntry& entry) { return word == entry.name; });
}

std::string OperandCountText(const CommandEntry& entry) {
  return std::string(entry.name) + " expects " + entry.operands;
}

}  // namespace

int RunCliCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  int code = RunCliCommand(args, out, err);
  // Output that never arrived (a full disk, a closed pipe) is no success.
  errno = 0;
  out.flush();
  if (!out) {
    int error = errno;
    err << "tobrel-cli: could not write the output: " << std::strerror(error != 0 ? error : EIO)
        << '\n';
    return code == kExitOk ? kExitFailed : code;
  }
  return code;
}

int RunCliCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  CLI::App app{"Tobrel edits EarthBound ROM images in place.", "tobrel-cli"};
  app.set_version_flag("--version", std::string("tobrel-cli ") + kVersion);
  app.require_subcommand(1, 1);

  CommandLine line;
  std::vector<std::pair<CLI::App*, const CommandEntry*>> subcommands;
  for (const CommandEntry& entry : kCommands) {
    CLI::App* sub = app.add_subcommand(entry.name, entry.summary);
    sub->add_option("operands", line.operands, entry.operands);
    if (entry.takesOrder) {
      sub->add_option("--order", line.order,
                      "List order: name, game or rom for enemies; name, type or rom for items");
    }
    if (entry.takesOutput) {
      sub->add_option("--output", line.output, "Write the patched image here, not over ROM");
    }
    if (entry.takesJson) {
      sub->add_flag("--json", line.json, "Print one JSON document instead of lines of text");
    }
    if (std::string_view(entry.name) == "set" || std::string_view(entry.name) == "quiz" ||
        std::string_view(entry.name) == "import" || std::string_view(entry.name) == "set-sprite") {
      sub->add_flag("--no-backup", line.noBackup,
                    "Write the ROM without first copying it to the backup folder");
    }
    if (entry.flag != nullptr) sub->add_flag(entry.flag, line.*entry.flagField, entry.flagHelp);
    if (std::string_view(entry.name) == "show" || std::string_view(entry.name) == "set") {
      sub->footer(kRecordKeys);
    }
    if (std::string_view(entry.name) == "set-sprite") sub->footer(kSetSpriteRules);
    if (std::string_view(entry.name) == "export-sprites") sub->footer(kExportSpritesNotes);
    subcommands.emplace_back(sub, &entry);
  }

  // Everything after "--" is an operand, even when it looks like an option ("-5",
  // "--x"); taken aside here because the parser keeps "--" only while a command still
  // lacks required operands.
  auto mark = std::find(args.begin(), args.end(), "--");
  std::vector<std::string> trailing(mark == args.end() ? mark : mark + 1, args.end());
  try {
    std::vector<std::string> reversed(std::make_reverse_iterator(mark), args.rend());
    app.parse(reversed);
  } catch (const CLI::ParseError& error) {
    if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
      return app.exit(error, out, err);
    }
    // The parser says only "A subcommand is required" when the first word names no
    // command; say which word it was.
    std::string message = error.what();
    if (!args.empty() && args.front() != "--" && !IsCommand(args.front())) {
      bool option = args.front().rfind('-', 0) == 0;
      message =
          std::string(option ? "unknown option" : "unknown command") + " \"" + args.front() + "\"";
    }
    err << "tobrel-cli: " << message << "\n"
        << "tobrel-cli: run \"tobrel-cli --help\" for the commands\n";
    return kExitUsage;
  }

  line.operands.insert(line.operands.end(), trailing.begin(), trailing.end());
  CliIo io{out, err};
  for (auto [sub, entry] : subcommands) {
    if (!sub->parsed()) continue;
    try {
      if (line.operands.size() < entry->minOperands || line.operands.size() > entry->maxOperands) {
        throw UsageError(OperandCountText(*entry));
      }
      return entry->run(line, io);
    } catch (const UsageError& error) {
      err << "tobrel-cli: " << error.what() << '\n';
      return kExitUsage;
    } catch (const FieldValueError& error) {
      err << "tobrel-cli: " << error.what() << '\n';
      return kExitUsage;
    } catch (const std::exception& error) {
      err << "tobrel-cli: " << error.what() << '\n';
      return kExitFailed;
    }
  }
  return kExitUsage;
}

}  // namespace tobrel::cli
