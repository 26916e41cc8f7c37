/*
 * Shows one whole table as a grid and turns each cell edit, paste, undo and redo into a change of
 * the loaded ROM's tables. Values reach the view from the workspace through the table model and
 * the sorting proxy; they come back from the cell delegate or the clipboard as rows of key and
 * value, and both ways meet in WriteRows. After a write or a replay the tables are read again,
 * through the `changed` hook or Refresh. The view counts rows as sorted and filtered, so copy and
 * paste map each row to its record first. ShowWritable and SizeColumns need the widgets, and
 * ShowWritable the paste action too, so they come last in construction.
 */
#include "gui/table/table_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <set>

#include "core/session/edit_steps.h"
#include "core/text/field_text.h"
#include "gui/app_icons.h"
#include "gui/edit_menu.h"
#include "gui/editors/field_labels.h"
#include "gui/read_only_rom.h"
#include "gui/table/cell_delegate.h"
#include "gui/table/table_model.h"
#include "gui/table/table_sort_proxy.h"
#include "gui/widgets/elided_label.h"

namespace tobrel::gui {
namespace {

// The widest a column starts, however long its texts: a name or an action's name.
constexpr int kWidestColumn = 240;

// The grid: a cell editor holding a text its field can't take stays open when the user
// clicks away, as it does on Enter; only Escape (or the window's end) gives it up.
class TableGridView final : public QTableView {
 public:
  using QTableView::QTableView;

