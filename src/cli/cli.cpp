/*
 * Turns a list of arguments into one call of a command function, and that call's outcome into an
 * exit status. A table describes the commands, and the help, the parser setup and the operand
 * checks are all driven from it, so a new command is mainly a new table entry. RunCli wraps the
 * error stream in a watcher and calls RunCliCommand, which parses into one shared CommandLine,
 * checks the operands, runs the matching entry and translates exceptions to codes. Back in RunCli,
 * unflushed output is checked and a failure code may still change according to what passed through
 * the watcher.
 */
#include "cli/cli.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstddef>
#include <iterator>
#include <memory>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>

#include "cli/commands.h"
#include "cli/help_format.h"
#include "core/files/output_file.h"
#include "core/rows/record_setters.h"
#include "core/version.h"

namespace tobrel::cli {
namespace {

using CommandFunction = int (*)(const CommandLine&, CliIo&);

// The largest size_t: no operand list can be longer, so an entry with this as its maxOperands
// never fails the upper half of the count check.
constexpr std::size_t kAny = static_cast<std::size_t>(-1);

// One line of the command table: what the command takes and does. Its options follow
// from the entry, never from its name.
struct CommandEntry {
  // Compared whole and case-sensitively with the words of the command line, and shown as is in the
  // help.
  const char* name;
  // More than help text: RefuseRomFromStandardInput splits it at ", " and at spaces and looks for
  // the words ROM, EDITED and UNEDITED, so the spelling and the single spaces decide which
  // operands may be "-".
  const char* operands;
  const char* summary;
  // Both bounds are inclusive and span all forms of the command: show has 2 to 3 because "psi ROM"
  // is two operands and "enemy ROM INDEX" is three.
  std::size_t minOperands;
  std::size_t maxOperands;
  // Called only after the operand count is within the bounds, so the function may index operands
  // below minOperands without checking. It returns the exit status or throws.
  CommandFunction run;
  bool takesOrder = false;
  bool takesOutput = false;
  bool takesJson = false;
  // --title, --author and --description of an EBP patch.
  bool takesEbpMetadata = false;
  // The command works on one frame of a sprite group: it takes --frame.
  bool takesFrame = false;
  // The command may change the ROM itself, through its door: it takes --no-backup.
  bool writesRom = false;
  // A switch of the command ("--fix"), its help and the field it sets; none when null.
  const char* flag = nullptr;
  const char* flagHelp = nullptr;
  // A pointer to a bool member of CommandLine. It must be set wherever flag is, because the parser
  // setup tests only flag before it uses this one.
  bool CommandLine::*flagField = nullptr;
  // Printed after the command's help.
  const char* footer = nullptr;
  // The exit status follows cmp: 0 and 1 are answers, 2 is trouble, output that can't be
  // written included.
  bool answersLikeCmp = false;
};

// The program's name, description and its own two options: the parser and the help
// printed without it say the same.
constexpr const char* kProgramName = "tobrel-cli";
constexpr const char* kProgramDescription = "Tobrel edits EarthBound ROM images in place.";
// Both spellings in the parser's comma-separated form. RunCliCommand also compares the first
// argument with "--help" and "-h" as literals, so a change here has to be repeated there.
constexpr const char* kHelpOption = "-h,--help";
constexpr const char* kHelpOptionHelp = "Print this help message and exit";
// Compared whole with the first argument, so it has to stay a single spelling, not a
// comma-separated pair like the help option.
constexpr const char* kVersionOption = "--version";
constexpr const char* kVersionOptionHelp = "Display program version information and exit";

// Within 80 columns; a line that starts a paragraph starts at the margin, and the lines
// that go on with it are indented (the man page joins them).
constexpr const char* kGeneralNotes =
    "A file name \"-\" as an output (dump, export, sprite, make-ips, make-bps,\n"
    "--output of apply-ips and apply-bps, remove-header, add-header, demo-rom)\n"
    "means standard output, and as the CSV file of import standard input; a ROM\n"
    "can't be \"-\".\n"
    "Exit status: 0 done; 1 the job failed (nothing was written then); 2 a usage\n"
    "error. diff, conflicts and checksum answer as cmp does: 0 equal, no\n"
    "conflicts or valid; 1 different, conflicts or invalid; 2 trouble (an input\n"
    "that can't be read, output that can't be written, no checksum to compute).";

constexpr const char* kRecordKeys =
    "Enemy keys: name, hp, pp, experience, money, speed, offense, defense, status,\n"
    "  level, guts, iq, movement, item, itemFrequency, theFlag, palette,\n"
    "  battleSprite, outsidePicture, missRate, deathSound, type, music,\n"
    "  action1-action4, argument1-argument4, finalAction, actionOrder, maxCall,\n"
    "  startText, deathText, luck, finalArgument, gender, runFlag,\n"
    "  fireVulnerability, freezeVulnerability, flashVulnerability,\n"
    "  paralysisVulnerability, hypnosisVulnerability, row, mirrorSuccess.\n"
    "Item keys: name, effect, cost, type, strength, extraPower, epIncrease,\n"
    "  specialProperty, descAddress, infiniteUse, permanent, chicken, ness, paula,\n"
    "  jeff, poo.\n"
    "Store keys: item1-item7, each an item number (0 to 253), 0 for an empty\n"
    "  slot. N is the store number (0 to 65).\n"
    "Teleport keys: name, x, y. Phone keys: name, pointer. Ailment and battle menu\n"
    "  key: text.\n"
    "A text field takes what you would type into the editor; a choice takes the\n"
    "  number it stands for (item: the item number; argumentN: the enemy index or\n"
    "  item number, or none); a check box takes 0 or 1. INDEX is the enemy index\n"
    "  or the item number (0 to 253).\n"
    "Texts show a control character as \\xHH and a backslash as \\\\; both may be\n"
    "  typed.";

constexpr const char* kSpriteNotes =
    "Sprite NUMBER (0-463) is the game's sprite group NUMBER, read through its\n"
    "  group pointer table (where the game's code says it is). A group has a\n"
    "  size, one of the 8 palettes at $30000 and a list of frames; the preview\n"
    "  shows frame 4 (facing down), or frame 0 in a group of fewer than five.\n"
    "  A frame the group draws mirrored is written as the game shows it.\n"
    "A group or frame outside the image has no picture: the preview is a\n"
    "  crossed-out box marked \"no picture\".";

constexpr const char* kSetSpriteRules =
    "Frame F (default: the one the preview shows) of the sprite's group is\n"
    "  replaced: exactly its width x height x 32 bytes. IN.png is a PNG of the\n"
    "  frame's size, or of the 64 x 80 preview size with the picture in the\n"
    "  middle, read by its colours: each pixel fully transparent or black (colour\n"
    "  0), or exactly one of colours 1-15 of the group's palette in the ROM,\n"
    "  whatever the order of an indexed PNG's palette (sprite --exact writes one).\n"
    "An indexed PNG of the frame's size whose colours are not all the palette's\n"
    "  but whose pixels use indexes 0-15 is read by index: each index is the\n"
    "  colour number (0 transparent). Other colours, or a partly transparent\n"
    "  pixel, are refused, naming them, and nothing is written (exit status 2), as\n"
    "  for a sprite without picture.\n"
    "Groups may share a frame; all of them show the new one, and the message\n"
    "  names them. A frame drawn mirrored takes the picture mirrored back, so the\n"
    "  game shows what was drawn. An unchanged picture writes nothing. The ROM is\n"
    "  backed up first, as by set.";

// The footer of both apply and make-ebp, so it has to read correctly for applying as well as for
// making a patch.
constexpr const char* kEbpNotes =
    "An EBP patch is an IPS patch made for the image without copier header,\n"
    "  followed by a JSON object with the hack's title, author and description.\n"
    "  Applied to a ROM with a copier header, its records land after the header,\n"
    "  which is kept. Before it is applied its title, author and description are\n"
    "  printed on standard error, with a note when the ROM is not the clean image.\n"
    "  apply-ips takes EBP patches too.";

constexpr const char* kInfoNotes =
    "EarthBound is recognised by a cartridge title that starts with \"EARTH BOUND\",\n"
    "  Mother 2 by \"MOTHER-2\". The clean US image has no copier header and is\n"
    "  3145728 bytes; images of a 32 KiB multiple plus 512 bytes carry one. Images\n"
    "  expanded to 4 or 6 MiB (ExHiROM, header at cartridge $40FFC0) work too.\n"
    "The hashes are of the cartridge data without copier header; dump says whether\n"
    "  they are the clean image's, a known alternate dump's or neither (an edited\n"
    "  ROM is not a clean image).";

constexpr const char* kExportSpritesNotes =
    "Each previewed frame is FOLDER/sprite-NNN.png, NNN the lowest sprite number\n"
    "showing it, written as sprite --exact writes it; FOLDER/group-NNN.png holds\n"
    "all frames of group NNN side by side in pointer order, each as drawn, indexed\n"
    "with the group's palette (colour 0 transparent); FOLDER/sprites.png shows the\n"
    "previews with their numbers. Groups without picture are left out. FOLDER is\n"
    "made when missing; files already there are replaced.";

// The order here is the order in the help, whichever of the two ways it is printed. Designated
// initializers must follow the order of the members in CommandEntry, and a member left out keeps
// its default: without takesJson, for instance, the parser never learns --json for that command.
const CommandEntry kCommands[] = {
    {.name = "info",
     .operands = "ROM",
     .summary = "Print the image's kind, whether it has a copier header, its size in bytes, whether it is "
                "possessed, its title, memory map, CRC32, MD5 and SHA-1, and whether it is the clean image",
     .minOperands = 1,
     .maxOperands = 1,
     .run = InfoCommand,
     .takesJson = true,
     .footer = kInfoNotes},
    {.name = "dump",
     .operands = "enemies|items|stores ROM OUT",
     .summary = "Write the enemy or item text report, or what each store sells, to OUT",
     .minOperands = 3,
     .maxOperands = 3,
     .run = DumpCommand,
     .takesOrder = true},
    {.name = "find",
     .operands = "enemies|items ROM TEXT",
     .summary = "List the enemies or items whose names contain TEXT",
     .minOperands = 3,
     .maxOperands = 3,
     .run = FindCommand,
     .takesOrder = true},
    {.name = "show",
     .operands = "enemy|item ROM INDEX, store ROM N, or psi|teleports|misc ROM",
     .summary = "Print a record's fields as its editor shows them",
     .minOperands = 2,
     .maxOperands = 3,
     .run = ShowCommand,
     .footer = kRecordKeys},
    {.name = "set",
     .operands = "enemy|item ROM INDEX KEY=TEXT..., store ROM N KEY=TEXT..., psi ROM N=TEXT..., "
                 "teleport|phone|ailment|battlemenu ROM N KEY=TEXT...",
     .summary = "Change fields and apply them as the editor's Apply Changes does",
     .minOperands = 3,
     .maxOperands = kAny,
     .run = SetCommand,
     .writesRom = true,
     .footer = kRecordKeys},
    {.name = "make-ips",
     .operands = "EDITED UNEDITED PATCH",
     .summary = "Write the differences of EDITED from UNEDITED as an IPS patch",
     .minOperands = 3,
     .maxOperands = 3,
     .run = MakeIpsCommand},
    {.name = "diff",
     .operands = "EDITED UNEDITED",
     .summary = "Print what differs in EDITED from UNEDITED, or what a patch given as UNEDITED changes, by "
                "record and field; exit status 0 when equal, 1 when different, 2 on trouble",
     .minOperands = 2,
     .maxOperands = 2,
     .run = DiffCommand,
     .takesJson = true,
     .answersLikeCmp = true},
    {.name = "conflicts",
     .operands = "ROM PATCH PATCH...",
     .summary = "Print the fields and bytes that more than one of the patches changes in ROM, with what each "
                "sets; exit status 0 when none, 1 when some, 2 on trouble",
     .minOperands = 3,
     .maxOperands = kAny,
     .run = ConflictsCommand,
     .takesJson = true,
     .answersLikeCmp = true},
    {.name = "export",
     .operands = "enemies|items|stores ROM OUT.csv, or psi|teleports|phone|ailments|battlemenu ROM OUT.csv",
     .summary = "Write a table to a spreadsheet file (CSV)",
     .minOperands = 3,
     .maxOperands = 3,
     .run = ExportCommand},
    {.name = "import",
     .operands = "enemies|items|stores ROM IN.csv, or psi|teleports|phone|ailments|battlemenu ROM IN.csv",
     .summary = "Set a table's records from a spreadsheet file (CSV) as the editor's Apply Changes does",
     .minOperands = 3,
     .maxOperands = 3,
     .run = ImportCommand,
     .writesRom = true,
     .flag = "--dry-run",
     .flagHelp = "Write nothing; print the change report of what the import would change",
     .flagField = &CommandLine::dryRun},
    {.name = "apply-ips",
     .operands = "ROM PATCH",
     .summary = "Apply an IPS or EBP patch to ROM, in place or to --output",
     .minOperands = 2,
     .maxOperands = 2,
     .run = ApplyIpsCommand,
     .takesOutput = true,
     .writesRom = true},
    {.name = "apply",
     .operands = "ROM PATCH",
     .summary = "Apply an IPS, EBP or BPS patch (told apart by its content) to ROM, in place or to --output",
     .minOperands = 2,
     .maxOperands = 2,
     .run = ApplyAnyPatchCommand,
     .takesOutput = true,
     .writesRom = true,
     .footer = kEbpNotes},
    {.name = "make-ebp",
     .operands = "EDITED UNEDITED PATCH",
     .summary = "Write the differences of EDITED from UNEDITED, both without copier header, as an EBP patch",
     .minOperands = 3,
     .maxOperands = 3,
     .run = MakeEbpCommand,
     .takesEbpMetadata = true,
     .footer = kEbpNotes},
    {.name = "patch-info",
     .operands = "PATCH",
     .summary = "Print what an IPS, EBP or BPS patch is and holds, without a ROM",
     .minOperands = 1,
     .maxOperands = 1,
     .run = PatchInfoCommand,
     .takesJson = true},
    {.name = "make-bps",
     .operands = "EDITED UNEDITED PATCH",
     .summary = "Write the differences of EDITED from UNEDITED as a BPS patch",
     .minOperands = 3,
     .maxOperands = 3,
     .run = MakeBpsCommand},
    {.name = "apply-bps",
     .operands = "ROM PATCH",
     .summary = "Apply a BPS patch to ROM, in place or to --output",
     .minOperands = 2,
     .maxOperands = 2,
     .run = ApplyBpsCommand,
     .takesOutput = true,
     .writesRom = true},
    {.name = "sprite",
     .operands = "ROM NUMBER OUT.png",
     .summary = "Write the 64 x 80 preview of overworld sprite NUMBER, or with --exact a frame of its group at "
                "its own size",
     .minOperands = 3,
     .maxOperands = 3,
     .run = SpriteCommand,
     .takesFrame = true,
     .flag = "--exact",
     .flagHelp = "Write the picture at its own size as an indexed PNG (index = colour number, 0 transparent): "
                 "the file to edit and give to set-sprite",
     .flagField = &CommandLine::exact,
     .footer = kSpriteNotes},
    {.name = "set-sprite",
     .operands = "ROM NUMBER IN.png",
     .summary = "Replace a frame of overworld sprite NUMBER's group (the one its preview shows) with IN.png",
     .minOperands = 3,
     .maxOperands = 3,
     .run = SetSpriteCommand,
     .takesFrame = true,
     .writesRom = true,
     .footer = kSetSpriteRules},
    {.name = "export-sprites",
     .operands = "ROM FOLDER",
     .summary = "Write every sprite's picture and every group's frames into FOLDER, with a contact sheet",
     .minOperands = 2,
     .maxOperands = 2,
     .run = ExportSpritesCommand,
     .footer = kExportSpritesNotes},
    {.name = "quiz",
     .operands = "ROM yes|no",
     .summary = "Answer the \"???\" quiz, which may possess or free the ROM",
     .minOperands = 2,
     .maxOperands = 2,
     .run = QuizCommand,
     .writesRom = true},
    {.name = "demo-rom",
     .operands = "OUT",
     .summary = "Write a demo ROM image with invented content",
     .minOperands = 1,
     .maxOperands = 1,
     .run = DemoRomCommand,
     .flag = "--no-header",
     .flagHelp = "Write the image without its 512-byte copier header",
     .flagField = &CommandLine::noHeader},
    {.name = "remove-header",
     .operands = "ROM OUT",
     .summary = "Write ROM to OUT without its 512-byte copier header",
     .minOperands = 2,
     .maxOperands = 2,
     .run = RemoveHeaderCommand},
    {.name = "add-header",
     .operands = "ROM OUT",
     .summary = "Write ROM to OUT with a copier header of 512 zero bytes",
     .minOperands = 2,
     .maxOperands = 2,
     .run = AddHeaderCommand},
    {.name = "checksum",
     .operands = "ROM",
     .summary = "Check the cartridge checksum; --fix writes the right one",
     .minOperands = 1,
     .maxOperands = 1,
     .run = ChecksumCommand,
     .writesRom = true,
     .flag = "--fix",
     .flagHelp = "Write the computed checksum and its complement",
     .flagField = &CommandLine::fix,
     .answersLikeCmp = true},
    {.name = "backups",
     .operands = "ROM",
     .summary = "Print the ROM's backup folder, then each of its backups, oldest first",
     .minOperands = 1,
     .maxOperands = 1,
     .run = BackupsCommand},
};

// The option of every command that changes the ROM; its usage names it last.
constexpr const char* kNoBackupOption = "--no-backup";

// Serves only the wording of the error message in RunCliCommand; the parser finds the command by
// itself.
bool IsCommand(std::string_view word) {
  return std::any_of(std::begin(kCommands), std::end(kCommands),
                     [word](const CommandEntry& entry) { return word == entry.name; });
}

// "-" means standard input or output, but a ROM is read more than once and replaced in
// place: an operand that names a ROM can't be "-". Which do, the entry's operand words
// say (its first form; the others put the ROM in the same place).
void RefuseRomFromStandardInput(const CommandEntry& entry, const std::vector<std::string>& operands) {
  // Cuts the text down to its first form. For show, the first cut leaves "enemy|item ROM INDEX,
  // store ROM N" and the second "enemy|item ROM INDEX". When a separator is absent, find gives
  // npos and substr keeps the whole text, so an entry with a single form passes unchanged.
  std::string_view form = entry.operands;
  form = form.substr(0, form.find(", or "));
  form = form.substr(0, form.find(", "));
  std::size_t i = 0;
  // Walks words and operands in step until either runs out. In "export enemies - out.csv" the
  // second operand meets the word ROM and is refused; in "import enemies game.sfc -" the "-" meets
  // IN.csv and passes. Operands beyond the last word, such as a fourth patch of conflicts, are not
  // looked at.
  while (!form.empty() && i < operands.size()) {
    const std::size_t space = form.find(' ');
    const std::string_view word = form.substr(0, space);
    // The last word has no space after it. Without this case npos + 1 would wrap to 0, the form
    // would keep its last word, and that word would be matched against the following operands too.
    form = space == std::string_view::npos ? std::string_view() : form.substr(space + 1);
    if (operands[i] == "-" && (word == "ROM" || word == "EDITED" || word == "UNEDITED")) {
      throw UsageError("a ROM can't be read from standard input");
    }
    ++i;
  }
}

// For quiz this gives "quiz expects ROM yes|no". The same text serves for too few and too many
// operands.
std::string OperandCountText(const CommandEntry& entry) {
  return std::string(entry.name) + " expects " + entry.operands;
}

// The program's help made from the command table alone, as the parser would print it:
// setting up the parser for every command would add a fifth to the start.
std::string ProgramHelpFromTable() {
  std::vector<HelpRow> commands;
  for (const CommandEntry& entry : kCommands) commands.push_back({entry.name, entry.summary});
  return ProgramHelp(kProgramName, kProgramDescription,
                     {{kHelpOption, kHelpOptionHelp}, {kVersionOption, kVersionOptionHelp}},
                     commands, kGeneralNotes);
}

}  // namespace

// Declared ahead because RunCli calls it before its definition. It stands outside the unnamed
// namespaces, as the definition does; a declaration inside one would name a different function.
int RunCliCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

namespace {

// Output that never arrived (a full disk, a closed pipe) is no success: false, said so.
bool OutputArrived(std::ostream& out, std::ostream& err) {
  // Cleared so that a value found after the flush comes from the flush and not from some earlier
  // call.
  errno = 0;
  out.flush();
  // The test covers any failure the stream has recorded, so a write that failed long before is
  // caught even when the flush itself has nothing left to do.
  if (out) return true;
  // Saved before anything is written to err, since that write may itself change errno.
  int error = errno;
  // errno is still 0 when the stream had failed earlier or the flush set no error. EIO then stands
  // in, because the text for 0 would describe a success.
  err << "tobrel-cli: could not write the output: " << std::strerror(error != 0 ? error : EIO) << '\n';
  return false;
}

}  // namespace

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // An empty stream: a command that reads standard input meets the end of file at once.
  std::istringstream nothing;
  return RunCli(args, nothing, out, err);
}

