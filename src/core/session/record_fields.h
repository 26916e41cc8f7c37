#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/enemies/enemy_table.h"
#include "core/items/item_table.h"
#include "core/misc/misc_text.h"
#include "core/misc/psi_names.h"
#include "core/misc/teleports.h"

namespace tobrel {

// One field of a record as the command line, the change report and the exports name
// it: its key, the bytes of the entry that hold it, and whether it is game text
// (shown in double quotes in a report) or a number, choice or check.
struct FieldSpec {
  std::string_view key;
  std::uint32_t offset;  // from the start of the entry
  std::uint32_t width;   // bytes; check fields share the byte of their bits
  bool gameText;
};

// The fields of each table, in the order their editor shows them.
std::span<const FieldSpec> EnemyFieldSpecs();
std::span<const FieldSpec> ItemFieldSpecs();
std::span<const FieldSpec> PsiNameFieldSpecs();  // one field, "name"
std::span<const FieldSpec> TeleportFieldSpecs();
std::span<const FieldSpec> PhoneFieldSpecs();
std::span<const FieldSpec> ShortTextFieldSpecs();  // ailment names and battle menu: "text"

std::vector<std::string> FieldKeys(std::span<const FieldSpec> specs);

// The shown text of every field of one record, in the order of its specs: what the
// editor's widget shows (a choice as the number it stands for, "none" for no
// selection; a check as 0 or 1), escaped as EscapeText does.
std::vector<std::string> ShownEnemyFields(const EnemyTable& enemies, const ItemTable& items,
                                          int position);
std::vector<std::string> ShownItemFields(const ItemTable& items, int position);
std::vector<std::string> ShownPsiNameFields(const PsiNameTable& names, int n);
std::vector<std::string> ShownTeleportFields(const TeleportTable& teleports, int n);
std::vector<std::string> ShownPhoneFields(const PhoneList& phones, int n);
std::vector<std::string> ShownAilmentFields(const AilmentNames& names, int n);
std::vector<std::string> ShownBattleMenuFields(const BattleMenuTexts& texts, int n);

// The text of a choice's value: the number, or "none" for no selection.
std::string ChoiceText(int value);

}  // namespace tobrel