 protected:
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override {
    const auto* cells = qobject_cast<const CellDelegate*>(itemDelegate());
    // Escape arrives as RevertModelCache and passes even with a refused text. Any other hint, such
    // as that of a lost focus or a Tab, is dropped while RefusalOf gives a reason, so the editor
    // keeps its typing and a Tab doesn't move on.
    if (hint != QAbstractItemDelegate::RevertModelCache && cells != nullptr &&
        !cells->RefusalOf(editor).isEmpty()) {
      return;
    }
    QTableView::closeEditor(editor, hint);
  }
};

// The plain title, without the read-only note. It also serves as the grid's accessible name.
QString WindowTitle(CsvTable table) {
  switch (table) {
    case CsvTable::Enemies:
      return TableWindow::tr("Enemy Table");
    case CsvTable::Stores:
      return TableWindow::tr("Store Table");
    default:
      return TableWindow::tr("Item Table");
  }
}

}  // namespace

TableWindow::TableWindow(AppContext& context, CsvTable table, TableWindowHooks hooks,
                         QWidget* parent)
    : QMainWindow(parent), m_context(context), m_table(table), m_hooks(std::move(hooks)) {
  // Closing destroys the window, so whoever opened it must not use a plain pointer to it
  // afterwards.
  setAttribute(Qt::WA_DeleteOnClose);
  const bool enemies = table == CsvTable::Enemies;
  setWindowTitle(WindowTitle(table));
  // The icons of the editors of the same tables.
  setWindowIcon(m_context.icons.Icon(enemies ? 2 : 6));
  CreateWidgets();
  CreateMenus();
  ShowWritable();
  // Widths are measured only here, not on Refresh, so a width the user dragged stays through later
  // edits.
  SizeColumns();
  resize(960, 560);
}

TableWindow::~TableWindow() = default;

void TableWindow::CreateWidgets() {
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(6, 6, 6, 6);
  auto* filterRow = new QHBoxLayout;
  auto* filterLabel = new QLabel(tr("F&ilter:"), central);
  m_filter = new QLineEdit(central);
  m_filter->setPlaceholderText(tr("Names that contain this text"));
  m_filter->setClearButtonEnabled(true);
  filterLabel->setBuddy(m_filter);
  filterRow->addWidget(filterLabel);
  filterRow->addWidget(m_filter, 1);
  layout->addLayout(filterRow);

  m_model = new TableModel(m_context.workspace, m_table, this);
  // Every committed cell comes back through this callback. Its result is true only when WriteRows
  // wrote something, so an unchanged or refused value reports false.
  m_model->SetCellWriter([this](int index, std::size_t column, const std::string& value) {
    return OnCellCommitted(index, column, value);
  });
  m_proxy = new TableSortProxy(*m_model, this);

  m_view = new TableGridView(central);
  m_view->setModel(m_proxy);
  // The delegate is given the source model, while the indexes the view hands it belong to the
  // proxy.
  auto* cells = new CellDelegate(m_context.workspace, *m_model, m_context.fonts.small, m_view);
  m_view->setItemDelegate(cells);
  connect(cells, &CellDelegate::valueRefused, this,
          [this](const QString& message) { ShowStatus(message); });
  // ShowWritable sets the triggers again at the end of construction and on each Refresh, with none
  // for a read-only ROM.
  m_view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
  m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_view->setSelectionBehavior(QAbstractItemView::SelectItems);
  m_view->setWordWrap(false);
  m_view->setAlternatingRowColors(true);
  // Index order until a header is clicked.
  m_view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  // Enabling sorting sorts at once by the header's current indicator. The -1 must therefore be set
  // before this call, or the grid would open sorted by the header's default column.
  m_view->setSortingEnabled(true);
  m_view->horizontalHeader()->setSectionsMovable(false);
  // Rows of one height: nothing is measured row by row.
  QHeaderView* rows = m_view->verticalHeader();
  rows->setSectionResizeMode(QHeaderView::Fixed);
  rows->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
  layout->addWidget(m_view, 1);
  setCentralWidget(central);
  // The window's own status line: what its last edit, paste or refusal did.
  m_statusLine = new ElidedLabel(QString(), this);
  m_statusLine->setAccessibleName(tr("Status"));
  statusBar()->addWidget(m_statusLine, 1);
  m_view->setAccessibleName(WindowTitle(m_table));
  m_filter->setAccessibleName(tr("Filter"));

  connect(m_filter, &QLineEdit::textChanged, m_proxy, &TableSortProxy::SetNameFilter);
  // The filter box and the grid both show their key presses to eventFilter first, so that Escape
  // can clear the filter before it would close the window.
  m_filter->installEventFilter(this);
  m_view->installEventFilter(this);
  // Gives the keyboard and Ctrl+V a cell to start from. An empty table has no index to make
  // current, and pasting then does nothing.
  if (m_proxy->rowCount() > 0) m_view->setCurrentIndex(m_proxy->index(0, 0));
  m_view->setFocus();
}

void TableWindow::CreateMenus() {
  m_editMenu = MakeEditMenu(this);
  menuBar()->addMenu(m_editMenu);
  // Undo and Redo are taken by position, the first two actions of the menu. Another order in
  // MakeEditMenu would connect the wrong ones.
  const QList<QAction*> history = m_editMenu->actions();
  connect(history[0], &QAction::triggered, this, [this] { Replay(true); });
  connect(history[1], &QAction::triggered, this, [this] { Replay(false); });
  connect(m_editMenu, &QMenu::aboutToShow, this,
          [this] { ShowHistoryInEditMenu(m_editMenu, m_context.workspace.door.History()); });
  m_editMenu->addSeparator();
  QAction* copy = m_editMenu->addAction(tr("&Copy"));
  copy->setShortcut(QKeySequence::Copy);
  connect(copy, &QAction::triggered, this, [this] { CopySelection(); });
  QAction* paste = m_editMenu->addAction(tr("&Paste"));
  paste->setShortcut(QKeySequence::Paste);
  connect(paste, &QAction::triggered, this, [this] { PasteAtCurrentCell(); });
  m_pasteAction = paste;
  // A QMenu doesn't show its actions' tooltips unless told to.
  m_editMenu->setToolTipsVisible(true);
  m_editMenu->addSeparator();
  QAction* find = m_editMenu->addAction(tr("&Filter by Name"));
  find->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
  // Selecting the old text lets the next typing replace it.
  connect(find, &QAction::triggered, this, [this] {
    m_filter->setFocus(Qt::ShortcutFocusReason);
    m_filter->selectAll();
  });
  // Shortcuts work without the menu ever being opened, so the history is shown in it now and not
  // left to aboutToShow alone.
  ShowHistoryInEditMenu(m_editMenu, m_context.workspace.door.History());

  auto* closeWindow = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), this);
  connect(closeWindow, &QShortcut::activated, this, &QWidget::close);

  QMenu* help = menuBar()->addMenu(tr("&Help"));
  QAction* helpAction = help->addAction(tr("&Help"));
  helpAction->setShortcut(QKeySequence(Qt::Key_F1));
  connect(helpAction, &QAction::triggered, this,
          [this] { m_context.help.ShowHelp(this, QStringLiteral("tables.html")); });
}

