#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/files/output_file.h"

#include "core/door/rom_door.h"
#include "core/enemies/enemy_table.h"
#include "core/items/item_table.h"
#include "core/misc/misc_text.h"
#include "core/misc/psi_names.h"
#include "core/misc/teleports.h"
#include "core/rom/rom_image.h"
#include "core/settings/recent_rom_list.h"
#include "core/stores/store_table.h"
#include "core/text/list_order.h"

namespace tobrel {

// Everything the program keeps between commands: the open image, its tables, the
// editors' list orders and positions, the recent list and the search text. The
// application owns one; tests make as many as they like.
struct Workspace {
  RomImage rom;
  // The one way to change the loaded ROM: lock, check on disk, backup, undo history.
  RomDoor door;

  // Tables read at load; the enemy and item tables stand in their list orders.
  EnemyTable enemies;
  ItemTable items;
  DescribedTable stores;  // in ROM order
  PsiNameTable psiNames;
  TeleportTable teleports;
  PhoneList phoneList;
  AilmentNames ailmentNames;
  BattleMenuTexts battleMenu;

  ListOrder enemyListOrder = ListOrder::ByName;
  ListOrder itemListOrder = ListOrder::ByName;
  int enemyListPosition = 0;
  int itemListPosition = 0;
  int storeListPosition = 0;

  RecentRomList recentRoms;
  std::string searchText;
};

// The workspace's records of a table described as data.
inline DescribedTable& DescribedTableOf(Workspace& workspace, const TableDescription&) { return workspace.stores; }
inline const DescribedTable& DescribedTableOf(const Workspace& workspace, const TableDescription&) {
  return workspace.stores;
}

// The guard of a job's new file: never the loaded ROM (when one is), nor `inputs`.
inline OutputGuard GuardOutputs(const Workspace& workspace, std::vector<std::string> inputs) {
  return {workspace.rom.loaded ? workspace.rom.stream.Path() : std::string(), std::move(inputs)};
}

}  // namespace tobrel
