#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <array>
#include <functional>
#include <map>
#include <vector>

#include "gui/app_context.h"
#include "gui/settings_locations.h"
#include "core/diff/rom_diff.h"
#include "core/rom/copier_header.h"
#include "core/rows/table_csv.h"
#include "core/session/status_line.h"

class QAction;
class QFontMetrics;
class QFrame;
class QMenu;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace tobrel::gui {

class ElidedLabel;
class MessageBoxFeedback;
class TableWindow;

// Command ids of the main window's menus and toolbar.
enum class MainCommand : int {
  LoadRom = 1,
  CloseRom = 2,
  Exit = 3,
  About = 4,
  Help = 5,
  MakeIps = 19,
  Prank = 21,
  CompareWithUnedited = 24,
  Undo = 22,
  Redo = 23,
  OpenBackupFolder = 25,
  RemoveCopierHeader = 30,
  AddCopierHeader = 31,
  FixChecksum = 32,
  RomInformation = 33,
  MakeEbp = 43,
  MakeBps = 40,
  ApplyPatch = 41,
  CheckPatchConflicts = 42,
  EnemyTable = 50,
  ItemTable = 51,
  StoreTable = 52,
  Recent1 = 100,  // to 104: the five recent entries
};

// The program's main window: menus, toolbar, the editor tree on a tiled background and
// the status line. It carries out the main commands, opens the editors, the About box
// and the help from the tree, and ends the program (Exit or the close box) after
// closing the ROM and writing the settings file.
class MainWindow final : public QMainWindow {
  Q_OBJECT

 public:
  // The window's client area below the menu bar when it starts, and at its smallest.
  static constexpr int kClientWidth = 400;
  static constexpr int kClientHeight = 375;
  static constexpr int kStatusBarHeight = 20;
  // The widest a recent entry's text gets in the File menu.
  static constexpr int kRecentEntryWidth = 400;

  // Opens an editor window modally over the main window and returns when it ends.
  using EditorLauncher = std::function<void(AppContext&, QWidget*)>;

  MainWindow(AppContext& context, SettingsLocations settings, QWidget* parent = nullptr);
  ~MainWindow() override;

  void RunCommand(int id);
  void RunCommand(MainCommand command) { RunCommand(static_cast<int>(command)); }
  // The double-click action of a tree node.
  void OpenNode(TreeNode node);
  void LoadRomFile(const QString& path);
  // Loads `path` again as soon as the event loop runs, after closing an open editor:
  // what the "Reload" of a changed-on-disk warning does.
  void ReloadRomSoon(const QString& path);
  // Makes the program's message boxes belong to this window and keep it up to date:
  // status line and recent entries after a state change, and reloads.
  void AttachFeedback(MessageBoxFeedback& feedback);
  void RefreshStatusLine();
  // Shows `note` in the status line until it is next recomputed.
  void ShowStatusNote(const QString& note);
  // Rewrites the five recent entries of the File menu from the workspace's list.
  void RefreshRecentEntries();
  // Shows the tables again in the table windows, or closes them when no ROM is loaded.
  void RefreshTableWindows();
  // The open table window of `table` (View > Enemy Table, Item Table), or nullptr.
  TableWindow* TableWindowOf(CsvTable table) const;

  // Replaces what a double-click on an editor node opens (tests use recorders).
  void SetEditorLauncher(TreeNode node, EditorLauncher launcher);

  QString StatusLineText() const;
  QTreeWidget* Tree() const { return m_tree; }
  QTreeWidgetItem* Node(TreeNode node) const;
  QToolBar* Toolbar() const { return m_toolbar; }
  QMenu* FileMenu() const { return m_fileMenu; }
  QMenu* HelpMenu() const { return m_helpMenu; }
  QMenu* ViewMenu() const { return m_viewMenu; }
  QAction* CompareAction() const { return m_compareAction; }
  QMenu* EditMenu() const { return m_editMenu; }
  // Shows the edit history's next Undo and Redo in the Edit menu.
  void RefreshEditMenu();
  // The folder File > "Open Backup Folder" shows.
  QString BackupFolderPath() const;
  QAction* RecentEntry(int i) const { return m_recentEntries.at(static_cast<std::size_t>(i - 1)); }

 signals:
  // The exit operation has run; the program should end.
  void exitRequested();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void CreateMenus();
  void CreateControls();
  void FillToolbar();
  void FillTree();
  QAction* AddCommand(QMenu* menu, const QString& text, MainCommand command);
  void ExitOperation();
  void RunPrank();
  void OpenBackupFolder();
  void ShowAbout();
  void ShowRomInformation();
  void MakeEbp();
  void MakeIps();
  void CompareWithUnedited();
  // Opens the editor of a changed record at that record.
  void OpenChangedRecord(const Difference& difference);
  // Writes the loaded image with or without its copier header to a file the user names.
  void ChangeHeaderOfRom(CopierHeaderChange change);
  void FixRomChecksum();
  // The title names the loaded ROM; the commands that need one are enabled only while
  // one is loaded.
  void RefreshRomCommands();
  // Shows the copier header command that applies to the loaded image, and enables
  // the commands that need a recognised one.
  void RefreshImageCommands();
  void MakeBps();
  void ApplyPatch();
  void CheckPatchConflicts();
  // Opens the table window of `table` beside this window, or raises the open one.
  void OpenTableWindow(CsvTable table);
  // A table window changed the tables: the editor and the other table window follow.
  void AfterTableWindowChange();

  AppContext& m_context;
  SettingsLocations m_settings;
  bool m_exited = false;

  QMenu* m_fileMenu = nullptr;
  QMenu* m_helpMenu = nullptr;
  QMenu* m_viewMenu = nullptr;
  QAction* m_compareAction = nullptr;
  QAction* m_closeRom = nullptr;
  QAction* m_makeIps = nullptr;
  QAction* m_makeBps = nullptr;
  // Close ROM, Create IPS and "???" on the toolbar.
  std::vector<QAction*> m_romToolbarActions;
  QMenu* m_editMenu = nullptr;
  std::array<QAction*, 5> m_recentEntries{};
  QAction* m_removeHeader = nullptr;
  QAction* m_addHeader = nullptr;
  QAction* m_fixChecksum = nullptr;
  QToolBar* m_toolbar = nullptr;
  QFrame* m_separator = nullptr;
  QTreeWidget* m_tree = nullptr;
  std::map<TreeNode, QTreeWidgetItem*> m_nodes;
  ElidedLabel* m_statusLine = nullptr;
  // The node whose text the status line shows.
  TreeNode m_selectedNode = TreeNode::None;
  std::map<TreeNode, EditorLauncher> m_editorLaunchers;
  // Windows of their own, so that an editor, modal to this window, leaves them usable.
  std::array<QPointer<TableWindow>, 3> m_tableWindows;
  QAction* m_romInformation = nullptr;
  QAction* m_makeEbp = nullptr;
};

// A recent entry's menu text, `prefix` ("&1 - ") and `path`, at most `width` pixels
// wide in `metrics`: past that, the middle of the folders gives way to an ellipsis and
// the file name stays whole.
QString ElidedRecentEntry(const QString& prefix, const QString& path, const QFontMetrics& metrics,
                          int width);

// The path of a file as the core takes it, and back.
std::string CorePath(const QString& path);
QString DisplayPath(const std::string& path);

}  // namespace tobrel::gui
