// show and set: one record (or one small table) as its editor shows it, and the
// editor's Apply Changes with some fields replaced.
#include <algorithm>
#include <functional>
#include <map>
#include <ostream>

#include "cli/commands.h"
#include "core/enemies/enemy_form.h"
#include "core/enemies/enemy_list_order.h"
#include "core/items/item_form.h"
#include "core/items/item_list_order.h"
#include "core/misc/misc_text_form.h"
#include "core/misc/psi_names_form.h"
#include "core/misc/teleports_form.h"

namespace tobrel::cli {
namespace {

// One field of an editor form under the name the command line gives it. `show` gives
// the text the field shows, `set` takes what the user assigned (throwing UsageError
// for a value the field can't take). Fields marked late are set after the others:
// an argument box's list depends on the action chosen in the same command.
template <typename Form>
struct FormField {
  std::string key;
  std::function<std::string(const Workspace&, const Form&)> show;
  std::function<void(const Workspace&, Form&, const std::string&)> set;
  bool late = false;
};

template <typename Form>
FormField<Form> TextField(std::string key, std::string Form::*member) {
  return {key, [member](const Workspace&, const Form& form) { return EscapeText(form.*member); },
          [member](const Workspace&, Form& form, const std::string& value) {
            form.*member = UnescapeText(value);
          }};
}

template <typename Form>
FormField<Form> CheckField(std::string key, bool Form::*member) {
  return {key,
          [member](const Workspace&, const Form& form) {
            return std::string(form.*member ? "1" : "0");
          },
          [member, key](const Workspace&, Form& form, const std::string& value) {
            form.*member = ParseWholeNumber(value, 0, 1, key) == 1;
          }};
}

std::string ChoiceText(int value) { return value < 0 ? "none" : std::to_string(value); }

// A choice whose position is the value it stands for.
int ParseChoice(const std::string& value, int count, const std::string& key) {
  return static_cast<int>(ParseWholeNumber(value, 0, count - 1, key));
}

template <typename Form>
FormField<Form> ValueChoiceField(std::string key, int Form::*member, int count) {
  return {key, [member](const Workspace&, const Form& form) { return ChoiceText(form.*member); },
          [member, count, key](const Workspace&, Form& form, const std::string& value) {
            form.*member = ParseChoice(value, count, key);
          }};
}

std::string Numbered(const char* stem, int slot) { return stem + std::to_string(slot + 1); }

// The number an argument box's selection names: an enemy's index or an item number.
int ArgumentShown(const Workspace& workspace, const ArgumentChoice& choice) {
  int value = ArgumentValue(workspace.enemies, workspace.items, choice.kind, choice.selection);
  if (value < 0) return -1;
  return choice.kind == ArgumentKind::ArgEnemy ? value - 1 : value;
}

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
       [](const Workspace& w, const F& form) {
         return ChoiceText(form.item >= 0 && form.item < kItemCount
                               ? w.items[static_cast<std::size_t>(form.item)].index
                               : -1);
       },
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
        {key, [slot](const Workspace&, const F& form) { return ChoiceText(form.actions[slot]); },
         [slot, s, key, &enemy](const Workspace& w, F& form, const std::string& value) {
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
                      [slot](const Workspace& w, const F& form) {
                        return ChoiceText(ArgumentShown(w, form.arguments[slot]));
                      },
                      [slot, key](const Workspace& w, F& form, const std::string& value) {
                        ArgumentChoice& choice = form.arguments[slot];
                        if (value == "none") {
                          choice.selection = -1;
                        } else if (choice.kind == ArgumentKind::ArgEnemy) {
                          choice.selection = FindEnemyPosition(
                              w.enemies,
                              ParseChoice(value, kEnemyCount, key + " (an enemy index)"));
                        } else if (choice.kind == ArgumentKind::ArgItem) {
                          choice.selection = ItemPositionOfIndex(
                              w.items, ParseChoice(value, kItemCount, key + " (an item number)"));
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

template <typename Form>
void PrintFields(std::ostream& out, const std::vector<FormField<Form>>& fields,
                 const Workspace& workspace, const Form& form) {
  for (const FormField<Form>& field : fields)
    out << field.key << ": " << field.show(workspace, form) << '\n';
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
std::vector<std::string> KeysOf(const std::vector<FormField<Form>>& fields) {
  std::vector<std::string> keys;
  for (const auto& field : fields) keys.push_back(field.key);
  return keys;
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
    assignments = Assignments(line.operands, 3, KeysOf(fields));
  else if (line.operands.size() > 3)
    throw UsageError("show enemy expects ROM INDEX");

  Workspace workspace;
  CliFeedback feedback(io.err);
  if (!OpenRom(workspace, line.operands[1], feedback, io)) return kExitFailed;
  enemy.position = FindEnemyPosition(workspace.enemies, index);
  EnemyForm form = ShowEnemy(workspace.enemies, workspace.items, enemy.position);
  if (setting) {
    SetFields(fields, assignments, workspace, form);
    enemy.position = ApplyEnemyChanges(workspace.rom, workspace.enemies, workspace.items, workspace.enemyListOrder, enemy.position, form, feedback);
    form = ShowEnemy(workspace.enemies, workspace.items, enemy.position);
  }
  PrintFields(io.out, fields, workspace, form);
  return CloseRomChecked(workspace, feedback) ? kExitOk : kExitFailed;
}

int ShowItemCommand(const CommandLine& line, CliIo& io, bool setting) {
  if (line.operands.size() < 3) throw UsageError("expected item ROM INDEX");
  int index = static_cast<int>(ParseIndex(line.operands[2], kItemCount, "the item number"));
  std::vector<FormField<ItemForm>> fields = ItemFields();
  std::vector<std::pair<std::string, std::string>> assignments;
  if (setting)
    assignments = Assignments(line.operands, 3, KeysOf(fields));
  else if (line.operands.size() > 3)
    throw UsageError("show item expects ROM INDEX");

  Workspace workspace;
  CliFeedback feedback(io.err);
  if (!OpenRom(workspace, line.operands[1], feedback, io)) return kExitFailed;
  int position = ItemPositionOfIndex(workspace.items, index);
  ItemForm form = ShowItem(workspace.items, position);
  if (setting) {
    SetFields(fields, assignments, workspace, form);
    position = ApplyItemChanges(workspace.rom, workspace.items, workspace.itemListOrder, position, form, feedback);
    form = ShowItem(workspace.items, position);
  }
  PrintFields(io.out, fields, workspace, form);
  return CloseRomChecked(workspace, feedback) ? kExitOk : kExitFailed;
}

void PrintPsiNames(std::ostream& out, const PsiNamesForm& form) {
  for (std::size_t i = 0; i < form.names.size(); ++i)
    out << i << ": " << EscapeText(form.names[i]) << '\n';
}

void PrintTeleport(std::ostream& out, const TeleportsForm& form, std::size_t n) {
  const TeleportsForm::Row& row = form.rows[n];
  out << "teleport " << n << "\nname: " << EscapeText(row.name) << "\nx: " << EscapeText(row.x)
      << "\ny: " << EscapeText(row.y) << '\n';
}

void PrintPhone(std::ostream& out, const MiscTextForm& form) {
  out << "phone " << form.phoneSelection << "\nname: " << EscapeText(form.phoneName)
      << "\npointer: " << EscapeText(form.pointer) << '\n';
}
void PrintAilment(std::ostream& out, const MiscTextForm& form) {
  out << "ailment " << form.ailmentSelection << "\ntext: " << EscapeText(form.ailmentName) << '\n';
}
void PrintBattleMenu(std::ostream& out, const MiscTextForm& form) {
  out << "battlemenu " << form.battleMenuSelection << "\ntext: " << EscapeText(form.battleMenuText)
      << '\n';
}

int ShowTableCommand(const CommandLine& line, CliIo& io, Target target) {
  if (line.operands.size() != 2) throw UsageError("show " + line.operands[0] + " expects ROM");
  Workspace workspace;
  CliFeedback feedback(io.err);
  if (!OpenRom(workspace, line.operands[1], feedback, io)) return kExitFailed;
  if (target == Target::Psi) {
    PrintPsiNames(io.out, ShowPsiNames(workspace.psiNames));
  } else if (target == Target::Teleports) {
    TeleportsForm form = ShowTeleports(workspace.teleports);
    for (std::size_t n = 0; n < form.rows.size(); ++n) PrintTeleport(io.out, form, n);
  } else {
    for (int n = 0; n < kPhoneEntryCount; ++n)
      PrintPhone(io.out, ShowMiscText(workspace.phoneList, workspace.ailmentNames, workspace.battleMenu, n, -1, -1));
    for (int n = 0; n < kAilmentNameCount; ++n)
      PrintAilment(io.out, ShowMiscText(workspace.phoneList, workspace.ailmentNames, workspace.battleMenu, -1, n, -1));
    for (int n = 0; n < kBattleMenuCount; ++n)
      PrintBattleMenu(io.out, ShowMiscText(workspace.phoneList, workspace.ailmentNames, workspace.battleMenu, -1, -1, n));
  }
  CloseRom(workspace, feedback);
  return kExitOk;
}

int SetPsiCommand(const CommandLine& line, CliIo& io) {
  std::vector<std::string> keys;
  for (int n = 0; n < kPsiNameCount; ++n) keys.push_back(std::to_string(n));
  auto assignments = Assignments(line.operands, 2, keys);

  Workspace workspace;
  CliFeedback feedback(io.err);
  if (!OpenRom(workspace, line.operands[1], feedback, io)) return kExitFailed;
  PsiNamesForm form = ShowPsiNames(workspace.psiNames);
  for (const auto& [key, value] : assignments)
    form.names[static_cast<std::size_t>(std::stoi(key))] = UnescapeText(value);
  ApplyPsiNamesChanges(workspace.rom, workspace.psiNames, form, feedback);
  PrintPsiNames(io.out, ShowPsiNames(workspace.psiNames));
  return CloseRomChecked(workspace, feedback) ? kExitOk : kExitFailed;
}

int SetTeleportCommand(const CommandLine& line, CliIo& io) {
  if (line.operands.size() < 3) throw UsageError("expected teleport ROM N KEY=TEXT...");
  std::size_t n = ParseIndex(line.operands[2], kTeleportCount, "the teleport number");
  auto assignments = Assignments(line.operands, 3, {"name", "x", "y"});

  Workspace workspace;
  CliFeedback feedback(io.err);
  if (!OpenRom(workspace, line.operands[1], feedback, io)) return kExitFailed;
  TeleportsForm form = ShowTeleports(workspace.teleports);
  TeleportsForm::Row& row = form.rows[n];
  for (const auto& [key, value] : assignments) {
    (key == "name" ? row.name : key == "x" ? row.x : row.y) = UnescapeText(value);
  }
  ApplyTeleportsChanges(workspace.rom, workspace.teleports, form, feedback);
  PrintTeleport(io.out, ShowTeleports(workspace.teleports), n);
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
                  target == Target::Phone ? std::vector<std::string>{"name", "pointer"}
                                          : std::vector<std::string>{"text"});

  Workspace workspace;
  CliFeedback feedback(io.err);
  if (!OpenRom(workspace, line.operands[1], feedback, io)) return kExitFailed;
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
  ApplyMiscTextChanges(workspace.rom, workspace.phoneList, workspace.ailmentNames, workspace.battleMenu, form, feedback);
  form = ShowMiscText(workspace.phoneList, workspace.ailmentNames, workspace.battleMenu, phone, ailment, battleMenu);
  if (target == Target::Phone) PrintPhone(io.out, form);
  if (target == Target::Ailment) PrintAilment(io.out, form);
  if (target == Target::BattleMenu) PrintBattleMenu(io.out, form);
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
