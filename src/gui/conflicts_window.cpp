/*
 * Gathers a ROM path and patch paths, has the patches compared and lays the result out as a tree.
 * OnCheck reads the fields and, only when the comparison succeeds, keeps the report together with
 * the paths it was made from and calls ShowReport. Saving works from that kept pair and not from
 * the fields, which may have been edited since. The save button stays disabled until the first
 * report is shown.
 */
#include "gui/conflicts_window.h"

#include <QApplication>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <string>
#include <vector>

#include "core/session/workspace.h"
#include "core/text/report_file.h"
#include "gui/status_notes.h"
#include "gui/changes_window.h"
#include "gui/main_window.h"
#include "gui/output_names.h"
#include "gui/widgets/form_widgets.h"

namespace tobrel::gui {
namespace {

constexpr const char* kWarningTitle = "Warning";

// The row a conflict hangs from below its table's row: its record for fields, itself
// for a run of bytes; none for the mark and the checksum, whose patches hang from the
// table's row.
QString RecordTitle(const Conflict& c) {
  // The title of a run of bytes is the part of its report line between "bytes " and the first ":
  // ".
  if (c.kind == DifferenceKind::Bytes) {
    QString line = FromUtf8(ConflictLine(c)).mid(6);  // after "bytes "
    return line.left(line.indexOf(": "));
  }
  // Record 12 with a changed field reads 12 "NAME"; a conflict over the name itself, with an empty
  // field, and a sprite show the number alone.
  QString title = QString::number(c.index);
  if (c.kind == DifferenceKind::Field && !c.field.empty()) title += " \"" + FromUtf8(c.name) + "\"";
  return title;
}

}  // namespace

ConflictsWindow::ConflictsWindow(AppContext& context, QWidget* parent)
    : QDialog(parent), m_context(context) {
  setWindowTitle(tr("Check Patches for Conflicts"));
  CreateWidgets();
  ConnectWidgets();
  const RomImage& rom = m_context.workspace.rom;
  // With no ROM loaded the field stays empty, and OnCheck refuses to run until it is filled.
  if (rom.loaded) m_rom->setText(DisplayPath(rom.stream.Path()));
}

void ConflictsWindow::CreateWidgets() {
  auto* inputs = new QGridLayout;
  inputs->addWidget(new QLabel(tr("ROM:"), this), 0, 0, 1, 2);
  m_rom = new QLineEdit(this);
  m_rom->setMinimumWidth(320);
  inputs->addWidget(m_rom, 1, 0);
  m_romBrowse = new QPushButton(tr("Browse"), this);
  inputs->addWidget(m_romBrowse, 1, 1);
  inputs->addWidget(new QLabel(tr("Patches (two or more):"), this), 2, 0, 1, 2);
  m_patches = new QListWidget(this);
  m_patches->setMaximumHeight(110);
  inputs->addWidget(m_patches, 3, 0);
  auto* patchButtons = new QVBoxLayout;
  m_addPatch = new QPushButton(tr("Add…"), this);
  m_removePatch = new QPushButton(tr("Remove"), this);
  m_check = new QPushButton(tr("Check"), this);
  // Enter starts the check unless the focus is on a button that takes Enter for itself, as Browse,
  // Add and Remove do.
  m_check->setDefault(true);
  patchButtons->addWidget(m_addPatch);
  patchButtons->addWidget(m_removePatch);
  patchButtons->addStretch();
  patchButtons->addWidget(m_check);
  inputs->addLayout(patchButtons, 3, 1);

  m_tree = new QTreeWidget(this);
  m_tree->setColumnCount(2);
  m_tree->setHeaderLabels({tr("Conflict"), tr("Value")});
  m_tree->header()->setSectionResizeMode(QHeaderView::Interactive);
  m_tree->setColumnWidth(0, 320);
  m_summary = new QLabel(this);
  m_saveButton = new QPushButton(tr("Save As Text…"), this);
  // There is no report to write yet; ShowReport enables the button.
  m_saveButton->setEnabled(false);
  // A dialog's buttons are auto-default unless told otherwise, and would take Enter over from
  // Check while they have the focus.
  m_saveButton->setAutoDefault(false);
  m_closeButton = new QPushButton(tr("Close"), this);
  m_closeButton->setAutoDefault(false);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(m_saveButton);
  buttons->addStretch();
  buttons->addWidget(m_closeButton);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(inputs);
  layout->addWidget(m_tree);
  layout->addWidget(m_summary);
  layout->addLayout(buttons);
  resize(640, 560);
}

void ConflictsWindow::ConnectWidgets() {
  connect(m_romBrowse, &QPushButton::clicked, this, [this] {
    QString path = m_context.fileDialogs.Open(this, FileDialogKind::Rom);
    if (path.isEmpty()) return;
    m_rom->setText(path);
    // On to the patches, so that Return doesn't browse again.
    m_addPatch->setFocus();
  });
  connect(m_addPatch, &QPushButton::clicked, this, &ConflictsWindow::OnAddPatch);
  // Deleting an item also takes it out of its list. With no current row the pointer is null and
  // the delete does nothing.
  connect(m_removePatch, &QPushButton::clicked, this, [this] { delete m_patches->currentItem(); });
  connect(m_check, &QPushButton::clicked, this, &ConflictsWindow::OnCheck);
  connect(m_saveButton, &QPushButton::clicked, this, &ConflictsWindow::OnSaveAsText);
  connect(m_closeButton, &QPushButton::clicked, this, &QDialog::accept);
}

void ConflictsWindow::OnAddPatch() {
  // Several at once: the patches of a hack often lie in one folder.
  const QStringList paths = m_context.fileDialogs.OpenSeveral(this, FileDialogKind::Patch);
  if (paths.isEmpty()) return;
  m_patches->addItems(paths);
  // The last patch added becomes the current one, so Remove takes that one first.
  m_patches->setCurrentRow(m_patches->count() - 1);
}

void ConflictsWindow::OnCheck() {
  std::vector<std::string> patches;
  for (int i = 0; i < m_patches->count(); ++i)
    patches.push_back(CorePath(m_patches->item(i)->text()));
  // A conflict needs two patches that change the same thing, so a single one is turned away before
  // any file is read. The report already shown stays.
  if (m_rom->text().isEmpty() || patches.size() < 2) {
    m_context.feedback.Warn(tr("Name the ROM and at least two patches.").toStdString(),
                            kWarningTitle);
    return;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  ConflictReport report = FindPatchConflicts(CorePath(m_rom->text()), patches);
  // Restored before either outcome is handled, so that a warning box doesn't appear under the wait
  // cursor.
  QApplication::restoreOverrideCursor();
  if (!report.ok) {
    m_context.feedback.Warn(report.error, kWarningTitle);
    // Returning before m_report is assigned keeps the last good report, so the tree and what would
    // be saved still agree.
    return;
  }
  m_report = std::move(report);
  // The inputs are recorded with the report and not read again when saving: if the user removes a
  // patch from the list after the check, its file is still among those passed to GuardOutputs.
  m_inputs = patches;
  m_inputs.push_back(CorePath(m_rom->text()));
  ShowReport();
}

void ConflictsWindow::ShowReport() {
  m_tree->clear();
  QTreeWidgetItem* group = nullptr;
  std::string groupTable;
  QTreeWidgetItem* record = nullptr;
  QString recordTitle;
  for (const Conflict& c : m_report.conflicts) {
    // As in the changes window, a top row starts when the table changes, so the conflicts of a
    // table have to come together.
    if (group == nullptr || c.table != groupTable) {
      group = new QTreeWidgetItem(m_tree, {ChangeGroupTitle(c.table)});
      group->setFirstColumnSpanned(true);
      groupTable = c.table;
      record = nullptr;
    }
    // The patches of the mark and the checksum stay on this parent, the table's row; the other
    // kinds move it further down.
    QTreeWidgetItem* parent = group;
    if (c.kind == DifferenceKind::Field || c.kind == DifferenceKind::Sprite ||
        c.kind == DifferenceKind::Bytes) {
      // Neighbouring conflicts with the same record title share one row, while each run of bytes
      // gets a row of its own.
      if (record == nullptr || RecordTitle(c) != recordTitle || c.kind == DifferenceKind::Bytes) {
        recordTitle = RecordTitle(c);
        record = new QTreeWidgetItem(group, {recordTitle});
      }
      parent = record;
    }
    // Marks a conflict whose patches agree on the value. The note goes on the row its patches hang
    // from: the run of bytes, the field, or the table's row for the mark and the checksum.
    QString same = c.sameValue ? tr(" (same value)") : QString();
    if (c.kind == DifferenceKind::Bytes) {
      record->setText(0, recordTitle + same);
    } else if (c.kind == DifferenceKind::Field || c.kind == DifferenceKind::Sprite) {
      QString field = c.field.empty() ? tr("name") : FromUtf8(c.field);
      // Fields and sprites get one more level, so the values of two fields of one record stay
      // apart.
      parent = new QTreeWidgetItem(record, {field + same});
    } else if (c.sameValue) {
      group->setText(0, group->text(0) + same);
    }
    for (const PatchValue& value : c.values) {
      QString shown = c.gameText ? FromUtf8("\"" + value.value + "\"") : FromUtf8(value.value);
      // One row for each patch and what it sets. The parent row owns it, so the pointer needn't be
      // kept.
      new QTreeWidgetItem(parent, {FromUtf8(value.patch), shown});
    }
  }
  m_tree->expandAll();
  QStringList summary = {FromUtf8(ConflictCountText(m_report.Count()))};
  // The notices follow the count, each starting a line of its own in the label.
  for (const std::string& notice : m_report.notices) summary << FromUtf8(notice);
  m_summary->setText(summary.join('\n'));
  // Enabled for a report without conflicts too, since that result can also be saved.
  m_saveButton->setEnabled(true);
}

void ConflictsWindow::OnSaveAsText() {
  QString path =
      m_context.fileDialogs.Save(this, FileDialogKind::Text, LoadedRomFolder(m_context.workspace));
  if (path.isEmpty()) return;
  // Writes the report of the last successful check, and guards the files that check read, whatever
  // the fields name now.
  if (WriteReportFile(CorePath(path), ConflictReportText(m_report), GuardOutputs(m_context.workspace, m_inputs),
                      m_context.feedback)) {
    NoteWrittenFile(m_context, path);
  }
}

}  // namespace tobrel::gui
