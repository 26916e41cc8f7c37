/*
 * Moves phone names and pointers, ailment names and battle menu texts between the workspace and an
 * editor form. ShowMiscText lists every choice and fills the edit fields of the selected entries;
 * ApplyMiscTextChanges writes back those entries only, finding them by the selections held in the
 * form.
 */
#include "editors/misc/misc_text_form.h"

#include "editors/field_text.h"
#include "rom/game_string.h"

namespace tobrel {
namespace {

// Guards each table access by position; -1, the form's mark for no selection, fails the first
// test.
template <typename Table>
bool IsPosition(const Table& table, int position) {
  return position >= 0 && static_cast<std::size_t>(position) < table.size();
}

std::string Shown(const std::string& chars) { return GameTextToUtf8(GameText(chars)); }

template <std::size_t N>
void FillShortTexts(std::array<std::string, N>& choices,
                    const std::array<ShortTextRecord, N>& table) {
  for (std::size_t i = 0; i < N; ++i) choices[i] = Shown(table[i].text);
}

}  // namespace

MiscTextForm ShowMiscText(const Workspace& workspace, int phonePosition, int ailmentPosition,
                          int battleMenuPosition) {
  MiscTextForm form;
  // The form's array sets the count, so the phone list must have at least as many entries.
  for (std::size_t i = 0; i < form.phoneChoices.size(); ++i) {
    form.phoneChoices[i] = Shown(workspace.phoneList[i].name);
  }
  FillShortTexts(form.ailmentChoices, workspace.ailmentNames);
  FillShortTexts(form.battleMenuChoices, workspace.battleMenu);

  // A position outside its table becomes -1, and the edit fields for that table are then left
  // unfilled.
  form.phoneSelection = IsPosition(workspace.phoneList, phonePosition) ? phonePosition : -1;
  form.ailmentSelection =
      IsPosition(workspace.ailmentNames, ailmentPosition) ? ailmentPosition : -1;
  form.battleMenuSelection =
      IsPosition(workspace.battleMenu, battleMenuPosition) ? battleMenuPosition : -1;

  if (form.phoneSelection >= 0) {
    const PhoneEntry& entry = workspace.phoneList[static_cast<std::size_t>(form.phoneSelection)];
    form.phoneName = Shown(entry.name);
    // ShowHex puts a "$" in front, which ReadAddress needs to read the digits back as hexadecimal:
    // "$10" is 16, but "10" is ten.
    form.pointer = ShowHex(entry.pointer);
  }
  if (form.ailmentSelection >= 0) {
    form.ailmentName = form.ailmentChoices[static_cast<std::size_t>(form.ailmentSelection)];
  }
  if (form.battleMenuSelection >= 0) {
    form.battleMenuText =
        form.battleMenuChoices[static_cast<std::size_t>(form.battleMenuSelection)];
  }
  return form;
}

void ApplyMiscTextChanges(Workspace& workspace, const MiscTextForm& form, Feedback& feedback) {
  if (!workspace.rom.loaded) return;
  RomStream& stream = workspace.rom.stream;
  // Each selection is checked again before it indexes a table, and the three are independent: one
  // without a selection doesn't stop the others.
  if (IsPosition(workspace.phoneList, form.phoneSelection)) {
    PhoneEntry& entry = workspace.phoneList[static_cast<std::size_t>(form.phoneSelection)];
    WritePhoneName(entry, stream, ReadTextField(form.phoneName));
    WritePhonePointer(entry, stream, ReadAddress(form.pointer));
  }
  if (IsPosition(workspace.ailmentNames, form.ailmentSelection)) {
    WriteAilmentName(workspace.ailmentNames[static_cast<std::size_t>(form.ailmentSelection)],
                     stream, ReadTextField(form.ailmentName));
  }
  if (IsPosition(workspace.battleMenu, form.battleMenuSelection)) {
    WriteBattleMenuText(workspace.battleMenu[static_cast<std::size_t>(form.battleMenuSelection)],
                        stream, ReadTextField(form.battleMenuText));
  }
  // Called once after all the writes, so one call covers the three tables.
  ReportWriteFailure(stream, feedback);
}

}  // namespace tobrel
