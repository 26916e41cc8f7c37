// conflicts: which fields and bytes more than one patch changes.
#include <nlohmann/json.hpp>

#include "cli/commands.h"
#include "core/diff/patch_conflicts.h"

namespace tobrel::cli {
namespace {

// The keys depend on the kind: a run of bytes gets start and end, a field or sprite gets index,
// and any other kind gets only the table before the patches and sameValue.
nlohmann::ordered_json ConflictJson(const Conflict& c) {
  nlohmann::ordered_json entry;
  entry["table"] = c.table;
  if (c.kind == DifferenceKind::Bytes) {
    entry["start"] = c.start;
    entry["end"] = c.end;
  } else if (c.kind == DifferenceKind::Field || c.kind == DifferenceKind::Sprite) {
    entry["index"] = c.index;
    if (!c.field.empty()) {
      // A sprite conflict carries its field but no name.
      if (c.kind == DifferenceKind::Field) entry["name"] = c.name;
      entry["field"] = c.field;
    }
  }
  nlohmann::ordered_json values = nlohmann::ordered_json::array();
  for (const PatchValue& value : c.values) {
    values.push_back({{"patch", value.patch}, {"value", value.value}});
  }
  entry["patches"] = std::move(values);
  entry["sameValue"] = c.sameValue;
  return entry;
}

}  // namespace

// Exit status as diff gives it: 0 none, 1 some, 2 trouble.
int ConflictsCommand(const CommandLine& line, CliIo& io) {
  // Operand 0 is the ROM and the rest are patches. At least one operand must be present, or
  // begin() + 1 would pass the end.
  const std::vector<std::string> patches(line.operands.begin() + 1, line.operands.end());
  ConflictReport report;
  // An exception ends up in the same report as an ordinary failure, so both leave with kExitUsage
  // and neither can be taken for "conflicts found".
  try {
    report = FindPatchConflicts(line.operands[0], patches);
  } catch (const std::exception& error) {
    report.ok = false;
    report.error = error.what();
  }
  if (!report.ok) {
    Fail(io, report.error);
    return kExitUsage;
  }
  // Notices are passed on but don't change the exit status.
  for (const std::string& notice : report.notices) Fail(io, notice);
  if (line.json) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Conflict& c : report.conflicts) list.push_back(ConflictJson(c));
    nlohmann::ordered_json document;
    document["conflicts"] = std::move(list);
    document["count"] = report.Count();
    // With the replace handler, invalid UTF-8 in a name or value becomes a replacement character;
    // the default handler would throw here.
    io.out << document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
  } else {
    io.out << ConflictReportText(report);
  }
  return report.Count() == 0 ? kExitOk : kExitFailed;
}

}  // namespace tobrel::cli