// Starts each column as wide as its header or its widest text, up to kWidestColumn. A header of 60
// pixels asks for 88; a text of 130 below it raises that to 142, and one of 300 would ask for 312
// and is held to 240.
void TableWindow::SizeColumns() {
  const QFontMetrics cells = m_view->fontMetrics();
  const QFontMetrics headers = m_view->horizontalHeader()->fontMetrics();
  QHeaderView* header = m_view->horizontalHeader();
  for (int column = 0; column < m_model->columnCount(); ++column) {
    // Room for the header with its sort arrow, and for the widest text below it.
    int width = headers.horizontalAdvance(
                    m_model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString()) +
                28;
    // A check column takes its header's width alone, so its cells need no measuring.
    if (m_model->Spec(column).kind != FieldKind::Check) {
      for (int row = 0; row < m_model->rowCount(); ++row) {
        width = std::max(
            width,
            cells.horizontalAdvance(QString::fromStdString(m_model->Cell(row, column).shown)) + 12);
        // The result is capped below, so no later row could change it; a long table is not
        // measured to its end for nothing.
        if (width >= kWidestColumn) break;
      }
    }
    header->resizeSection(column, std::min(width, kWidestColumn));
  }
}

void TableWindow::Refresh() {
  m_model->Refresh();
  ShowHistoryInEditMenu(m_editMenu, m_context.workspace.door.History());
  ShowWritable();
}

void TableWindow::ShowWritable() {
  // A ROM loaded read-only is shown, copied from and filtered, never written.
  const bool readOnly = ShowsReadOnlyRom(m_context);
  // Built from the plain title each time, so repeated calls don't add the read-only note twice.
  const QString title = WindowTitle(m_table);
  setWindowTitle(readOnly ? title + tr(" (read-only)") : title);
  EnableRomWrite(m_pasteAction, true, readOnly);
  m_view->setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                                   : QAbstractItemView::DoubleClicked |
                                         QAbstractItemView::EditKeyPressed);
}

// With a `changed` hook the refresh is left entirely to the hook; one that passed over this window
// would leave its grid unrefreshed.
void TableWindow::AfterChange() {
  // The program refreshes every window that shows the tables, this one included.
  if (m_hooks.changed) {
    m_hooks.changed();
  } else {
    Refresh();
  }
}

// Names a record for a message: index 3 with the name Slime gives "enemy 3 (Slime)" in the enemy
// table.
QString TableWindow::RecordText(int index) const {
  const QString name =
      QString::fromStdString(GameTextToUtf8(GridRecordName(m_context.workspace, m_table, index)));
  // A store's name is its number.
  if (m_table == CsvTable::Stores) return name;
  // The name goes in last, so a percent sign and digit within it are not taken for a place to
  // fill.
  return (m_table == CsvTable::Enemies ? tr("enemy %1 (%2)") : tr("item %1 (%2)"))
      .arg(index)
      .arg(name);
}

QString TableWindow::ColumnLabel(std::string_view key) const { return FieldLabel(m_table, key); }

// Writes one edited cell as a step of its own. Returns true only when something was written.
bool TableWindow::OnCellCommitted(int index, std::size_t column, const std::string& value) {
  // A cell left while the ROM closes is not written.
  if (!m_context.workspace.rom.loaded) return false;
  const int c = static_cast<int>(column);
  const FieldSpec& spec = m_model->Spec(c);
  // Compared before mayChange is asked: leaving a cell unchanged neither raises the question nor
  // adds a step to the history.
  if (SameFieldValue(spec, value, m_model->Cell(index, c).value)) return false;
  if (m_hooks.mayChange && !m_hooks.mayChange()) return false;
  // One row with one assignment, the same shape a paste builds, so both go through WriteRows.
  const std::vector<CsvImportRow> rows = {{0, index, {{std::string(spec.key), value}}}};
  return WriteRows(rows, GridEditLabel(m_context.workspace, m_table, index, spec.key),
                   tr("Nothing was written"));
}

