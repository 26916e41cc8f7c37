// export and import: a table as a spreadsheet file, and back through the editor's Apply.
#include "cli/commands.h"
#include "core/diff/import_preview.h"
#include "core/files/shown_path.h"
#include "core/rows/table_csv.h"
#include "core/text/csv.h"
#include "core/text/report_file.h"

namespace tobrel::cli {
namespace {

// Turns an unknown table name into a UsageError that lists the accepted ones, so callers always
// get a valid table.
CsvTable ParseCsvTable(const std::string& name) {
  std::optional<CsvTable> table = CsvTableNamed(name);
  if (!table) throw UsageError("expected one of " + CsvTableNames() + ", not \"" + name + "\"");
  return *table;
}

}  // namespace

// Operands are table, ROM and output file. The ROM is opened for reading only.
int ExportCommand(const CommandLine& line, CliIo& io) {
  CsvTable table = ParseCsvTable(line.operands[0]);
  const OutputTarget out = OutputOperand(line.operands[2], io);

  Workspace workspace;
  CliFeedback feedback(io.err);
  if (!OpenRom(workspace, line.operands[1], feedback, RomUse::Read)) return kExitFailed;
  // The ROM's path goes into the guard along with the output target. The result is kept rather
  // than returned at once, so that the ROM is closed after a failed write too.
  bool written = WriteReportFile(out, ExportTableCsv(workspace, table), OutputGuard{{}, {line.operands[1]}}, feedback);
  CloseRom(workspace, feedback);
  return written ? kExitOk : kExitFailed;
}

// The CSV is read and parsed in full before the ROM is opened, so a malformed file ends the
// command with the ROM untouched.
int ImportCommand(const CommandLine& line, CliIo& io) {
  CsvTable table = ParseCsvTable(line.operands[0]);
  const std::string& romPath = line.operands[1];
  const std::string& csvPath = line.operands[2];
  if (!CanReadCsv()) return Fail(io, kNoCsvReader);
  std::string text;
  std::string error;
  // A path of "-" reads the CSV from io.in.
  const bool read = csvPath == "-" ? ReadCsvStream(io.in, "standard input", text, error)
                                   : ReadCsvFile(csvPath, text, error);
  if (!read) return Fail(io, error);
  CsvImport import = ReadTableCsv(table, text);
  if (!import.error.empty()) throw UsageError(ShownPath(csvPath) + ": " + import.error);

  // A dry run returns from this block, before backups are set up or the ROM is opened for writing,
  // and prints the differences the import would make.
  if (line.dryRun) {
    CsvImportPreview preview = PreviewTableCsvImport(romPath, import);
    if (!preview.error.empty()) throw UsageError(ShownPath(csvPath) + ": " + preview.error);
    io.out << DiffReportText(preview.differences);
    return kExitOk;
  }

  Workspace workspace;
  CliFeedback feedback(io.err);
  // Backups are configured before the ROM is opened for writing.
  UseBackups(workspace, line);
  if (!OpenRom(workspace, romPath, feedback, RomUse::Write)) return kExitFailed;
  CsvImportOutcome outcome = ImportTableCsv(workspace, import, feedback);
  // The close stands first in the && on purpose: with the operands swapped, an import that wrote
  // nothing would skip it.
  bool written = CloseRomChecked(workspace, feedback) && outcome.written;
  // Thrown only now, when the ROM has already been closed.
  if (!outcome.error.empty()) throw UsageError(ShownPath(csvPath) + ": " + outcome.error);
  if (!written) return kExitFailed;
  // The count picks the wording: 1 gives "1 record changed", 0 gives "0 records changed".
  io.out << outcome.changedRecords << (outcome.changedRecords == 1 ? " record changed" : " records changed")
         << '\n';
  return kExitOk;
}

}  // namespace tobrel::cli
