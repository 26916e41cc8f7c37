// show and set: one record (or one small table) as its editor shows it, and the
// editor's Apply Changes with some fields replaced.
#include <algorithm>
#include <functional>
#include <map>
#include <ostream>
#include <span>

#include "cli/commands.h"
#include "core/enemies/enemy_form.h"
#include "core/enemies/enemy_list_order.h"
#include "core/items/item_form.h"
#include "core/items/item_list_order.h"
#include "core/misc/misc_text_form.h"
#include "core/misc/psi_names_form.h"
#include "core/misc/teleports_form.h"
#include "core/session/record_fields.h"
#include "core/session/edit_steps.h"

namespace tobrel::cli {
namespace {

// One field of an editor form under the name the command line gives it: `set` takes
// what the user assigned (throwing UsageError for a value the field can't take).
// Fields marked late are set after the others: an argument box's list depends on the
// action chosen in the same command. What a field shows comes from the core's record
// field listing, which names the same keys.
template <typename Form>
struct FormField {
  std::string key;
  std::function<void(const Workspace&, Form&, const std::string&)> set;
  bool late = false;
};

template <typename Form>
FormField<Form> TextField(std::string key, std::string Form::*member) {
  return {key, [member](const Workspace&, Form& form, const std::string& value) {
            form.*member = UnescapeText(value);
          }};
}

template <typename Form>
FormField<Form> CheckField(std::string key, bool Form::*member) {
  return {key, [member, key](const Workspace&, Form& form, const std::string& value) {
            form.*member = ParseWholeNumber(value, 0, 1, key) == 1;
          }};
}

// A choice whose position is the value it stands for.
int ParseChoice(const std::string& value, int count, const std::string& key) {
  return static_cast<int>(ParseWholeNumber(value, 0, count - 1, key));
}

template <typename Form>
FormField<Form> ValueChoiceField(std::string key, int Form::*member, int count) {
  return {key, [member, count, key](const Workspace&, Form& form, const std::string& value) {
            form.*member = ParseChoice(value, count, key);
          }};
}

std::string Numbered(const char* stem, int slot) { return stem + std::to_string(slot + 1); }

// The enemy being edited: what ArgumentChoiceForAction needs to know of it.
struct EnemyBeingSet {
  int position = -1;
};

std::vector<FormField<EnemyForm>> EnemyFields(const EnemyBeingSet& enemy) {
  using F = EnemyForm;
  std::vector<FormField<F>> fields = {
      TextField<F>("name", &F::name),
      TextField<F>("hp", &F::hp),
      TextField<F>("pp", &F::pp),
      TextField<F>("experience", &F::experience),
      TextField<F>("money", &F::money),
      TextField<F>("speed", &F::speed),
      TextField<F>("offense", &F::offense),
      TextField<F>("defense", &F::defense),
      TextField<F>("status", &F::status),
      TextField<F>("level", &F::level),
      TextField<F>("guts", &F::guts),
      TextField<F>("iq", &F::iq),
      TextField<F>("movement", &F::movement),
      {"item",
       [](const Workspace& w, F& form, const std::string& value) {
         form.item = ItemPositionOfIndex(w.items, ParseChoice(value, kItemCount, "item"));
       }},
      ValueChoiceField<F>("itemFrequency", &F::itemFrequency,
                          static_cast<int>(kItemFrequencyTexts.size())),
      CheckField<F>("theFlag", &F::theFlag),
      TextField<F>("palette", &F::palette),
      TextField<F>("battleSprite", &F::battleSprite),
      ValueChoiceField<F>("outsidePicture", &F::outsidePicture, kOutsidePictureCount),
      TextField<F>("missRate", &F::missRate),
      ValueChoiceField<F>("deathSound", &F::deathSound, static_cast<int>(kDeathSoundTexts.size())),
      ValueChoiceField<F>("type", &F::type, static_cast<int>(kEnemyTypeTexts.size())),
      ValueChoiceField<F>("music", &F::music, kMusicChoiceCount),
  };
  for (int s = 0; s < 4; ++s) {
    auto slot = static_cast<std::size_t>(s);
    std::string key = Numbered("action", s);
    fields.push_back(
        {key, [slot, s, key, &enemy](const Workspace& w, F& form, const std::string& value) {
           int action = ParseChoice(value, kActionChoiceCount, key);
           // As picking the action in its box: the argument box is
           // filled anew for it.
           form.actions[slot] = action;
           form.arguments[slot] =
               ArgumentChoiceForAction(w.enemies, w.items, enemy.position, s, static_cast<std::uint32_t>(action));
         }});
  }
  for (int s = 0; s < 4; ++s) {
    auto slot = static_cast<std::size_t>(s);
    std::string key = Numbered("argument", s);
    fields.push_back({key,
                      [slot, key](const Workspace& w, F& form, const std::string& value) {
                        ArgumentChoice& choice = form.arguments[slot];
                        // "none" is the stored 0: the enemy list's "(none)", item 0's number.
                        const bool none = value == "none";
                        if (choice.kind == ArgumentKind::ArgEnemy) {
                          int index =
                              none ? -1 : ParseChoice(value, kEnemyCount, key + " (an enemy index)");
                          choice.selection =
                              ArgumentPosition(w.enemies, w.items, choice.kind,
                                               static_cast<std::uint32_t>(index + 1));
                        } else if (choice.kind == ArgumentKind::ArgItem) {
                          choice.selection = ItemPositionOfIndex(
                              w.items,
                              none ? 0 : ParseChoice(value, kItemCount, key + " (an item number)"));
                        } else {
                          throw UsageError(key + ": the action in this slot takes no argument");
                        }
                      },
                      true});
  }
  fields.push_back(ValueChoiceField<F>("finalAction", &F::finalAction, kActionChoiceCount));
  fields.push_back(ValueChoiceField<F>("actionOrder", &F::actionOrder,
                                       static_cast<int>(kActionOrderTexts.size())));
  fields.push_back(TextField<F>("maxCall", &F::maxCall));
  fields.push_back(TextField<F>("startText", &F::startText));
  fields.push_back(TextField<F>("deathText", &F::deathText));
  return fields;
}

std::vector<FormField<ItemForm>> ItemFields() {
  using F = ItemForm;
  return {
      TextField<F>("name", &F::name),
      ValueChoiceField<F>("effect", &F::effect, kEffectChoiceCount),
      TextField<F>("cost", &F::cost),
      TextField<F>("type", &F::type),
      TextField<F>("strength", &F::strength),
      TextField<F>("extraPower", &F::extraPower),
      TextField<F>("epIncrease", &F::epIncrease),
      TextField<F>("specialProperty", &F::specialProperty),
      TextField<F>("descAddress", &F::descAddress),
      CheckField<F>("infiniteUse", &F::infiniteUse),
      CheckField<F>("permanent", &F::permanent),
      CheckField<F>("chicken", &F::chicken),
      CheckField<F>("ness", &F::ness),
      CheckField<F>("paula", &F::paula),
      CheckField<F>("jeff", &F::jeff),
      CheckField<F>("poo", &F::poo),
  };
}

void PrintFields(std::ostream& out, std::span<const FieldSpec> specs,
                 const std::vector<std::string>& shown) {
  for (std::size_t i = 0; i < specs.size(); ++i) out << specs[i].key << ": " << shown[i] << '\n';
}

// The KEY=TEXT operands, checked against the known keys before anything is loaded,
// so a mistyped key never gets as far as the ROM.
std::vector<std::pair<std::string, std::string>> Assignments(
    const std::vector<std::string>& operands, std::size_t first,
    const std::vector<std::string>& keys) {
  if (operands.size() <= first) throw UsageError("nothing to set: give at least one KEY=TEXT");
  std::vector<std::pair<std::string, std::string>> assignments;
  for (std::size_t i = first; i < operands.size(); ++i) {
    auto assignment = SplitAssignment(operands[i]);
    if (std::find(keys.begin(), keys.end(), assignment.first) == keys.end()) {
      std::string known;
      for (const std::string& key : keys) known += (known.empty() ? "" : ", ") + key;
      throw UsageError("unknown key \"" + assignment.first + "\"; the keys are " + known);
    }
    assignments.push_back(std::move(assignment));
  }
  return assignments;
}

template <typename Form>
void SetFields(const std::vector<FormField<Form>>& fields,
               const std::vector<std::pair<std::string, std::string>>& assignments,
               const Workspace& workspace, Form& form) {
  for (bool late : {false, true}) {
    for (const auto& [key, value] : assignments) {
      for (const FormField<Form>& field : fields) {
        if (field.key == key && field.late == late) field.set(workspace, form, value);
      }
    }
  }
}

enum class Target { Enemy, Item, Psi, Teleports, Misc, Teleport, Phone, Ailment, BattleMenu };

std::size_t ParseIndex(const std::string& text, int count, const char* what) {
  return static_cast<std::size_t>(ParseWholeNumber(text, 0, count - 1, what));
}

int ShowEnemyCommand(const CommandLine& line, CliIo& io, bool setting) {
  if (line.operands.size() < 3) throw UsageError("expected enemy ROM INDEX");
  int index = static_cast<int>(ParseIndex(line.operands[2], kEnemyCount, "the enemy index"));
  EnemyBeingSet enemy;
  std::vector<FormField<EnemyForm>> fields = EnemyFields(enemy);
  std::vector<std::pair<std::string, std::string>> assignments;
  if (setting)
    assignments = Assignments(line.operands, 3, FieldKeys(EnemyFieldSpecs()));
  else if (line.operands.size() > 3)
    throw UsageError("show enemy expects ROM INDEX");

  Workspace workspace;
  UseBackups(workspace, line);
  CliFeedback feedback(io.err);
  if (!OpenRom(workspace, line.operands[1], feedback, setting ? RomUse::Write : RomUse::Read)) {
    return kExitFailed;
  }
  enemy.position = FindEnemyPosition(workspace.enemies, index);
  EnemyForm form = ShowEnemy(workspace.enemies, workspace.items, enemy.position);
  if (setting) {
    SetFields(fields, assignments, workspace, form);
    enemy.position = ApplyEnemyEdit(workspace, enemy.position, form, feedback);
  }
  PrintFields(io.out, EnemyFieldSpecs(),
              ShownEnemyFields(workspace.enemies, workspace.items, enemy.position));
  return CloseRomChecked(workspace, feedback) ? kExitOk : kExitFailed;
}

int ShowItemCommand(const CommandLine& line, CliIo& io, bool setting) {
  if (line.operands.size() < 3) throw UsageError("expected item ROM INDEX");
  int index = static_cast<int>(ParseIndex(line.operands[2], kItemCount, "the item number"));
  std::vector<FormField<ItemForm>> fields = ItemFields();
  std::vector<std::pair<std::string, std::string>> assignments;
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
  int position = ItemPositionOfIndex(workspace.items, index);
  ItemForm form = ShowItem(workspace.items, position);
  if (setting) {
    SetFields(fields, assignments, workspace, form);
    position = ApplyItemEdit(workspace, position, form, feedback);
  }
  PrintFields(io.out, ItemFieldSpecs(), ShownItemFields(workspace.items, position));
  return CloseRomChecked(workspace, feedback) ? kExitOk : kExitFailed;
}

void PrintPsiNames(std::ostream& out, const PsiNameTable& names) {
  for (int i = 0; i < kPsiNameCount; ++i) out << i << ": " << ShownPsiNameFields(names, i)[0] << '\n';
}

void PrintTeleport(std::ostream& out, const TeleportTable& teleports, int n) {
  out << "teleport " << n << '\n';
  PrintFields(out, TeleportFieldSpecs(), ShownTeleportFields(teleports, n));
}

void PrintPhone(std::ostream& out, const PhoneList& phones, int n) {
  out << "phone " << n << '\n';
  PrintFields(out, PhoneFieldSpecs(), ShownPhoneFields(phones, n));
}
void PrintAilment(std::ostream& out, const AilmentNames& names, int n) {
  out << "ailment " << n << '\n';
  PrintFields(out, ShortTextFieldSpecs(), ShownAilmentFields(names, n));
}
void PrintBattleMenu(std::ostream& out, const BattleMenuTexts& texts, int n) {
  out << "battlemenu " << n << '\n';
  PrintFields(out, ShortTextFieldSpecs(), ShownBattleMenuFields(texts, n));
}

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
    for (int n = 0; n < kPhoneEntryCount; ++n) PrintPhone(io.out, workspace.phoneList, n);
    for (int n = 0; n < kAilmentNameCount; ++n) PrintAilment(io.out, workspace.ailmentNames, n);
    for (int n = 0; n < kBattleMenuCount; ++n) PrintBattleMenu(io.out, workspace.battleMenu, n);
  }
  CloseRom(workspace, feedback);
  return kExitOk;
}

