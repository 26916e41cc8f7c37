#pragma once

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

#include "core/diff/rom_diff.h"
#include "gui/app_context.h"

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tobrel::gui {

// The report of what differs between the loaded ROM and an un-edited copy: a tree of
// tables, records and fields with the old and the new value side by side, or "No
// differences." Save As Text writes the report as tobrel-cli diff prints it, and Ctrl+C
// copies the selected rows as its lines; a double-click or Enter on a record opens its
// editor at that record, and the report is made again when it closes.
class ChangesWindow final : public QDialog {
  Q_OBJECT

 public:
  using Compare = std::function<RomDiff()>;
  using OpenRecord = std::function<void(const Difference&)>;

  ChangesWindow(AppContext& context, Compare compare, OpenRecord openRecord,
                QWidget* parent = nullptr);

  // The files the report is made from, which Save As Text must not write over (besides
  // the loaded ROM).
  void SetInputs(std::vector<std::string> inputs) { m_inputs = std::move(inputs); }
  // Keeps `title` in place of the count the window otherwise shows in its title.
  void SetFixedTitle(const QString& title);

  QTreeWidget* Tree() const { return m_tree; }
  QPushButton* SaveButton() const { return m_saveButton; }
  // "No differences.", shown only when there are none.
  QLabel* EmptyNote() const { return m_emptyNote; }
  // The lines tobrel-cli diff prints for the selected rows (a record's or a table's row
  // stands for every row below it), in report order.
  QString SelectedLines() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  const std::vector<Difference>& Differences() const { return m_differences; }

 private:
  void CreateWidgets();
  void ConnectWidgets();
  void Refresh();
  void OnSaveAsText();
  void OnItemDoubleClicked(QTreeWidgetItem* item);

  AppContext& m_context;
  Compare m_compare;
  OpenRecord m_openRecord;
  QString m_fixedTitle;
  std::vector<Difference> m_differences;
  std::vector<std::string> m_inputs;
  QTreeWidget* m_tree = nullptr;
  QLabel* m_emptyNote = nullptr;
  QPushButton* m_saveButton = nullptr;
  QPushButton* m_closeButton = nullptr;
};

// The title of the tree's top row for a report's table ("enemy": "Enemies").
QString ChangeGroupTitle(const std::string& table);

}  // namespace tobrel::gui
