/*
 * Turns a flat list of differences into a tree whose rows can be traced back to that list. Refresh
 * runs the comparison, stores its differences and builds the rows, giving the rows below a table's
 * their place in the stored list. Copying and opening start from that place, so list and tree must
 * be replaced together. Saving writes the whole stored list, whatever is selected. Opening a
 * record ends in another Refresh, which deletes the rows that were there before.
 */
#include "gui/changes_window.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <map>
#include <set>
#include <string>

#include "core/session/workspace.h"
#include "core/text/report_file.h"
#include "gui/status_notes.h"
#include "gui/main_window.h"
#include "gui/output_names.h"
#include "gui/widgets/form_widgets.h"

namespace tobrel::gui {
namespace {

// Which difference a tree row stands for: its place in the report.
constexpr int kDifferenceRole = Qt::UserRole;

QString Quoted(const Difference& d, const std::string& text) {
  return d.gameText ? FromUtf8("\"" + text + "\"") : FromUtf8(text);
}

// The places in the report of the rows at and below `item`: its own for a row of one
// difference, its rows' for a record's or a table's.
void CollectDifferences(const QTreeWidgetItem* item, std::set<std::size_t>& places) {
  // A record's row carries a place too, but having children it is never asked for it here. The set
  // counts a difference once when both a record and one of its fields are selected.
  if (item->childCount() == 0) {
    const QVariant data = item->data(0, kDifferenceRole);
    if (data.isValid()) places.insert(static_cast<std::size_t>(data.toInt()));
    return;
  }
  for (int i = 0; i < item->childCount(); ++i) CollectDifferences(item->child(i), places);
}

}  // namespace

// The tree's top rows, in report order.
QString ChangeGroupTitle(const std::string& table) {
  // The map is built once, so it holds only the marked source texts; the translation is looked up
  // on each call.
  static const std::map<std::string, const char*> titles = {
      {"enemy", QT_TRANSLATE_NOOP("tobrel::gui::ChangesWindow", "Enemies")},
      {"item", QT_TRANSLATE_NOOP("tobrel::gui::ChangesWindow", "Items")},
      {"store", QT_TRANSLATE_NOOP("tobrel::gui::ChangesWindow", "Stores")},
      {"psi", QT_TRANSLATE_NOOP("tobrel::gui::ChangesWindow", "PSI names")},
      {"teleport", QT_TRANSLATE_NOOP("tobrel::gui::ChangesWindow", "Teleports")},
      {"phone", QT_TRANSLATE_NOOP("tobrel::gui::ChangesWindow", "Phone list")},
      {"ailment", QT_TRANSLATE_NOOP("tobrel::gui::ChangesWindow", "Ailment names")},
      {"battlemenu", QT_TRANSLATE_NOOP("tobrel::gui::ChangesWindow", "Battle menu")},
      {"sprite", QT_TRANSLATE_NOOP("tobrel::gui::ChangesWindow", "Sprite pictures")},
      {"possession mark", QT_TRANSLATE_NOOP("tobrel::gui::ChangesWindow", "Possession mark")},
      {"checksum", QT_TRANSLATE_NOOP("tobrel::gui::ChangesWindow", "Checksum")},
      {"bytes", QT_TRANSLATE_NOOP("tobrel::gui::ChangesWindow", "Other bytes")},
  };
  auto found = titles.find(table);
  // A table without a title here is shown under its own name from the report.
  return found == titles.end() ? FromUtf8(table)
                               : ChangesWindow::tr(found->second);
}

ChangesWindow::ChangesWindow(AppContext& context, Compare compare, OpenRecord openRecord,
                             QWidget* parent)
    : QDialog(parent),
      m_context(context),
      m_compare(std::move(compare)),
      m_openRecord(std::move(openRecord)) {
  // Refresh fills the tree and shows or hides the note, so the widgets must exist first. It also
  // calls the comparison, which therefore has to be ready to run while the window is being
  // constructed.
  CreateWidgets();
  ConnectWidgets();
  Refresh();
}

void ChangesWindow::SetFixedTitle(const QString& title) {
  // Kept as well as shown: the constructor has already put the count in the title, and each later
  // Refresh would put it back.
  m_fixedTitle = title;
  setWindowTitle(title);
}

void ChangesWindow::CreateWidgets() {
  m_tree = new QTreeWidget(this);
  m_tree->setColumnCount(3);
  m_tree->setHeaderLabels({tr("Change"), tr("Old"), tr("New")});
  m_tree->header()->setSectionResizeMode(QHeaderView::Interactive);
  m_tree->setColumnWidth(0, 260);
  m_tree->setColumnWidth(1, 170);
  m_tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // The tree has the focus when its rows are used, so its key presses are caught before it handles
  // them itself.
  m_tree->installEventFilter(this);
  m_emptyNote = new QLabel(tr("No differences."), this);
  m_emptyNote->hide();
  m_saveButton = new QPushButton(tr("Save As Text…"), this);
  m_closeButton = new QPushButton(tr("Close"), this);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(m_saveButton);
  buttons->addStretch();
  buttons->addWidget(m_closeButton);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_tree);
  layout->addWidget(m_emptyNote);
  layout->addLayout(buttons);
  resize(640, 420);
}