int SetPsiCommand(const CommandLine& line, CliIo& io) {
  std::vector<std::string> keys;
  for (int n = 0; n < kPsiNameCount; ++n) keys.push_back(std::to_string(n));
  auto assignments = Assignments(line.operands, 2, keys);

  Workspace workspace;
  UseBackups(workspace, line);
  CliFeedback feedback(io.err);
  if (!OpenRom(workspace, line.operands[1], feedback, RomUse::Write)) return kExitFailed;
  PsiNamesForm form = ShowPsiNames(workspace.psiNames);
  for (const auto& [key, value] : assignments)
    form.names[static_cast<std::size_t>(std::stoi(key))] = UnescapeText(value);
  ApplyPsiNamesEdit(workspace, form, feedback);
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
  TeleportsForm::Row& row = form.rows[n];
  for (const auto& [key, value] : assignments) {
    (key == "name" ? row.name : key == "x" ? row.x : row.y) = UnescapeText(value);
  }
  ApplyTeleportsEdit(workspace, form, feedback);
  PrintTeleport(io.out, workspace.teleports, static_cast<int>(n));
  return CloseRomChecked(workspace, feedback) ? kExitOk : kExitFailed;
}

int SetMiscCommand(const CommandLine& line, CliIo& io, Target target) {
  if (line.operands.size() < 3)
    throw UsageError("expected " + line.operands[0] + " ROM N KEY=TEXT...");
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
  int ailment = target == Target::Ailment ? n : 0;
  int battleMenu = target == Target::BattleMenu ? n : 0;
  MiscTextForm form = ShowMiscText(workspace.phoneList, workspace.ailmentNames, workspace.battleMenu, phone, ailment, battleMenu);
  for (const auto& [key, value] : assignments) {
    std::string text = UnescapeText(value);
    if (target == Target::Phone) (key == "name" ? form.phoneName : form.pointer) = text;
    if (target == Target::Ailment) form.ailmentName = text;
    if (target == Target::BattleMenu) form.battleMenuText = text;
  }
  ApplyMiscTextEdit(workspace, form, feedback);
  if (target == Target::Phone) PrintPhone(io.out, workspace.phoneList, n);
  if (target == Target::Ailment) PrintAilment(io.out, workspace.ailmentNames, n);
  if (target == Target::BattleMenu) PrintBattleMenu(io.out, workspace.battleMenu, n);
  return CloseRomChecked(workspace, feedback) ? kExitOk : kExitFailed;
}

