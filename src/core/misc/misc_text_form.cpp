/*
 * Fills the misc text editor's form from the three tables and writes the selected entries back.
 * ShowMiscText converts the list texts first, then settles the selections, then fills the fields
 * from the selected entries. ApplyMiscTextChanges takes the same selections from the form and
 * updates ROM and records together, so showing the tables again gives the stored values. It leaves
 * the form itself unchanged.
 */
#include "core/misc/misc_text_form.h"

#include "core/rom/game_string.h"
#include "core/text/field_text.h"

namespace tobrel {
namespace {

// The sign is tested before the cast, since -1 as std::size_t would be a huge number.
template <typename Table>
bool IsPosition(const Table& table, int position) {
  return position >= 0 && static_cast<std::size_t>(position) < table.size();
}

// The records hold the full field width, so GameText takes the text part out before the conversion
// to UTF-8.
std::string Shown(const std::string& chars) { return GameTextToUtf8(GameText(chars)); }

template <std::size_t N>
void FillShortTexts(std::array<std::string, N>& choices,
                    const std::array<ShortTextRecord, N>& table) {
  for (std::size_t i = 0; i < N; ++i) choices[i] = Shown(table[i].text);
}

}  // namespace

MiscTextForm ShowMiscText(const PhoneList& phoneList, const AilmentNames& ailmentNames, const BattleMenuTexts& battleMenu, int phonePosition, int ailmentPosition,
                          int battleMenuPosition) {
  MiscTextForm form;
  for (std::size_t i = 0; i < form.phoneChoices.size(); ++i) {
    form.phoneChoices[i] = Shown(phoneList[i].name);
  }
  FillShortTexts(form.ailmentChoices, ailmentNames);
  FillShortTexts(form.battleMenuChoices, battleMenu);

  // The form's selections default to 0, so an invalid position has to be turned into -1
  // explicitly. With 5 phone entries, position 5 gives -1 and the phone fields stay empty.
  form.phoneSelection = IsPosition(phoneList, phonePosition) ? phonePosition : -1;
  form.ailmentSelection =
      IsPosition(ailmentNames, ailmentPosition) ? ailmentPosition : -1;
  form.battleMenuSelection =
      IsPosition(battleMenu, battleMenuPosition) ? battleMenuPosition : -1;

  if (form.phoneSelection >= 0) {
    const PhoneEntry& entry = phoneList[static_cast<std::size_t>(form.phoneSelection)];
    form.phoneName = Shown(entry.name);
    form.pointer = ShowHex(entry.pointer);
  }
  if (form.ailmentSelection >= 0) {
    // The list entry is already converted, so the field takes a copy and both show the same text.
    form.ailmentName = form.ailmentChoices[static_cast<std::size_t>(form.ailmentSelection)];
  }
  if (form.battleMenuSelection >= 0) {
    form.battleMenuText =
        form.battleMenuChoices[static_cast<std::size_t>(form.battleMenuSelection)];
  }
  return form;
}

void ApplyMiscTextChanges(RomImage& image, PhoneList& phoneList, AilmentNames& ailmentNames, BattleMenuTexts& battleMenu, const MiscTextForm& form) {
  if (!image.loaded) return;
  RomStream& stream = image.stream;
  // Each list is checked by itself, so one without a selection does not stop the others from being
  // written.
  if (IsPosition(phoneList, form.phoneSelection)) {
    PhoneEntry& entry = phoneList[static_cast<std::size_t>(form.phoneSelection)];
    WritePhoneName(entry, stream, ReadTextField(form.phoneName));
    WritePhonePointer(entry, stream, ReadAddress(form.pointer));
  }
  if (IsPosition(ailmentNames, form.ailmentSelection)) {
    // The table element is passed by reference, so the writer's result lands in the table the
    // caller shows from.
    WriteAilmentName(ailmentNames[static_cast<std::size_t>(form.ailmentSelection)],
                     stream, ReadTextField(form.ailmentName));
  }
  if (IsPosition(battleMenu, form.battleMenuSelection)) {
    WriteBattleMenuText(battleMenu[static_cast<std::size_t>(form.battleMenuSelection)],
                        stream, ReadTextField(form.battleMenuText));
  }
}

}  // namespace tobrel
