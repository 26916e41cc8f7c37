#pragma once

#include <QDialog>

#include <functional>
#include <initializer_list>
#include <vector>

#include "gui/app_context.h"
#include "gui/editors/editor_frame.h"
#include "core/rows/table_csv.h"
#include "core/text/list_order.h"
#include "gui/editors/search_dialog.h"

class QFrame;
class QLabel;
class QMenuBar;
class QPushButton;
class QTabWidget;
class QToolBar;

namespace tobrel::gui {

class ElidedLabel;

// The frame shared by the five editors: a modal window with its menu bar, a toolbar
// with an etched line under it, one tab control holding the editor's fields, and the
// "Apply Changes" button. The editor subclass creates its own controls (positioned in
// pixels, as the frame's) and handles its commands; the frame handles Help, Close ROM
// and the close box. Neither Enter nor Escape ends an editor.
class EditorWindow : public QDialog {
  Q_OBJECT

 public:
  // Result of every editor, whichever way it ends.
  static constexpr int kResult = 5;

  EditorWindow(AppContext& context, EditorFrameSpec spec, QWidget* parent);
  ~EditorWindow() override;

  QMenuBar* MenuBar() const { return m_menuBar; }
  QToolBar* Toolbar() const { return m_toolbar; }
  QFrame* EtchedLine() const { return m_line; }
  QTabWidget* Tab() const { return m_tab; }
  QPushButton* ApplyButton() const { return m_applyButton; }
  // The area below the menu bar in which every control is placed.
  QWidget* Client() const { return m_client; }
  const EditorFrameSpec& Spec() const { return m_spec; }

  // Runs a command by id as the menus and the toolbar do.
  void RunCommand(int id);
  // The editor's own status line, under its fields: what its last action did.
  QString StatusLineText() const;
  void ShowStatus(const QString& text);
  // Another record or another view: the line and the marks of the last action go.
  void ClearStatus();
  // The field a label names ("HP" for the field beside "HP:"), or nullptr.
  QWidget* FieldNamed(const QString& name) const;
  // Ends the editor at once, without asking about values not applied: the ROM it shows
  // is about to be loaded again, and no Apply could reach it anyway.
  void Dismiss() { EndEditor(); }
  // Before the ROM is loaded again: the question about typed values, as before closing.
  // False when the user chose to stay with them.
  bool MayEndForReload() { return MayDropShownValues(); }

  void reject() override;

 protected:
  // Creates "Apply Changes" at (465, 385), 100 x 30, pressed also by Alt+A and
  // Ctrl+Return; editors call it after their own controls.
  QPushButton* CreateApplyButton();
  // A control of the editor's own that writes the ROM (Replace Picture): greyed out, with
  // the read-only tooltip, while the ROM may only be read.
  void MarkRomWriter(QWidget* control);
  void MarkRomWriter(QAction* action);
  // Makes every one of `widgets` a stop of the Tab key's round, in the order given
  // (reading order); a hidden one is passed over while it is hidden.
  void SetTabOrder(std::initializer_list<QWidget*> widgets);

  // The record-list commands of the enemy and item editors; the others have none.
  virtual void OnFind() {}
  virtual void OnListOrder(ListOrder order) { (void)order; }
  virtual void OnDumpToText() {}
  virtual void OnApply() {}
  virtual void OnTabChanged(int tab) { (void)tab; }
  // Undo and Redo read every table again: the editor shows again the record it showed
  // (by its `index`, from ShownRecordIndex() before the replay), with what the file
  // holds now.
  virtual int ShownRecordIndex() const { return -1; }
  virtual void ShowAfterReplay(int index) { (void)index; }
  // The tables File > Export/Import Table to/from CSV offer; the first is the editor's own.
  virtual std::vector<CsvTable> CsvTables() const { return {}; }
  // Asked before the shown values give way to others (the editor ends by its close box
  // or Close ROM, a table is imported): false when the user chose to stay with them.
  virtual bool MayDropShownValues() { return true; }
  // Before shown fields give way: when they hold edits (`edited`), asks "Apply the
  // changes to NAME first?" and applies them on Apply. False when the user chose to
  // stay, with the edits kept.
  bool MayLeaveEdits(bool edited, const QString& name);
  void RefreshEditMenu();
  // After the editor changed the tables: the Edit menu and the windows beside it.
  void AfterTablesChanged();

  // The course of Find: ask for a text with the search dialog of `kind` (owned by the
  // main window), then step through the list positions `search` gives for the accepted
  // text, showing each with `show` and asking `question` ("Find Next?" / "Continue
  // Search?") before the next; "String not found" ends the course when there is no
  // (further) hit. Cancel, the close box and an empty text end it silently.
  void RunFind(SearchKind kind, const QString& question,
               const std::function<std::vector<int>(const std::string& searchText)>& search,
               const std::function<void(int position)>& show);

  void keyPressEvent(QKeyEvent* event) override;
  // Ctrl+Z in an edit field undoes its typing while it has any, then the last step.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

  AppContext& m_context;

 private:
  void BuildEditorFrame();
  // Gives every field the label beside it as its buddy and accessible name, and every
  // control without a label a name of its own, so screen readers announce them.
  void NameControls();
  // Runs one of the user's actions: the line of the one before goes, and the action
  // always ends with a line of its own (`fallback` when it said nothing itself).
  void RunAction(const std::function<void()>& action, const std::function<QString()>& fallback);
  // Marks the field named `label` as holding a value not stored as typed, until it is
  // edited again.
  void MarkStoredValue(const QString& label, const QString& note);
  void ClearStoredValueMarks();
  void RouteNotesHere();
  void RestoreNotes();
  void PlaceWindow();
  void AttachMenuBar();
  void DetachMenuBar();
  void CloseRomFromEditor();
  void ReplayEdit(bool undo);
  void EndEditor();

  EditorFrameSpec m_spec;
  QMenuBar* m_menuBar = nullptr;
  QWidget* m_client = nullptr;
  QToolBar* m_toolbar = nullptr;
  QFrame* m_line = nullptr;
  QTabWidget* m_tab = nullptr;
  QPushButton* m_applyButton = nullptr;
  std::vector<QMetaObject::Connection> m_menuConnections;
  ElidedLabel* m_statusLine = nullptr;
  // The program's status notes and field marks, as they were before this editor took
  // them; given back when it ends.
  std::function<void(const QString&)> m_outerStatusNote;
  std::function<void(const QString&, const QString&)> m_outerMark;
  bool m_routed = false;
};

}  // namespace tobrel::gui