Target ParseTarget(const std::string& text, const std::map<std::string, Target>& targets) {
  auto found = targets.find(text);
  if (found != targets.end()) return found->second;
  std::string known;
  for (const auto& [name, target] : targets) known += (known.empty() ? "" : ", ") + name;
  throw UsageError("expected one of " + known + ", not \"" + text + "\"");
}

}  // namespace

int ShowCommand(const CommandLine& line, CliIo& io) {
  Target target = ParseTarget(line.operands[0], {{"enemy", Target::Enemy},
                                                 {"item", Target::Item},
                                                 {"psi", Target::Psi},
                                                 {"teleports", Target::Teleports},
                                                 {"misc", Target::Misc}});
  if (target == Target::Enemy) return ShowEnemyCommand(line, io, false);
  if (target == Target::Item) return ShowItemCommand(line, io, false);
  return ShowTableCommand(line, io, target);
}

int SetCommand(const CommandLine& line, CliIo& io) {
  Target target = ParseTarget(line.operands[0], {{"enemy", Target::Enemy},
                                                 {"item", Target::Item},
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
    case Target::Psi:
      return SetPsiCommand(line, io);
    case Target::Teleport:
      return SetTeleportCommand(line, io);
    default:
      return SetMiscCommand(line, io, target);
  }
}

}  // namespace tobrel::cli
