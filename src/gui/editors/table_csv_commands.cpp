/*
 * Moves one table between the loaded ROM and a CSV file, with the user choosing the table and the
 * path. Both commands start in ChooseTable, and an empty answer to either question ends them
 * without a change. Export then writes the file at once, while import first parses the text,
 * builds a preview and has the user confirm the list of differences. Only after that does it write
 * to the workspace; read and preview errors end it earlier with a warning.
 */
#include "gui/editors/table_csv_commands.h"

#include <QCoreApplication>
#include <QFile>
#include <QInputDialog>
#include <QStringList>

#include <optional>
#include <string>

#include "core/diff/import_preview.h"
#include "core/rows/table_csv.h"
#include "core/text/csv.h"
#include "core/text/report_file.h"
#include "gui/editors/csv_import_dialog.h"
#include "gui/output_names.h"
#include "gui/status_notes.h"

namespace tobrel::gui {
namespace {

QString Tr(const char* text) { return QCoreApplication::translate("TableCsvCommands", text); }

QString TableTitle(CsvTable table) {
  switch (table) {
    case CsvTable::Enemies:
      return Tr("Enemies");
    case CsvTable::Items:
      return Tr("Items");
    case CsvTable::Psi:
      return Tr("PSI names");
    case CsvTable::Teleports:
      return Tr("Teleports");
    case CsvTable::Phone:
      return Tr("Phone list");
    case CsvTable::Ailments:
      return Tr("Ailment names");
    case CsvTable::BattleMenu:
      return Tr("Battle menu");
    case CsvTable::Stores:
      return Tr("Stores");
  }
  return {};
}

// The one table, or the one the user picks of several; nothing on Cancel.
std::optional<CsvTable> ChooseTable(QWidget* parent, const std::vector<CsvTable>& tables, const QString& title) {
  if (tables.empty()) return std::nullopt;
  if (tables.size() == 1) return tables.front();
  QStringList titles;
  for (CsvTable table : tables) titles << TableTitle(table);
  bool chosen = false;
  // The list is not editable (the `false`), so an accepted title is one of those offered.
  const QString title0 = QInputDialog::getItem(parent, title, Tr("Table:"), titles, 0, false, &chosen);
  if (!chosen) return std::nullopt;
  // Turns the title back into a position in `tables`; the titles were added in the same order, so
  // position 2 of both lists is the same table. Titles have to differ from each other, also when
  // translated, since indexOf returns the first match.
  return tables[static_cast<std::size_t>(titles.indexOf(title0))];
}

}  // namespace

void ExportTableToCsv(AppContext& context, QWidget* parent, const std::vector<CsvTable>& tables) {
  const std::optional<CsvTable> table = ChooseTable(parent, tables, Tr("Export Table to CSV"));
  if (!table) return;
  // Named after the table, as tobrel-cli names it: "enemies.csv".
  const QString name = QString::fromUtf8(CsvTableName(*table).data(),
                                         static_cast<qsizetype>(CsvTableName(*table).size()));
  const QString path =
      context.fileDialogs.Save(parent, FileDialogKind::Csv,
                               InLoadedRomFolder(context.workspace, name + QStringLiteral(".csv")));
  if (path.isEmpty()) return;
  if (WriteReportFile(QFile::encodeName(path).toStdString(), ExportTableCsv(context.workspace, *table),
                      GuardOutputs(context.workspace, {}), context.feedback)) {
    NoteWrittenFile(context, path);
  }
}

bool ImportTableFromCsv(AppContext& context, QWidget* parent, const std::vector<CsvTable>& tables) {
  const std::optional<CsvTable> table = ChooseTable(parent, tables, Tr("Import Table from CSV"));
  if (!table) return false;
  const QString path = context.fileDialogs.Open(parent, FileDialogKind::Csv);
  if (path.isEmpty()) return false;

  std::string text;
  std::string error;
  if (!ReadCsvFile(path.toStdString(), text, error)) {
    context.feedback.Warn(error, "Warning");
    return false;
  }
  const CsvImport import = ReadTableCsv(*table, text);
  // The same parsed `import` serves the preview and the later write, so a CSV file that changes
  // while the dialog is open has no effect on what is imported.
  const CsvImportPreview preview = PreviewTableCsvImport(context.workspace.rom.stream.Path(), import);
  if (!preview.error.empty()) {
    context.feedback.Warn(path.toStdString() + ": " + preview.error, "Warning");
    return false;
  }
  QStringList lines;
  for (const Difference& difference : preview.differences) lines << QString::fromStdString(DifferenceLine(difference));
  // Added also when there are no differences, so the dialog has at least this line.
  lines << QString::fromStdString(DifferenceCountText(preview.differences.size()));
  CsvImportDialog dialog(lines, parent);
  if (dialog.exec() != QDialog::Accepted) return false;

  const CsvImportOutcome outcome = ImportTableCsv(context.workspace, import, context.feedback);
  if (!outcome.error.empty()) {
    context.feedback.Warn(path.toStdString() + ": " + outcome.error, "Warning");
    return false;
  }
  if (outcome.written && context.showStatusNote) {
    context.showStatusNote(outcome.changedRecords == 1
                               ? Tr("1 record changed")
                               : Tr("%1 records changed").arg(outcome.changedRecords));
  }
  // Zero changed records give the caller the same answer as a Cancel or an error.
  return outcome.changedRecords > 0;
}

}  // namespace tobrel::gui