// The common end of a cell edit and a paste. A fault shows a warning and returns false without a
// refresh; otherwise the tables are shown again and the status line tells the result.
bool TableWindow::WriteRows(const std::vector<CsvImportRow>& rows, const std::string& label,
                            const QString& refusal) {
  const GridEditOutcome outcome =
      EditGridRecords(m_context.workspace, m_table, rows, label, m_context.feedback);
  if (outcome.fault) {
    // `fault.row` is a position in `rows`, not a record's index. When the second pasted row is
    // refused it is 1, and rows[1].index leads to the record.
    const AssignmentFault& fault = *outcome.fault;
    // All four parts go in with one arg call, so a percent sign in a name or problem text is not
    // read as another place to fill.
    const QString text = tr("%1: %2, column %3: %4")
                             .arg(refusal, RecordText(rows[fault.row].index),
                                  ColumnLabel(fault.key), QString::fromStdString(fault.problem));
    ShowStatus(tr("%1.").arg(refusal));
    m_context.feedback.Warn(text.toStdString(), "Warning");
    return false;
  }
  // Also when nothing was written: a step taken back has the tables read again.
  AfterChange();
  QStringList notes;
  for (const auto& [index, note] : outcome.notes) {
    notes << QString::fromStdString(StoredValueText(note, ColumnLabel(note.key).toStdString()));
  }
  // Notes on stored values take the place of the plain result, and the step's label is then not
  // shown.
  if (!notes.isEmpty()) {
    ShowStatus(notes.join(QStringLiteral("; ")));
  } else {
    ShowStatus(outcome.written ? tr("Written: %1.").arg(QString::fromStdString(label))
                               : tr("Nothing was written."));
  }
  return outcome.written;
}

// Takes one step of the shared history back or forward, including a step made in another window.
// Without a loaded ROM it does nothing.
void TableWindow::Replay(bool undo) {
  if (!m_context.workspace.rom.loaded) return;
  // An open editor's typing would be dropped by the replay: it asks first.
  if (m_hooks.mayChange && !m_hooks.mayChange()) return;
  const EditHistory& history = m_context.workspace.door.History();
  // Read before the replay, since the replay moves the history on and its labels then name other
  // steps.
  const QString label = QString::fromStdString(undo ? history.UndoLabel() : history.RedoLabel());
  const bool replayed = undo ? UndoEdit(m_context.workspace, m_context.feedback)
                             : RedoEdit(m_context.workspace, m_context.feedback);
  // Called whether or not the replay succeeded, as WriteRows does when nothing was written.
  AfterChange();
  if (!replayed) {
    ShowStatus(tr("Nothing was written."));
  } else {
    ShowStatus((undo ? tr("Undone: %1.") : tr("Redone: %1.")).arg(label));
  }
}

void TableWindow::ShowStatus(const QString& text) { m_statusLine->SetFullText(text); }

// The whole message, even where the label has room for only part of it.
QString TableWindow::StatusLineText() const { return m_statusLine->FullText(); }

// Copies the full crossing of the touched rows and columns. With only the cells at row 0, column 0
// and row 2, column 3 selected, the sets are {0, 2} and {0, 3}, so four cells are copied, two of
// them not selected.
void TableWindow::CopySelection() {
  QModelIndexList cells = m_view->selectionModel()->selectedIndexes();
  // With nothing selected the current cell is copied alone.
  if (cells.isEmpty() && m_view->currentIndex().isValid()) cells << m_view->currentIndex();
  if (cells.isEmpty()) return;
  // The rows and columns the selection touches, as the grid shows them.
  std::set<int> rows;
  std::set<int> columns;
  for (const QModelIndex& cell : cells) {
    rows.insert(cell.row());
    columns.insert(cell.column());
  }
  std::vector<std::vector<std::string>> block;
  for (int row : rows) {
    // Rows are sorted and filtered by the proxy and need mapping to the record. Columns don't: the
    // proxy keeps their order and the header's sections can't be moved.
    const int record = m_proxy->mapToSource(m_proxy->index(row, 0)).row();
    std::vector<std::string>& line = block.emplace_back();
    // Takes the cell's value, the form a committed edit is compared with, and not the text shown
    // in the grid.
    for (int column : columns) line.push_back(m_model->Cell(record, column).value);
  }
  QApplication::clipboard()->setText(QString::fromStdString(GridBlockText(block)));
  // Counts the cells of the block, which may be more than were selected.
  const int count = static_cast<int>(rows.size() * columns.size());
  ShowStatus(count == 1 ? tr("Copied 1 cell.") : tr("Copied %1 cells.").arg(count));
}

