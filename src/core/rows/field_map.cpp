#include "core/rows/field_map.h"

#include <algorithm>
#include <span>

#include "core/rows/record_fields.h"
#include "core/session/possession.h"

namespace tobrel {
namespace {

void AddRecord(std::vector<MappedBytes>& map, std::string_view table, std::uint32_t start,
               std::span<const FieldSpec> specs) {
  for (const FieldSpec& spec : specs) map.push_back({start + spec.offset, spec.width, table});
}

}  // namespace

std::vector<MappedBytes> FieldMap(const Workspace& w) {
  std::vector<MappedBytes> map;
  for (const EnemyRecord& r : w.enemies) AddRecord(map, "enemies", r.romOffset, EnemyFieldSpecs());
  for (const ItemRecord& r : w.items) AddRecord(map, "items", r.romOffset, ItemFieldSpecs());
  for (const DescribedRecord& r : w.stores) {
    AddRecord(map, kStoreTable.tableName, r.fileOffset, DescribedFieldSpecs(kStoreTable));
  }
  for (const PsiNameRecord& r : w.psiNames) AddRecord(map, "psi", r.fileOffset, PsiNameFieldSpecs());
  for (const TeleportRecord& r : w.teleports) AddRecord(map, "teleports", r.fileOffset, TeleportFieldSpecs());
  for (const PhoneEntry& r : w.phoneList) AddRecord(map, "phone", r.fileOffset, PhoneFieldSpecs());
  for (const ShortTextRecord& r : w.ailmentNames) AddRecord(map, "ailments", r.fileOffset, ShortTextFieldSpecs());
  for (std::size_t n = 0; n < w.battleMenu.size(); ++n) {
    // A text another tool moved owns its new place's bytes, up to its ending 0.
    const ShortTextRecord& r = w.battleMenu[n];
    if (r.width == kMovedBattleMenuWidth) {
      map.push_back({r.fileOffset, static_cast<std::uint32_t>(r.width), "battlemenu"});
    } else {
      AddRecord(map, "battlemenu", r.fileOffset, BattleMenuFieldSpecs(static_cast<int>(n)));
    }
  }
  map.push_back({FileOffset(w.rom, kPossessionMarkOffset), 4, "quiz"});
  std::sort(map.begin(), map.end(),
            [](const MappedBytes& a, const MappedBytes& b) { return a.offset < b.offset; });
  return map;
}

bool InFieldMap(const std::vector<MappedBytes>& map, std::uint32_t offset) {
  // Runs may overlap (check boxes share their byte), so look back from the first run
  // that starts past `offset` over every run that could still reach it.
  auto after = std::upper_bound(map.begin(), map.end(), offset,
                                [](std::uint32_t at, const MappedBytes& run) { return at < run.offset; });
  for (auto it = after; it != map.begin();) {
    --it;
    if (offset < it->offset + it->size) return true;
    // Fields are at most 25 bytes wide: no earlier run reaches this far.
    if (offset - it->offset >= 32) return false;
  }
  return false;
}

}  // namespace tobrel
