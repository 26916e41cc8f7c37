#pragma once

// Where each record of the tables starts in an image with its copier header, for
// tests that write fixture bytes or look for changed ones.

#include <cstddef>
#include <cstdint>

#include "core/enemies/enemy_table.h"
#include "core/items/item_table.h"
#include "core/misc/misc_text.h"
#include "core/misc/psi_names.h"
#include "core/misc/teleports.h"

namespace tobrel::testing {

// An image long enough for every sprite picture (the last one ends at 0x1547C0).
inline constexpr std::size_t kSpriteRomSize = 0x154800;

constexpr std::uint32_t EnemyEntryAt(int index) {
  return kEnemyTableOffset + kEnemyEntrySize * static_cast<std::uint32_t>(index);
}
constexpr std::uint32_t ItemEntryAt(int index) {
  return kItemTableOffset + kItemEntrySize * static_cast<std::uint32_t>(index);
}
// The end of the item table: a fixture this long holds every item.
inline constexpr std::uint32_t kItemTableEnd = ItemEntryAt(kItemCount);
constexpr std::uint32_t PsiNameAt(int index) {
  return kPsiNamesOffset + static_cast<std::uint32_t>(kPsiNameWidth * index);
}
constexpr std::uint32_t TeleportAt(int index) {
  return kTeleportsOffset + kTeleportEntrySize * static_cast<std::uint32_t>(index);
}
constexpr std::uint32_t PhoneEntryAt(int index) {
  return kPhoneListOffset + kPhoneEntrySize * static_cast<std::uint32_t>(index);
}
constexpr std::uint32_t AilmentNameAt(int index) {
  return kAilmentNamesOffset + static_cast<std::uint32_t>(kShortTextWidth * index);
}
constexpr std::uint32_t BattleMenuTextAt(int index) {
  return kBattleMenuOffset + static_cast<std::uint32_t>(kShortTextWidth * index);
}

}  // namespace tobrel::testing
