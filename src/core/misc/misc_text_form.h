#pragma once

#include <array>
#include <string>

#include "core/base/feedback.h"
#include "core/misc/misc_text.h"
#include "core/rom/rom_image.h"

namespace tobrel {

// What the misc text editor's widgets hold: the entries of its three lists, the
// selected position of each (-1 for none), and the fields of the selected entries,
// all texts as UTF-8.
struct MiscTextForm {
  std::array<std::string, kPhoneEntryCount> phoneChoices;
  std::array<std::string, kAilmentNameCount> ailmentChoices;
  std::array<std::string, kBattleMenuCount> battleMenuChoices;
  int phoneSelection = 0;
  int ailmentSelection = 0;
  int battleMenuSelection = 0;
  std::string phoneName;
  std::string pointer;  // "$" and hexadecimal
  std::string ailmentName;
  std::string battleMenuText;

  bool operator==(const MiscTextForm&) const = default;
};

// The lists filled in table order with the given positions selected, and the fields
// showing the selected entries. A position outside its list selects nothing and
// leaves that list's fields empty. The editor opens at 0, 0, 0 and, after a new
// selection or an Apply, shows its current positions again, which replaces whatever
// was typed.
MiscTextForm ShowMiscText(const PhoneList& phoneList, const AilmentNames& ailmentNames, const BattleMenuTexts& battleMenu, int phonePosition, int ailmentPosition,
                          int battleMenuPosition);
// Writes the selected entry of each list, changed or not, in order: the phone name
// (first 24 characters, padded with 0 to 25), the phone pointer (read as an address),
// the ailment name and the battle menu text (first 16 characters, padded with 0).
// A list without a selection writes nothing. Reports a failed write. Nothing happens
// without an open ROM.
void ApplyMiscTextChanges(RomImage& image, PhoneList& phoneList, AilmentNames& ailmentNames, BattleMenuTexts& battleMenu, const MiscTextForm& form);

}  // namespace tobrel
