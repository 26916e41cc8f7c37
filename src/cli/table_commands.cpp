// dump and find: the enemy and item editors' whole-table commands, and the store list.
#include <ostream>

#include "cli/commands.h"
#include "core/enemies/enemy_dump.h"
#include "core/enemies/enemy_find.h"
#include "core/enemies/enemy_form.h"
#include "core/enemies/enemy_list_order.h"
#include "core/items/item_dump.h"
#include "core/items/item_find.h"
#include "core/items/item_list_order.h"
#include "core/stores/store_form.h"
#include "core/text/field_text.h"
#include "core/text/report_file.h"
#include "core/text/search_text.h"

namespace tobrel::cli {
namespace {

enum class TableKind { Enemies, Items };

TableKind ParseTableKind(const std::string& text) {
  if (text == "enemies") return TableKind::Enemies;
  if (text == "items") return TableKind::Items;
  throw UsageError("expected enemies or items, not \"" + text + "\"");
}

// The list order of the chosen table; by name, as at program start, unless --order
// says otherwise.
ListOrder ParseOrder(TableKind kind, const std::optional<std::string>& order) {
  if (!order || *order == "name") return ListOrder::ByName;
  if (*order == "rom") return ListOrder::Original;
  if (kind == TableKind::Enemies && *order == "game") return ListOrder::ByGameOrder;
  if (kind == TableKind::Items && *order == "type") return ListOrder::ByType;
  throw UsageError(
      "--order must be " +
      std::string(kind == TableKind::Enemies ? "name, game or rom" : "name, type or rom") +
      ", not \"" + *order + "\"");
}

// Loads the ROM and puts the chosen table into the chosen order, as the user would
// by picking it from the editor's View menu after the load.
bool LoadInOrder(Workspace& workspace, const std::string& path, TableKind kind, ListOrder order,
                 CliFeedback& feedback) {
  if (!OpenRom(workspace, path, feedback, RomUse::Read)) return false;
  if (kind == TableKind::Enemies) {
    workspace.enemyListOrder = order;
    ApplyListOrder(workspace.enemies, order);
  } else {
    workspace.itemListOrder = order;
    ApplyItemListOrder(workspace.items, order);
  }
  return true;
}

// `dump stores`: one line per store, its items named as the item editor names them.
int DumpStoresCommand(const CommandLine& line, CliIo& io) {
  if (line.order) throw UsageError("--order is for enemies and items; stores are listed by number");
  const OutputTarget out = OutputOperand(line.operands[2], io);
  Workspace workspace;
  CliFeedback feedback(io.err);
  if (!OpenRom(workspace, line.operands[1], feedback, RomUse::Read)) return kExitFailed;
  const bool written = WriteReportFile(out, StoreDumpText(workspace.stores, workspace.items),
                                       OutputGuard{{}, {line.operands[1]}}, feedback);
  CloseRom(workspace, feedback);
  return written ? kExitOk : kExitFailed;
}

}  // namespace

int DumpCommand(const CommandLine& line, CliIo& io) {
  if (line.operands[0] == kStoreTable.tableName) return DumpStoresCommand(line, io);
  TableKind kind = ParseTableKind(line.operands[0]);
  ListOrder order = ParseOrder(kind, line.order);
  const OutputTarget out = OutputOperand(line.operands[2], io);
  const OutputGuard guard{{}, {line.operands[1]}};

  Workspace workspace;
  CliFeedback feedback(io.err);
  if (!LoadInOrder(workspace, line.operands[1], kind, order, feedback)) return kExitFailed;
  bool written = kind == TableKind::Enemies ? DumpEnemies(workspace.enemies, out, EnemyDumpSections{}, guard, feedback)
                                            : DumpItems(workspace.items, out, guard, feedback);
  CloseRom(workspace, feedback);
  return written ? kExitOk : kExitFailed;
}

int FindCommand(const CommandLine& line, CliIo& io) {
  TableKind kind = ParseTableKind(line.operands[0]);
  ListOrder order = ParseOrder(kind, line.order);
  // The search dialog refuses an empty text, which would match everything.
  if (line.operands[2].empty()) throw UsageError("the search text is empty");
  // As the search dialog takes it: game text, cut to its first 24 characters.
  std::string text = SearchTextFromField(UnescapeText(line.operands[2]));

  Workspace workspace;
  CliFeedback feedback(io.err);
  if (!LoadInOrder(workspace, line.operands[1], kind, order, feedback)) return kExitFailed;
  std::vector<int> hits = kind == TableKind::Enemies ? FindEnemies(workspace.enemies, text)
                                                     : FindItems(workspace.items, text);
  for (int position : hits) {
    auto p = static_cast<std::size_t>(position);
    std::string choice = kind == TableKind::Enemies ? EnemyChoiceText(workspace.enemies[p])
                                                    : ItemChoiceText(workspace.items[p]);
    io.out << position << '\t' << EscapeText(GameTextToUtf8(choice)) << '\n';
  }
  CloseRom(workspace, feedback);
  if (hits.empty()) return Fail(io, "String not found");
  return kExitOk;
}

}  // namespace tobrel::cli