namespace {

// Passes everything written to it on to `target`, watching for a refusal to replace a
// file another Tobrel has open: that failure is the caller's to resolve, as a usage
// error is, and exits with its code whichever command met it.
class RefusalWatch final : public std::streambuf {
 public:
  // The target is borrowed, not owned: it has to outlive this object, and the stream it came from
  // keeps using it.
  explicit RefusalWatch(std::streambuf* target) : m_target(target) {}
  bool SawOpenElsewhere() const { return m_seen; }

 protected:
  // No put area is ever set, so a character written singly always arrives here and a block arrives
  // in xsputn. Nothing is held back, which keeps the text in order with whatever else is written
  // to the target.
  int_type overflow(int_type c) override {
    // An end-of-file argument carries no character to write. The answer must differ from eof,
    // which would tell the stream that the write had failed.
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    Watch(&ch, 1);
    return m_target->sputc(ch);
  }
  // The whole block is searched even if the target takes only part of it. The target's own count
  // is returned, so the stream still notices a short write.
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    Watch(text, static_cast<std::size_t>(count));
    return m_target->sputn(text, count);
  }
  // Passes a flush through; the base class version would do nothing and leave the text in the
  // target's buffer.
  int sync() override { return m_target->pubsync(); }

 private:
  // Finds the ending even when it arrives in pieces, by keeping the last characters of earlier
  // writes in m_tail. If the ending had 10 characters and came as 6 and then 4, the first call
  // would leave at least those 6 in the tail and the second would complete the match. Once it has
  // been seen, the answer stays true and later text is no longer searched.
  void Watch(const char* text, std::size_t count) {
    if (m_seen) return;
    const std::string_view ending = kOpenElsewhereEnding;
    m_tail.append(text, count);
    // The search comes before the trimming: a long block may hold the ending in its middle, and
    // trimming first would cut that away.
    m_seen = m_tail.find(ending) != std::string::npos;
    // Keeps at most as many characters as the ending has, enough for a match that continues in the
    // next write, so the tail doesn't grow with the output.
    if (m_tail.size() > ending.size()) m_tail.erase(0, m_tail.size() - ending.size());
  }

