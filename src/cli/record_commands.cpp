// show and set: one record (or one small table) as its editor shows it, and the
// editor's Apply Changes with some fields replaced.
#include <algorithm>
#include <map>
#include <ostream>
#include <limits>
#include <span>

#include "cli/commands.h"
#include "core/enemies/enemy_form.h"
#include "core/enemies/enemy_list_order.h"
#include "core/items/item_form.h"
#include "core/items/item_list_order.h"
#include "core/misc/misc_text_form.h"
#include "core/misc/psi_names_form.h"
#include "core/misc/teleports_form.h"
#include "core/rows/record_fields.h"
#include "core/rows/record_setters.h"
#include "core/session/edit_steps.h"

namespace tobrel::cli {
namespace {

// Prints or edits single records and small tables of a ROM. ShowCommand and SetCommand turn the
// first operand into a Target and pass the line to a handler, which checks operand counts, numbers
// and keys before it opens a Workspace. A set then fills a form from the loaded tables, overwrites
// the assigned fields, applies the form and tells which values were stored differently. What is
// printed at the end is read back from the workspace tables, not from the form, so it shows what
// the edit left there.
void PrintFields(std::ostream& out, std::span<const FieldSpec> specs,
                 const std::vector<std::string>& shown) {
  for (std::size_t i = 0; i < specs.size(); ++i) out << specs[i].key << ": " << shown[i] << '\n';
}

// The KEY=TEXT operands, checked against the known keys before anything is loaded,
// so a mistyped key never gets as far as the ROM.
FieldAssignments Assignments(
    const std::vector<std::string>& operands, std::size_t first,
    const std::vector<std::string>& keys) {
  // `first` is the place of the first KEY=TEXT operand. With first = 3, "enemy ROM 5" has three
  // operands and is refused here, while a fourth operand would be the first assignment.
  if (operands.size() <= first) throw UsageError("nothing to set: give at least one KEY=TEXT");
  FieldAssignments assignments;
  for (std::size_t i = first; i < operands.size(); ++i) {
    auto assignment = SplitAssignment(operands[i]);
    if (std::find(keys.begin(), keys.end(), assignment.first) == keys.end()) {
      std::string known;
      // The separator is left out while `known` is still empty, so the list starts without a
      // comma.
      for (const std::string& key : keys) known += (known.empty() ? "" : ", ") + key;
      throw UsageError("unknown key \"" + assignment.first + "\"; the keys are " + known);
    }
    // The typed order is kept and a key given twice stays in the list twice. The loops in this
    // file that walk the list let the later value win.
    assignments.push_back(std::move(assignment));
  }
  return assignments;
}

// The fields set that were not stored as typed, each told on stderr:
// `tobrel-cli: hp "70000" was stored as 65535`. The output and the exit status stay.
void TellValuesNotStoredAsTyped(CliIo& io, std::span<const FieldSpec> specs, const FieldAssignments& assignments,
                                const std::vector<std::string>& stored) {
  // Starting from a copy of the stored texts makes every field that was not assigned compare
  // equal. With only hp typed as "70000" and stored as "65535", the two lists differ in the hp
  // slot alone. `stored` must hold one text per spec, in the order of the specs.
  std::vector<std::string> typed = stored;
  for (const auto& [key, value] : assignments) {
    for (std::size_t i = 0; i < specs.size(); ++i) {
      if (specs[i].key == key) typed[i] = value;
    }
  }
  for (const StoredValueNote& note : StoredValueNotes(specs, typed, stored)) {
    io.err << "tobrel-cli: " << StoredValueText(note) << '\n';
  }
}

// Shared by show and set, though neither accepts all of it; the maps in ShowCommand and SetCommand
// decide which words are valid. Teleports and Misc are whole listings for show, while Teleport,
// Phone, Ailment and BattleMenu are single entries for set.
enum class Target { Enemy, Item, Store, Psi, Teleports, Misc, Teleport, Phone, Ailment, BattleMenu };

// The upper bound passed on is count - 1, so a table of 10 records takes 0 to 9. The lower bound
// of 0 is what lets the result be cast to an unsigned index.
std::size_t ParseIndex(const std::string& text, int count, const char* what) {
  return static_cast<std::size_t>(ParseWholeNumber(text, 0, count - 1, what));
}

// The bytes after item 253 are the game's store table, not items.
int ParseItemNumber(const std::string& text) {
  // The parse accepts far more than the item count so that a number just past the last item
  // reaches the check below and gets the message naming the valid range. Its upper bound also
  // means the cast to int loses nothing.
  const auto number = ParseWholeNumber(text, 0, std::numeric_limits<std::int32_t>::max(), "the item number");
  if (number >= kItemCount) {
    throw UsageError("item " + std::to_string(number) + " is not an item of the game (items are 0 to " +
                     std::to_string(kItemCount - 1) + ")");
  }
  return static_cast<int>(number);
}

// Serves both show and set: `setting` adds the edit in the middle, while opening, finding the
// record and printing are shared, so both print the same fields. The operands are the word, the
// ROM and the index, with any assignments from operand 3 on.
int ShowEnemyCommand(const CommandLine& line, CliIo& io, bool setting) {
  if (line.operands.size() < 3) throw UsageError("expected enemy ROM INDEX");
  int index = static_cast<int>(ParseIndex(line.operands[2], kEnemyCount, "the enemy index"));
  FieldAssignments assignments;
  // A set needs at least one assignment, which Assignments enforces; a show takes none, so a stray
  // KEY=TEXT is refused rather than ignored.
  if (setting)
    assignments = Assignments(line.operands, 3, FieldKeys(EnemyFieldSpecs()));
  else if (line.operands.size() > 3)
    throw UsageError("show enemy expects ROM INDEX");

  Workspace workspace;
  UseBackups(workspace, line);
  CliFeedback feedback(io.err);
  // Only a set asks for write use; a show opens the ROM for reading.
  if (!OpenRom(workspace, line.operands[1], feedback, setting ? RomUse::Write : RomUse::Read)) {
    return kExitFailed;
  }
  // The typed index is the enemy's number in the ROM, while the functions below take its position
  // in the loaded list. The two need not be equal, so the index must not be passed on in its
  // place.
  int position = FindEnemyPosition(workspace.enemies, index);
  EnemyForm form = ShowEnemy(workspace.enemies, workspace.items, position);
  if (setting) {
    // The form already holds the record's current values, so the fields without an assignment go
    // into the apply as they were loaded.
    SetEnemyFormFields(workspace.enemies, workspace.items, position, assignments, form);
    // The returned position replaces the old one because both reads below use it to find the
    // edited enemy. A negative value means the edit failed, and must be caught before it is used
    // as a position.
    position = ApplyEnemyEdit(workspace, position, form, feedback);
    if (position < 0) return FailUnwritten(workspace, feedback);
    TellValuesNotStoredAsTyped(io, EnemyFieldSpecs(), assignments,
                               ShownEnemyFields(workspace.enemies, workspace.items, position));
  }
  PrintFields(io.out, EnemyFieldSpecs(), ShownEnemyFields(workspace.enemies, workspace.items, position));
  // The close counts towards the result: the fields may already be on the output and the command
  // still ends with kExitFailed.
  return CloseRomChecked(workspace, feedback) ? kExitOk : kExitFailed;
}

// Takes the same path as ShowEnemyCommand, but the number goes through ParseItemNumber, which has
// its own message for numbers beyond the last item.
int ShowItemCommand(const CommandLine& line, CliIo& io, bool setting) {
  if (line.operands.size() < 3) throw UsageError("expected item ROM INDEX");
  int index = ParseItemNumber(line.operands[2]);
  FieldAssignments assignments;
  if (setting)
    assignments = Assignments(line.operands, 3, FieldKeys(ItemFieldSpecs()));
  else if (line.operands.size() > 3)
    throw UsageError("show item expects ROM INDEX");

  Workspace workspace;
  UseBackups(workspace, line);
  CliFeedback feedback(io.err);
  if (!OpenRom(workspace, line.operands[1], feedback, setting ? RomUse::Write : RomUse::Read)) {
    return kExitFailed;
  }
  // Turns the item number into a position in the loaded list, which is what the form, apply and
  // print calls expect.
  int position = ItemPositionOfIndex(workspace.items, index);
  ItemForm form = ShowItem(workspace.items, position);
  if (setting) {
    SetItemFormFields(workspace.items, assignments, form);
    // As with enemies, the position must be taken over from the apply before the item is read
    // again, and a negative one ends the command.
    position = ApplyItemEdit(workspace, position, form, feedback);
    if (position < 0) return FailUnwritten(workspace, feedback);
    TellValuesNotStoredAsTyped(io, ItemFieldSpecs(), assignments, ShownItemFields(workspace.items, position));
  }
  PrintFields(io.out, ItemFieldSpecs(), ShownItemFields(workspace.items, position));
  return CloseRomChecked(workspace, feedback) ? kExitOk : kExitFailed;
}

// A record of a table described as data (a store): its fields, read and set by the
// description alone.
int ShowDescribedCommand(const CommandLine& line, CliIo& io, bool setting, const TableDescription& description) {
  const std::string word(description.recordWord);
  if (line.operands.size() < 3) throw UsageError("expected " + word + " ROM N");
  // The c_str() pointer belongs to a temporary string that lives until the end of this whole
  // statement, so it stays valid during the ParseIndex call. Keeping the pointer in a variable
  // first would leave it dangling.
  const int index = static_cast<int>(ParseIndex(line.operands[2], description.count, ("the " + word + " number").c_str()));
  const std::span<const FieldSpec> specs = DescribedFieldSpecs(description);
  FieldAssignments assignments;
  if (setting)
    assignments = Assignments(line.operands, 3, FieldKeys(specs));
  else if (line.operands.size() > 3)
    throw UsageError("show " + word + " expects ROM N");

  Workspace workspace;
  UseBackups(workspace, line);
  CliFeedback feedback(io.err);
  if (!OpenRom(workspace, line.operands[1], feedback, setting ? RomUse::Write : RomUse::Read)) {
    return kExitFailed;
  }
  // The typed number serves directly as the record's index here, with no list position to look up.
  // The form is built only for a set, since printing reads the table itself.
  if (setting) {
    DescribedForm form = ShowDescribedRecord(DescribedTableOf(workspace, description), index);
    SetDescribedFormFields(description, assignments, form);
    // This apply reports plain success or failure; the record keeps its index, so the same one is
    // used for the reads that follow.
    if (!ApplyDescribedEdit(workspace, description, index, form, feedback)) return FailUnwritten(workspace, feedback);
    TellValuesNotStoredAsTyped(io, specs, assignments,
                               ShownDescribedFields(DescribedTableOf(workspace, description), index));
  }
  PrintFields(io.out, specs, ShownDescribedFields(DescribedTableOf(workspace, description), index));
  return CloseRomChecked(workspace, feedback) ? kExitOk : kExitFailed;
}

// Each line begins with the number of the name, the same number that SetPsiCommand accepts as a
// key.
void PrintPsiNames(std::ostream& out, const PsiNameTable& names) {
  for (int i = 0; i < kPsiNameCount; ++i) out << i << ": " << ShownPsiNameFields(names, i)[0] << '\n';
}

// The heading carries the word and number that `set` takes for this entry, so a listing shows how
// to address each one.
void PrintTeleport(std::ostream& out, const TeleportTable& teleports, int n) {
  out << "teleport " << n << '\n';
  PrintFields(out, TeleportFieldSpecs(), ShownTeleportFields(teleports, n));
}

void PrintPhone(std::ostream& out, const PhoneList& phones, int n) {
  out << "phone " << n << '\n';
  PrintFields(out, PhoneFieldSpecs(), ShownPhoneFields(phones, n));
}
// Ailments and battle menu texts share ShortTextFieldSpecs, so their listings have the same keys
// and only the heading tells them apart.
void PrintAilment(std::ostream& out, const AilmentNames& names, int n) {
  out << "ailment " << n << '\n';
  PrintFields(out, ShortTextFieldSpecs(), ShownAilmentFields(names, n));
}
void PrintBattleMenu(std::ostream& out, const BattleMenuTexts& texts, int n) {
  out << "battlemenu " << n << '\n';
  PrintFields(out, ShortTextFieldSpecs(), ShownBattleMenuFields(texts, n));
}

// Handles the targets that ShowCommand does not send elsewhere: Psi, Teleports and Misc. It takes
// no record number, so exactly two operands are allowed, and it never edits, so it sets up no
// backups.
int ShowTableCommand(const CommandLine& line, CliIo& io, Target target) {
  if (line.operands.size() != 2) throw UsageError("show " + line.operands[0] + " expects ROM");
  Workspace workspace;
  CliFeedback feedback(io.err);
  if (!OpenRom(workspace, line.operands[1], feedback, RomUse::Read)) return kExitFailed;
  if (target == Target::Psi) {
    PrintPsiNames(io.out, workspace.psiNames);
  } else if (target == Target::Teleports) {
    for (int n = 0; n < kTeleportCount; ++n) PrintTeleport(io.out, workspace.teleports, n);
  } else {
    // Only Misc is left at this point. It prints three lists one after the other, in the order
    // phones, ailments, battle menu.
    for (int n = 0; n < kPhoneEntryCount; ++n) PrintPhone(io.out, workspace.phoneList, n);
    for (int n = 0; n < kAilmentNameCount; ++n) PrintAilment(io.out, workspace.ailmentNames, n);
    for (int n = 0; n < kBattleMenuCount; ++n) PrintBattleMenu(io.out, workspace.battleMenu, n);
  }
  CloseRom(workspace, feedback);
  return kExitOk;
}

int SetPsiCommand(const CommandLine& line, CliIo& io) {
  // The keys are the name numbers written as plain decimals. Assignments compares them as text, so
  // "7" is accepted and "07" is not. That also guarantees that the std::stoi calls below succeed
  // and give an index within the names.
  std::vector<std::string> keys;
  for (int n = 0; n < kPsiNameCount; ++n) keys.push_back(std::to_string(n));
  auto assignments = Assignments(line.operands, 2, keys);

  Workspace workspace;
  UseBackups(workspace, line);
  CliFeedback feedback(io.err);
  if (!OpenRom(workspace, line.operands[1], feedback, RomUse::Write)) return kExitFailed;
  // This depends on the loaded image, so it can only be asked after the open. A refusal closes the
  // ROM before any form is made and is answered as a usage failure.
  if (std::string refusal = PsiNamesWriteRefusal(workspace.rom); !refusal.empty()) {
    CloseRom(workspace, feedback);
    return FailUsage(io, refusal);
  }
  // The form holds the whole name table, so several names can be replaced in one apply and the
  // others go back as loaded.
  PsiNamesForm form = ShowPsiNames(workspace.psiNames);
  for (const auto& [key, value] : assignments)
    form.names[static_cast<std::size_t>(std::stoi(key))] = UnescapeText(value);
  if (!ApplyPsiNamesEdit(workspace, form, feedback)) return FailUnwritten(workspace, feedback);
  for (const auto& [key, value] : assignments) {
    // Each PSI name is a "name" field of its own, told by its number.
    const std::vector<std::string> stored = ShownPsiNameFields(workspace.psiNames, std::stoi(key));
    // The typed text is wrapped in a list of one to match the single field of a name. The note's
    // key is then replaced by the number, since the field's own key would not tell which name is
    // meant.
    for (StoredValueNote note : StoredValueNotes(PsiNameFieldSpecs(), {value}, stored)) {
      note.key = key;
      io.err << "tobrel-cli: " << StoredValueText(note) << '\n';
    }
  }
  PrintPsiNames(io.out, workspace.psiNames);
  return CloseRomChecked(workspace, feedback) ? kExitOk : kExitFailed;
}

int SetTeleportCommand(const CommandLine& line, CliIo& io) {
  if (line.operands.size() < 3) throw UsageError("expected teleport ROM N KEY=TEXT...");
  std::size_t n = ParseIndex(line.operands[2], kTeleportCount, "the teleport number");
  auto assignments = Assignments(line.operands, 3, FieldKeys(TeleportFieldSpecs()));

  Workspace workspace;
  UseBackups(workspace, line);
  CliFeedback feedback(io.err);
  if (!OpenRom(workspace, line.operands[1], feedback, RomUse::Write)) return kExitFailed;
  TeleportsForm form = ShowTeleports(workspace.teleports);
  // Must be a reference: the assignments have to land in the form that is applied below, and a
  // copy of the row would leave the form unchanged. The form carries all teleports, of which only
  // row `n` is touched.
  TeleportsForm::Row& row = form.rows[n];
  SetTeleportFormFields(assignments, row);
  if (!ApplyTeleportsEdit(workspace, form, feedback)) return FailUnwritten(workspace, feedback);
  TellValuesNotStoredAsTyped(io, TeleportFieldSpecs(), assignments,
                             ShownTeleportFields(workspace.teleports, static_cast<int>(n)));
  PrintTeleport(io.out, workspace.teleports, static_cast<int>(n));
  return CloseRomChecked(workspace, feedback) ? kExitOk : kExitFailed;
}

int SetMiscCommand(const CommandLine& line, CliIo& io, Target target) {
  if (line.operands.size() < 3)
    throw UsageError("expected " + line.operands[0] + " ROM N KEY=TEXT...");
  // The last branch takes anything that is neither Phone nor Ailment, so SetCommand may send only
  // those two and BattleMenu here.
  int count = target == Target::Phone     ? kPhoneEntryCount
              : target == Target::Ailment ? kAilmentNameCount
                                          : kBattleMenuCount;
  int n = static_cast<int>(ParseIndex(line.operands[2], count, "the entry number"));
  auto assignments =
      Assignments(line.operands, 3,
                  FieldKeys(target == Target::Phone ? PhoneFieldSpecs() : ShortTextFieldSpecs()));

  Workspace workspace;
  UseBackups(workspace, line);
  CliFeedback feedback(io.err);
  if (!OpenRom(workspace, line.operands[1], feedback, RomUse::Write)) return kExitFailed;
  // Entry N selected in its list, the first entry in the other two, as the editor
  // opens; Apply writes the selected entry of every list.
  int phone = target == Target::Phone ? n : 0;
  // For "ailment ROM 3" the selection becomes phone 0, ailment 3 and battle menu 0.
  int ailment = target == Target::Ailment ? n : 0;
  int battleMenu = target == Target::BattleMenu ? n : 0;
  // Asked whatever the target is, because the apply also writes the selected battle menu entry.
  // For a phone or an ailment the entry checked is 0.
  if (std::string refusal = BattleMenuWriteRefusal(workspace.rom, battleMenu); !refusal.empty()) {
    CloseRom(workspace, feedback);
    return FailUsage(io, refusal);
  }
  MiscTextForm form = ShowMiscText(workspace.phoneList, workspace.ailmentNames, workspace.battleMenu, phone, ailment, battleMenu);
  // At most one of these three runs, so the entries selected in the other two lists go back as
  // they were loaded.
  if (target == Target::Phone) SetPhoneFormFields(assignments, form);
  if (target == Target::Ailment) SetAilmentFormFields(assignments, form);
  if (target == Target::BattleMenu) SetBattleMenuFormFields(assignments, form);
  if (!ApplyMiscTextEdit(workspace, form, feedback)) return FailUnwritten(workspace, feedback);
  TellValuesNotStoredAsTyped(io, target == Target::Phone ? PhoneFieldSpecs() : ShortTextFieldSpecs(), assignments,
                             target == Target::Phone     ? ShownPhoneFields(workspace.phoneList, n)
                             : target == Target::Ailment ? ShownAilmentFields(workspace.ailmentNames, n)
                                                         : ShownBattleMenuFields(workspace.battleMenu, n));
  if (target == Target::Phone) PrintPhone(io.out, workspace.phoneList, n);
  if (target == Target::Ailment) PrintAilment(io.out, workspace.ailmentNames, n);
  if (target == Target::BattleMenu) PrintBattleMenu(io.out, workspace.battleMenu, n);
  return CloseRomChecked(workspace, feedback) ? kExitOk : kExitFailed;
}

// The word must match exactly. std::map iterates in sorted order, so the message lists the words
// alphabetically, whatever order the caller wrote them in.
Target ParseTarget(const std::string& text, const std::map<std::string, Target>& targets) {
  auto found = targets.find(text);
  if (found != targets.end()) return found->second;
  std::string known;
  for (const auto& [name, target] : targets) known += (known.empty() ? "" : ", ") + name;
  throw UsageError("expected one of " + known + ", not \"" + text + "\"");
}

}  // namespace

// Reads operands[0] without a check, so the command line must already hold at least one operand.
// The same holds for SetCommand.
int ShowCommand(const CommandLine& line, CliIo& io) {
  Target target = ParseTarget(line.operands[0], {{"enemy", Target::Enemy},
                                                 {"item", Target::Item},
                                                 {"store", Target::Store},
                                                 {"psi", Target::Psi},
                                                 {"teleports", Target::Teleports},
                                                 {"misc", Target::Misc}});
  if (target == Target::Enemy) return ShowEnemyCommand(line, io, false);
  if (target == Target::Item) return ShowItemCommand(line, io, false);
  if (target == Target::Store) return ShowDescribedCommand(line, io, false, kStoreTable);
  return ShowTableCommand(line, io, target);
}

int SetCommand(const CommandLine& line, CliIo& io) {
  Target target = ParseTarget(line.operands[0], {{"enemy", Target::Enemy},
                                                 {"item", Target::Item},
                                                 {"store", Target::Store},
                                                 {"psi", Target::Psi},
                                                 {"teleport", Target::Teleport},
                                                 {"phone", Target::Phone},
                                                 {"ailment", Target::Ailment},
                                                 {"battlemenu", Target::BattleMenu}});
  switch (target) {
    case Target::Enemy:
      return ShowEnemyCommand(line, io, true);
    case Target::Item:
      return ShowItemCommand(line, io, true);
    case Target::Store:
      return ShowDescribedCommand(line, io, true, kStoreTable);
    case Target::Psi:
      return SetPsiCommand(line, io);
    case Target::Teleport:
      return SetTeleportCommand(line, io);
    // Phone, Ailment and BattleMenu end up here. A new word added to the map above needs its own
    // case, or SetMiscCommand would give it the battle menu's count.
    default:
      return SetMiscCommand(line, io, target);
  }
}

}  // namespace tobrel::cli
