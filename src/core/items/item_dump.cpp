/*
 * Builds the whole item report as one string in memory, a header and then one block per record,
 * and hands it to the report writer in a single call.
 */
#include "core/items/item_dump.h"

#include <cstdio>
#include <string_view>

#include "core/base/hex_text.h"
#include "core/items/item_form.h"
#include "core/text/report_file.h"

namespace tobrel {
namespace {


}  // namespace

std::string ItemDumpBlock(const ItemRecord& record) {
  std::string block;
  // Labels are padded to 15 characters so that the values, or their $ and 0x prefixes, start in
  // one column.
  block += "Item #:        " + std::to_string(record.index) + "\n";
  block += "Name:          " + record.name + "\n";
  block += "Effect:        " + std::to_string(record.effect) + "\n";
  block += "Cost           $" + std::to_string(record.cost) + "\n";
  block += "Type:          " + std::to_string(record.type) + "\n";
  // Strength and extra power are signed bytes that promote to int, so a stored 0xFF prints as -1.
  block += "Strength:      " + std::to_string(record.strength) + "\n";
  block += "Extra Power:   " + std::to_string(record.extraPower) + "\n";
  block += "Increase #:    " + std::to_string(record.epIncrease) + "\n";
  block += "Special Prop.: " + std::to_string(record.specialProperty) + "\n";
  block += "Desc. Address: 0x" + HexText(record.descAddress, 1, HexCase::Lower) + "\n";
  block += "Ownership:     0x" + HexText(record.ownership, 2, HexCase::Lower) + "\n";
  block += "\n";
  return block;
}

bool DumpItems(const ItemTable& table, const OutputTarget& target, const OutputGuard& guard, Feedback& feedback) {
  std::string text = ReportHeader("item");
  for (const ItemRecord& record : table) text += ItemDumpBlock(record);
  return WriteReportFile(target, text, guard, feedback);
}

}  // namespace tobrel