  std::streambuf* m_target;
  std::string m_tail;
  bool m_seen = false;
};

}  // namespace

int RunCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
  RefusalWatch watch(err.rdbuf());
  // The command gets this stream in place of err, so the watcher sees its messages whichever
  // function prints them.
  std::ostream watchedErr(&watch);
  // If RunCliCommand has already reported lost output, out is no longer good, so the check that
  // follows is skipped and the message isn't printed twice.
  int code = RunCliCommand(args, in, out, watchedErr);
  // A command has looked at its output itself; help and usage text are looked at here.
  if (out.good() && !OutputArrived(out, watchedErr)) code = code == kExitOk ? kExitFailed : code;
  watchedErr.flush();
  // Only the failure code is turned into 2. A command that succeeded although the text went by
  // keeps its 0, and other codes pass unchanged.
  if (code == kExitFailed && watch.SawOpenElsewhere()) return kExitUsage;
  return code;
}

// Answers two short calls directly; otherwise it sets up the parser, parses what stands before
// "--", appends what stands after it and runs the one command that was parsed. Exceptions from the
// parse and from the command end here: parse errors, usage errors and refused field values give 2,
// other standard exceptions 1.
int RunCliCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
  const std::string version = std::string(kProgramName) + " " + tobrel::kVersion;
  // The two calls scripts make most, answered as the parser would, without building it
  // or the exception it answers them with: a program's first exception costs more than
  // all the rest of its start.
  if (args.size() == 1 && args.front() == kVersionOption) {
    out << version << std::endl;
    return kExitOk;
  }
  // Only a help option standing alone takes this path. "set --help" has two arguments and goes to
  // the parser, which prints the help of that command.
  if (args.size() == 1 && (args.front() == "--help" || args.front() == "-h")) {
    out << ProgramHelpFromTable();
    return kExitOk;
  }

  CLI::App app{kProgramDescription, kProgramName};
  app.footer(kGeneralNotes);
  app.formatter(std::make_shared<HelpFormatter>());
  app.set_help_flag(kHelpOption, kHelpOptionHelp);
  app.set_version_flag(kVersionOption, version, kVersionOptionHelp);
  // At least one and at most one command. With none, the parse throws, which leads to the error
  // message further down.
  app.require_subcommand(1, 1);

  // Everything after "--" is an operand, even when it looks like an option ("-5",
  // "--x"); taken aside here because the parser keeps "--" only while a command still
  // lacks required operands.
  auto mark = std::find(args.begin(), args.end(), "--");

  // The parser's options are bound to the members of this one object, so it has to stay alive and
  // in place until the parse is done. All commands share it, which is fine because only one of
  // them is run.
  CommandLine line;
  // Links each parser object to its table entry, so that the entry can be found again after the
  // parse. The app owns the parser objects; the pointers are valid as long as it lives.
  std::vector<std::pair<CLI::App*, const CommandEntry*>> subcommands;
  // The search for the name covers every word before "--", not just the first: "find items
  // game.sfc apply" gives both find and apply their options. Which of them was meant is decided
  // after the parse, by parsed().
  for (const CommandEntry& entry : kCommands) {
    CLI::App* sub = app.add_subcommand(entry.name, entry.summary);
    // Only a command named on the command line can be parsed into; the others are only
    // listed by name in the help, so their options are left out (a quicker start).
    if (std::find(args.begin(), mark, entry.name) == mark) continue;
    // The usage line follows from the entry: its operands and the options added here.
    sub->formatter(std::make_shared<HelpFormatter>(entry.operands,
                                                   std::vector<std::string>{kNoBackupOption}));
    // A name without dashes makes this a positional option, and the vector collects all such
    // words. The count isn't limited here because operands after "--" are still to come; it is
    // checked once they have been added.
    sub->add_option("operands", line.operands, entry.operands);
    if (entry.takesOrder) {
      sub->add_option("--order", line.order,
                      "List order: name, game or rom for enemies; name, type or rom for items")
          ->option_text("ORDER");
    }
    // The member is an optional, so a command can tell a missing --output from an empty one:
    // apply-bps refuses the empty name but accepts the option's absence.
    if (entry.takesOutput) {
      sub->add_option("--output", line.output, "Write the patched image here, not over ROM")
          ->option_text("FILE");
    }
    if (entry.takesFrame) {
      sub->add_option("--frame", line.frame,
                      "The frame of the sprite's group (its pointer, from 0) instead of the one the preview shows")
          ->option_text("F");
    }
    if (entry.takesJson) {
      sub->add_flag("--json", line.json, "Print one JSON document instead of lines of text");
    }
    // These members are plain strings, so an option left out and one given as empty text look the
    // same to the command.
    if (entry.takesEbpMetadata) {
      sub->add_option("--title", line.title, "The hack's title")->option_text("T");
      sub->add_option("--author", line.author, "The hack's author")->option_text("A");
      sub->add_option("--description", line.description, "What the hack does")->option_text("D");
    }
    if (entry.writesRom) {
      sub->add_flag(kNoBackupOption, line.noBackup, "Change the ROM without first copying it to its backup folder");
    }
    // The member pointer selects the field in line that the switch sets: for checksum, "--fix"
    // sets line.fix, and for import, "--dry-run" sets line.dryRun.
    if (entry.flag != nullptr) sub->add_flag(entry.flag, line.*entry.flagField, entry.flagHelp);
    if (entry.footer != nullptr) sub->footer(entry.footer);
    subcommands.emplace_back(sub, &entry);
  }

  // Skips the "--" itself, unless there is none: mark is then the end, which mustn't be advanced.
  // Only the first "--" is special; a second one stays in the list as an operand.
  std::vector<std::string> trailing(mark == args.end() ? mark : mark + 1, args.end());
  try {
    // This overload of parse expects the arguments last to first. The reverse iterator made from
    // mark starts at the element before it, so {"info", "a.sfc", "--", "-b"} becomes {"a.sfc",
    // "info"}.
    std::vector<std::string> reversed(std::make_reverse_iterator(mark), args.rend());
    app.parse(reversed);
  } catch (const CLI::ParseError& error) {
    // The parser reports a request for help or version by throwing too, with the success code.
    // app.exit then prints the text to out and returns 0.
    if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
      return app.exit(error, out, err);
    }
    // The parser says only "A subcommand is required" when the first word names no
    // command; say which word it was.
    std::string message = error.what();
    // The parser's own message is kept when the first word is a known command, since the trouble
    // then lies in what follows it, and when it is "--", since nothing was parsed then.
    if (!args.empty() && args.front() != "--" && !IsCommand(args.front())) {
      // rfind with position 0 can only match at the start, so this asks whether the word begins
      // with a dash.
      bool option = args.front().rfind('-', 0) == 0;
      message =
          std::string(option ? "unknown option" : "unknown command") + " \"" + args.front() + "\"";
    }
    err << "tobrel-cli: " << message << "\n"
        << "tobrel-cli: run \"tobrel-cli --help\" for the commands\n";
    return kExitUsage;
  }

  // Added behind the parsed ones, which keeps the order of the command line: "find items game.sfc
  // -- -5" ends up as items, game.sfc, -5 and passes the count of three.
  line.operands.insert(line.operands.end(), trailing.begin(), trailing.end());
  CliIo io{out, err, in};
  // Runs the parsed command and returns from inside the loop, by a result or by a handler, so no
  // second entry is run.
  for (auto [sub, entry] : subcommands) {
    if (!sub->parsed()) continue;
    try {
      // Thrown inside the try block so that it is reported just like a usage error from the
      // command itself. "quiz game.sfc" has one operand where two are needed and ends with 2.
      if (line.operands.size() < entry->minOperands || line.operands.size() > entry->maxOperands) {
        throw UsageError(OperandCountText(*entry));
      }
      // Comes before the run, so a "-" in a ROM's place is refused before the command has opened
      // or written anything.
      RefuseRomFromStandardInput(*entry, line.operands);
      const int code = entry->run(line, io);
      if (OutputArrived(out, err)) return code;
      // For a command that answers like cmp, 1 would be read as "different" or "invalid", so lost
      // output gives 2. For the others a success becomes 1, and a code that already tells of a
      // failure is kept.
      return entry->answersLikeCmp ? kExitUsage : (code == kExitOk ? kExitFailed : code);
    } catch (const UsageError& error) {
      // This handler has to stand before the one for std::exception, from which UsageError also
      // derives; otherwise a usage error would end with 1 instead of 2.
      err << "tobrel-cli: " << error.what() << '\n';
      return kExitUsage;
    } catch (const FieldValueError& error) {
      err << "tobrel-cli: " << error.what() << '\n';
      return kExitUsage;
    } catch (const std::exception& error) {
      // Whatever else a command throws counts as a failed job. Output it wrote before the throw is
      // still checked for arrival by RunCli.
      err << "tobrel-cli: " << error.what() << '\n';
      return kExitFailed;
    }
  }
  // A fallback for when no command was parsed; the parser normally reports that case as an error
  // before this point.
  return kExitUsage;
}

}  // namespace tobrel::cli