void ChangesWindow::ConnectWidgets() {
  connect(m_saveButton, &QPushButton::clicked, this, &ChangesWindow::OnSaveAsText);
  connect(m_closeButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(m_tree, &QTreeWidget::itemDoubleClicked, this,
          [this](QTreeWidgetItem* item, int) { OnItemDoubleClicked(item); });
}

void ChangesWindow::Refresh() {
  RomDiff diff = m_compare();
  if (!diff.ok) m_context.feedback.Warn(diff.error, "Warning");
  // The rows made below store indexes into this list, so it is replaced just before the tree is
  // rebuilt.
  m_differences = std::move(diff.differences);
  setWindowTitle(m_fixedTitle.isEmpty()
                     ? tr("Changes (%1)").arg(FromUtf8(DifferenceCountText(m_differences.size())))
                     : m_fixedTitle);

  m_tree->clear();
  QTreeWidgetItem* group = nullptr;
  QTreeWidgetItem* record = nullptr;
  std::string groupTable;
  int recordIndex = -1;
  for (std::size_t i = 0; i < m_differences.size(); ++i) {
    const Difference& d = m_differences[i];
    // A new top row starts whenever the table differs from the previous difference's. This counts
    // on the report keeping a table's differences together; a table that came back later would get
    // a second top row.
    if (group == nullptr || d.table != groupTable) {
      group = new QTreeWidgetItem(m_tree, {ChangeGroupTitle(d.table)});
      group->setFirstColumnSpanned(true);
      groupTable = d.table;
      // Without this, item 5 straight after enemy 5 would be put under the enemy's row, as only
      // the index is compared below.
      record = nullptr;
    }
    QStringList columns;
    switch (d.kind) {
      case DifferenceKind::Field: {
        if (record == nullptr || d.index != recordIndex) {
          QString title = QString::number(d.index);
          // A difference with an empty field is in the name itself, whose old and new texts stand
          // in the columns, so the title is then the number alone.
          if (!d.field.empty()) title += " \"" + FromUtf8(d.name) + "\"";
          record = new QTreeWidgetItem(group, {title});
          // The record's row takes the place of its first difference, which is enough to open the
          // record from it.
          record->setData(0, kDifferenceRole, static_cast<int>(i));
          recordIndex = d.index;
        }
        QString field = d.field.empty() ? tr("name") : FromUtf8(d.field);
        if (d.bytesOnly) field += tr(" (bytes differ)");
        auto* row = new QTreeWidgetItem(record, {field, Quoted(d, d.oldText), Quoted(d, d.newText)});
        row->setData(0, kDifferenceRole, static_cast<int>(i));
        // The field's row is already made, below its record; the shared code after the switch
        // would add another one directly below the table.
        continue;
      }
      case DifferenceKind::Sprite:
        columns = {tr("%1 frame %2").arg(d.index).arg(d.frame), QString(), tr("picture changed")};
        break;
      case DifferenceKind::PossessionMark:
        columns = {d.markAdded ? tr("added") : tr("removed")};
        break;
      case DifferenceKind::Checksum:
        columns = {tr("checksum"), FromUtf8(d.oldText), FromUtf8(d.newText)};
        break;
      case DifferenceKind::Bytes:
      case DifferenceKind::OnlyInOne: {
        // The report line after "bytes ": the offsets, then what differs.
        QString line = FromUtf8(DifferenceLine(d)).mid(6);
        int colon = line.indexOf(": ");
        columns = {line.left(colon), QString(), line.mid(colon + 2)};
        break;
      }
    }
    auto* row = new QTreeWidgetItem(group, columns);
    // The place is stored as an int because QVariant takes one directly; readers cast it back to
    // an index.
    row->setData(0, kDifferenceRole, static_cast<int>(i));
  }
  m_tree->expandAll();
  m_emptyNote->setVisible(m_differences.empty());
}

QString ChangesWindow::SelectedLines() const {
  std::set<std::size_t> places;
  // The selection need not come in tree order; the set sorts the places, which gives the lines in
  // report order.
  for (const QTreeWidgetItem* item : m_tree->selectedItems()) CollectDifferences(item, places);
  QString lines;
  for (std::size_t place : places) {
    if (place < m_differences.size()) lines += FromUtf8(DifferenceLine(m_differences[place])) + '\n';
  }
  return lines;
}

bool ChangesWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_tree && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->matches(QKeySequence::Copy)) {
      const QString lines = SelectedLines();
      // With no lines to copy, the clipboard keeps what it held, but the key still counts as
      // handled.
      if (!lines.isEmpty()) QApplication::clipboard()->setText(lines);
      return true;
    }
    // Enter opens the record as a double-click does, rather than pressing a button.
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
        m_tree->currentItem() != nullptr) {
      OnItemDoubleClicked(m_tree->currentItem());
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void ChangesWindow::OnSaveAsText() {
  QString path =
      m_context.fileDialogs.Save(this, FileDialogKind::Text, LoadedRomFolder(m_context.workspace));
  if (path.isEmpty()) return;
  // The guard is given the report's input files along with the workspace, and the status line
  // names the file only when the writing succeeded.
  if (WriteReportFile(CorePath(path), DiffReportText(m_differences), GuardOutputs(m_context.workspace, m_inputs),
                      m_context.feedback)) {
    NoteWrittenFile(m_context, path);
  }
}

void ChangesWindow::OnItemDoubleClicked(QTreeWidgetItem* item) {
  QVariant data = item->data(0, kDifferenceRole);
  // A table's top row has no place, so a double-click on it opens nothing.
  if (!data.isValid() || !m_openRecord) return;
  std::size_t i = static_cast<std::size_t>(data.toInt());
  // Only field differences belong to a record that can be opened; sprites, the mark, the checksum
  // and bytes stop here.
  if (i >= m_differences.size() || m_differences[i].kind != DifferenceKind::Field) return;
  // The callback gets a reference into m_differences, so the list must not be replaced until it
  // returns. Refresh then clears the tree and deletes `item`, which must not be used after that.
  m_openRecord(m_differences[i]);
  // The editor may have changed the image.
  Refresh();
}

}  // namespace tobrel::gui
