#pragma once

#include <QMainWindow>
#include <QString>

#include <functional>
#include <string>
#include <vector>

#include "core/rows/table_grid.h"
#include "gui/app_context.h"

class QAction;
class QLineEdit;
class QMenu;
class QTableView;

namespace tobrel::gui {

class ElidedLabel;
class TableModel;
class TableSortProxy;

// What a table window asks of the program around it.
struct TableWindowHooks {
  // Before the window changes the tables: the open editor's question about values not
  // applied; false when the user chose to stay with them.
  std::function<bool()> mayChange;
  // After the window changed the tables (an edit, a paste, Undo, Redo): every other
  // window that shows them shows them again.
  std::function<void()> changed;
};

// "Enemy Table", "Item Table" or "Store Table": a non-modal window with the whole table as a grid,
// sortable by a click on a header, filtered by name, edited cell by cell with the
// editor's own widgets, each edit one step of the edit history; Ctrl+C copies the
// selected cells as tab-separated lines and Ctrl+V pastes such a block at the current
// cell as one step. It stands on its own beside the main window, so an open editor
// does not block it.
class TableWindow final : public QMainWindow {
  Q_OBJECT

 public:
  TableWindow(AppContext& context, CsvTable table, TableWindowHooks hooks,
              QWidget* parent = nullptr);
  ~TableWindow() override;

  // Shows the tables as they are now (after a change made elsewhere).
  void Refresh();

  // Copies the selected cells to the clipboard; pastes the clipboard's block at the
  // current cell.
  void CopySelection();
  void PasteAtCurrentCell();

  QTableView* View() const { return m_view; }
  QLineEdit* Filter() const { return m_filter; }
  TableModel& Model() const { return *m_model; }
  QMenu* EditMenu() const { return m_editMenu; }
  // The window's own status line: the result of its last action.
  QString StatusLineText() const;
  void ShowStatus(const QString& text);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void CreateWidgets();
  void CreateMenus();
  void SizeColumns();
  // Paste and cell editing only while the ROM may be written.
  void ShowWritable();
  bool OnCellCommitted(int index, std::size_t column, const std::string& value);
  // Writes the rows as one step labelled `label`; `refusal` begins the message of a value
  // refused ("Nothing was pasted").
  bool WriteRows(const std::vector<CsvImportRow>& rows, const std::string& label,
                 const QString& refusal);
  void Replay(bool undo);
  void AfterChange();
  QString RecordText(int index) const;
  QString ColumnLabel(std::string_view key) const;

  AppContext& m_context;
  CsvTable m_table;
  TableWindowHooks m_hooks;
  TableModel* m_model = nullptr;
  TableSortProxy* m_proxy = nullptr;
  QTableView* m_view = nullptr;
  QLineEdit* m_filter = nullptr;
  QMenu* m_editMenu = nullptr;
  QAction* m_pasteAction = nullptr;
  ElidedLabel* m_statusLine = nullptr;
};

}  // namespace tobrel::gui
