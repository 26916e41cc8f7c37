// diff: what changed between two images, or what a patch changes in an image, by record
// and field.
#include <nlohmann/json.hpp>

#include "cli/commands.h"
#include "core/diff/patch_report.h"
#include "core/diff/rom_diff.h"

namespace tobrel::cli {
namespace {

nlohmann::ordered_json DifferenceJson(const Difference& d) {
  nlohmann::ordered_json entry;
  entry["table"] = d.table;
  switch (d.kind) {
    case DifferenceKind::Field:
      entry["index"] = d.index;
      if (!d.field.empty()) {
        entry["name"] = d.name;
        entry["field"] = d.field;
      }
      entry["old"] = d.oldText;
      entry["new"] = d.newText;
      if (d.bytesOnly) entry["bytesDiffer"] = true;
      break;
    case DifferenceKind::Sprite:
      entry["index"] = d.index;
      entry["field"] = "picture";
      break;
    case DifferenceKind::PossessionMark:
      entry["change"] = d.markAdded ? "added" : "removed";
      break;
    case DifferenceKind::Checksum:
      entry["old"] = d.oldText;
      entry["new"] = d.newText;
      break;
    case DifferenceKind::Bytes:
      entry["start"] = d.start;
      entry["end"] = d.end;
      entry["count"] = d.count;
      break;
    case DifferenceKind::OnlyInOne:
      entry["start"] = d.start;
      entry["end"] = d.end;
      entry["onlyIn"] = d.onlyInEdited ? "EDITED" : "UNEDITED";
      break;
  }
  return entry;
}

}  // namespace

// Exit status as diff and cmp give it: 0 equal, 1 different, 2 trouble.
int DiffCommand(const CommandLine& line, CliIo& io) {
  RomDiff diff;
  try {
    diff = DiffRomOrPatch(line.operands[0], line.operands[1]);
  } catch (const std::exception& error) {
    diff.ok = false;
    diff.error = error.what();
  }
  if (!diff.ok) {
    Fail(io, diff.error);
    return kExitUsage;
  }
  if (!diff.notice.empty()) Fail(io, diff.notice);
  if (line.json) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Difference& d : diff.differences) list.push_back(DifferenceJson(d));
    nlohmann::ordered_json document;
    document["differences"] = std::move(list);
    // Texts are valid UTF-8 already; a stray byte must still never stop the report.
    io.out << document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
  } else {
    io.out << DiffReportText(diff.differences);
  }
  return diff.differences.empty() ? kExitOk : kExitFailed;
}

}  // namespace tobrel::cli