// Pastes the whole block or nothing: its size is checked before a row is built, and all rows go to
// WriteRows as one step.
void TableWindow::PasteAtCurrentCell() {
  // Checked here as well as on the menu action, since this method is public and can be called
  // without it.
  if (ShowsReadOnlyRom(m_context)) return;
  // A cell being edited takes Ctrl+V into its own field.
  const QWidget* focus = QApplication::focusWidget();
  // Focus on a widget inside the grid, but not on the grid itself, means that a cell editor is
  // open.
  if (focus != nullptr && focus != m_view && m_view->isAncestorOf(focus)) return;
  const QModelIndex current = m_view->currentIndex();
  if (!current.isValid()) return;
  const std::vector<std::vector<std::string>> block =
      ReadGridBlock(QApplication::clipboard()->text().toStdString());
  if (block.empty()) return;
  std::size_t width = 0;
  // Lines may differ in length, so the widest decides whether the block fits.
  for (const auto& line : block) width = std::max(width, line.size());
  // Counts only the rows the filter shows. With 10 shown and row 8 current, 2 are left, and a
  // block of 3 lines is refused.
  const int rowsLeft = m_proxy->rowCount() - current.row();
  const int columnsLeft = m_proxy->columnCount() - current.column();
  if (static_cast<int>(block.size()) > rowsLeft || static_cast<int>(width) > columnsLeft) {
    auto rowsText = [](qsizetype n) { return n == 1 ? tr("1 row") : tr("%1 rows").arg(n); };
    auto columnsText = [](qsizetype n) {
      return n == 1 ? tr("1 column") : tr("%1 columns").arg(n);
    };
    ShowStatus(tr("Nothing was pasted."));
    m_context.feedback.Warn(tr("Nothing was pasted: the block of %1 and %2 reaches past the grid, "
                               "which has %3 and %4 from the current cell.")
                                .arg(rowsText(static_cast<qsizetype>(block.size())),
                                     columnsText(static_cast<qsizetype>(width)), rowsText(rowsLeft),
                                     columnsText(columnsLeft))
                                .toStdString(),
                            "Warning");
    return;
  }
  std::vector<CsvImportRow> rows;
  // Lines go to consecutive rows as the grid shows them. Every record is looked up before anything
  // is written, because a write can sort or filter the rows anew.
  for (std::size_t i = 0; i < block.size(); ++i) {
    const int record =
        m_proxy->mapToSource(m_proxy->index(current.row() + static_cast<int>(i), 0)).row();
    CsvImportRow& row = rows.emplace_back();
    row.index = record;
    // A line shorter than the others assigns only the cells it has; the remaining cells of its row
    // are left out of the write.
    for (std::size_t j = 0; j < block[i].size(); ++j) {
      row.assignments.emplace_back(m_model->Spec(current.column() + static_cast<int>(j)).key,
                                   block[i][j]);
    }
  }
  // Asked only once the block is known to fit, so a paste refused for its size doesn't raise the
  // question.
  if (m_hooks.mayChange && !m_hooks.mayChange()) return;
  WriteRows(rows, GridPasteLabel(m_table, static_cast<int>(rows.size())), tr("Nothing was pasted"));
}

void TableWindow::keyPressEvent(QKeyEvent* event) {
  // Escape that no cell editor and no filter took closes the window, as Ctrl+W does.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QMainWindow::keyPressEvent(event);
}

// With a filter text set, the first Escape clears it and the second closes the window. Returning
// true keeps the first press from reaching keyPressEvent. An open cell editor is not watched, so
// its own Escape still gives up the edit.
bool TableWindow::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == m_filter || watched == m_view) && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && !m_filter->text().isEmpty()) {
    // Clearing emits textChanged, which brings every row back through the proxy.
    m_filter->clear();
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace tobrel::gui
