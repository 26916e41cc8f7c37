/*
 * Runs the main window: menu and toolbar actions carry a command number into RunCommand, while
 * tree nodes go through OpenNode to an editor, the help or the about box. The jobs work on the
 * workspace held by the context, and the Refresh methods then copy its state into the title, the
 * enabled commands, the status line and the table windows. Other windows reach back through
 * callbacks set by the constructor and AttachFeedback. Reloads and drops are put off to the event
 * loop so that they don't run inside their caller. Closing goes through ExitOperation, which
 * closes the ROM and saves the recent list.
 */
#include "gui/main_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>

#include <algorithm>
#include <utility>

#include "core/base/hex_text.h"
#include "core/door/backup.h"
#include "core/enemies/enemy_list_order.h"
#include "core/items/item_list_order.h"
#include "core/patch/patch_job.h"
#include "core/rom/checksum.h"
#include "core/session/edit_steps.h"
#include "core/session/possession.h"
#include "core/session/rom_information.h"
#include "core/session/rom_session.h"
#include "core/session/workspace.h"
#include "core/settings/settings_file.h"
#include "gui/about_box.h"
#include "gui/app_icons.h"
#include "gui/changes_window.h"
#include "gui/conflicts_window.h"
#include "gui/edit_menu.h"
#include "gui/editors/editor_frame.h"
#include "gui/editors/editor_window.h"
#include "gui/editors/enemy_editor.h"
#include "gui/editors/item_editor.h"
#include "gui/editors/store_editor.h"
#include "gui/editors/misc_text_editor.h"
#include "gui/editors/psi_names_editor.h"
#include "gui/editors/record_editor_window.h"
#include "gui/editors/teleport_editor.h"
#include "gui/gui_feedback.h"
#include "gui/output_names.h"
#include "gui/patch/apply_patch_dialog.h"
#include "gui/patch/create_ips_dialog.h"
#include "gui/patch/make_ebp_dialog.h"
#include "gui/read_only_rom.h"
#include "gui/rom_information_dialog.h"
#include "gui/screen_layout.h"
#include "gui/status_notes.h"
#include "gui/table/table_window.h"
#include "gui/widgets/elided_label.h"

namespace tobrel::gui {
namespace {

// Tree items keep their TreeNode here as an int, in column 0; selection, double-click and Enter
// read it back.
constexpr int kNodeRole = Qt::UserRole;
constexpr int kCommandRole = Qt::UserRole;

// Paints the client area with the background tile, laid from its top left corner
// over the window's own colour. Drawn straight from the 16 x 16 tile: a prepared
// 640 x 480 picture of it would take a megabyte for as long as the program runs.
class BackgroundArea final : public QWidget {
 public:
  BackgroundArea(QPixmap tile, QWidget* parent) : QWidget(parent), m_tile(std::move(tile)) {}

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().color(QPalette::Window));
    // The offset into the tile equals the corner of the exposed part, so partial repaints line up
    // with the rest. A part starting at x = 20 begins 4 pixels into the 16 pixel tile.
    painter.drawTiledPixmap(event->rect(), m_tile, event->rect().topLeft());
  }

 private:
  QPixmap m_tile;
};

// One row of the tree. A parent of TreeNode::None makes a top-level item.
struct NodeSpec {
  TreeNode node;
  const char* text;
  TreeNode parent;
  int image;  // index into the program's image list
};

// Rows appear in this order, and a parent must stand above its children: FillTree looks the parent
// up with at(), which throws if it isn't there yet.
constexpr NodeSpec kTreeNodes[] = {
    {TreeNode::Root, "Tobrel", TreeNode::None, 0},
    {TreeNode::Enemies, "Enemies", TreeNode::Root, 1},
    {TreeNode::Items, "Items", TreeNode::Root, 4},
    {TreeNode::Stores, "Stores", TreeNode::Root, 4},
    {TreeNode::Psi, "PSI", TreeNode::Root, 7},
    {TreeNode::Names, "Names", TreeNode::Psi, 8},
    {TreeNode::Teleport, "Teleport", TreeNode::Psi, 9},
    {TreeNode::Text, "Text", TreeNode::Root, 10},
    {TreeNode::About, "About", TreeNode::Root, 15},
    {TreeNode::Help, "Help", TreeNode::Root, 16},
};

// Decides both which nodes are greyed without a ROM and which ones OpenNode passes to a launcher.
// A new editor node must be listed here, or OpenNode returns before launching it. Root and Psi are
// mere groups, and About and Help work without a ROM.
bool NeedsRom(TreeNode node) {
  switch (node) {
    case TreeNode::Enemies:
    case TreeNode::Items:
    case TreeNode::Stores:
    case TreeNode::Names:
    case TreeNode::Teleport:
    case TreeNode::Text:
      return true;
    default:
      return false;
  }
}

}  // namespace

// The core takes paths as byte strings. They are encoded as Qt encodes file names, and DisplayPath
// is the way back; use the pair together so that a path survives the round trip.
std::string CorePath(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString DisplayPath(const std::string& path) {
  return QFile::decodeName(QByteArray::fromStdString(path));
}

// The context is kept by reference and receives callbacks that capture this window. It must
// therefore outlive the window, and the callbacks must not be called once the window is gone.
MainWindow::MainWindow(AppContext& context, SettingsLocations settings, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      m_context(context),
      m_settings(std::move(settings)) {
  setWindowTitle(tr("Tobrel!"));
  setWindowIcon(m_context.icons.Icon(1));
  setAcceptDrops(true);
  // Code that reports a change through the status line also brings open table windows up to date.
  m_context.refreshStatusLine = [this] {
    RefreshStatusLine();
    RefreshTableWindows();
  };
  m_context.tablesChanged = [this] { RefreshTableWindows(); };
  m_context.showStatusNote = [this](const QString& note) { ShowStatusNote(note); };
  // Defaults, which SetEditorLauncher can replace node by node.
  m_editorLaunchers[TreeNode::Enemies] = RunEnemyEditor;
  m_editorLaunchers[TreeNode::Items] = RunItemEditor;
  m_editorLaunchers[TreeNode::Stores] = RunStoreEditor;
  m_editorLaunchers[TreeNode::Names] = RunPsiNamesEditor;
  m_editorLaunchers[TreeNode::Teleport] = RunTeleportEditor;
  m_editorLaunchers[TreeNode::Text] = RunMiscTextEditor;

  // The order matters: CreateControls makes the toolbar and the tree that the two Fill methods
  // use, and FillTree makes the nodes that RefreshRomCommands greys.
  CreateMenus();
  CreateControls();
  FillToolbar();
  FillTree();

  // It starts at the client area's size with the menu bar above it, and may grow from there.
  const QSize starting(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
  setMinimumSize(starting);
  resize(starting);
  move(CentredTopLeft(200, 200));
  // Sets the state for "no ROM yet". RefreshStatusLine would do that too, but would also replace
  // the label's starting text.
  RefreshRomCommands();
}

MainWindow::~MainWindow() {
  // Table windows are made without a parent, so nothing else deletes them with this window, and
  // their hooks point back here. A window already gone reads as null, which delete ignores.
  for (QPointer<TableWindow>& window : m_tableWindows) delete window.data();
}

// The number is stored on the action as well as captured, so other code can tell which command an
// action stands for. The action is returned for callers that add a shortcut or keep the pointer.
QAction* MainWindow::AddCommand(QMenu* menu, const QString& text, MainCommand command) {
  QAction* action = menu->addAction(text);
  action->setData(static_cast<int>(command));
  connect(action, &QAction::triggered, this, [this, command] { RunCommand(command); });
  return action;
}

void MainWindow::CreateMenus() {
  m_fileMenu = menuBar()->addMenu(tr("&File"));
  m_fileMenu->setToolTipsVisible(true);
  AddCommand(m_fileMenu, tr("&Load ROM"), MainCommand::LoadRom)->setShortcut(QKeySequence::Open);
  m_closeRom = AddCommand(m_fileMenu, tr("&Close ROM"), MainCommand::CloseRom);
  m_fileMenu->addSeparator();
  // The entries start empty and get their text from RefreshRecentEntries. Their numbers follow
  // Recent1 without gaps, so the third entry is Recent1 + 2. The 5 must agree with
  // RecentRomList::kEntries, which the refresh loop and RunCommand count by.
  for (int i = 1; i <= 5; ++i) {
    QAction* entry = m_fileMenu->addAction(QString());
    int id = static_cast<int>(MainCommand::Recent1) + i - 1;
    entry->setData(id);
    connect(entry, &QAction::triggered, this, [this, id] { RunCommand(id); });
    m_recentEntries[static_cast<std::size_t>(i - 1)] = entry;
  }
  RefreshRecentEntries();
  m_fileMenu->addSeparator();
  // Each item has its own mnemonic: Load, Close, 1 to 5, Make IPS, With, BPS, Apply,
  // coNflicts, Open, Remove or aDd, Fix, Information, Exit.
  m_makeIps = AddCommand(m_fileMenu, tr("&Make IPS"), MainCommand::MakeIps);
  m_compareAction = AddCommand(m_fileMenu, tr("Compare &With Un-edited ROM…"),
                               MainCommand::CompareWithUnedited);
  m_makeBps = AddCommand(m_fileMenu, tr("Make &BPS Patch…"), MainCommand::MakeBps);
  m_makeEbp = AddCommand(m_fileMenu, tr("Make &EBP Patch…"), MainCommand::MakeEbp);
  AddCommand(m_fileMenu, tr("&Apply Patch…"), MainCommand::ApplyPatch);
  AddCommand(m_fileMenu, tr("Check Patches for Co&nflicts…"), MainCommand::CheckPatchConflicts);
  AddCommand(m_fileMenu, tr("&Open Backup Folder"), MainCommand::OpenBackupFolder);
  m_removeHeader =
      AddCommand(m_fileMenu, tr("&Remove Copier Header…"), MainCommand::RemoveCopierHeader);
  m_addHeader = AddCommand(m_fileMenu, tr("A&dd Copier Header…"), MainCommand::AddCopierHeader);
  m_fixChecksum = AddCommand(m_fileMenu, tr("&Fix Checksum"), MainCommand::FixChecksum);
  m_romInformation = AddCommand(m_fileMenu, tr("ROM &Information…"), MainCommand::RomInformation);
  // Must come after the header, checksum and information actions are made: it tests just the first
  // of those pointers and then uses them all.
  RefreshImageCommands();
  m_fileMenu->addSeparator();
  AddCommand(m_fileMenu, tr("&Exit"), MainCommand::Exit);

  m_editMenu = MakeEditMenu(this);
  menuBar()->addMenu(m_editMenu);
  // One connection serves the whole Edit menu; its actions bring their command numbers as data.
  connect(m_editMenu, &QMenu::triggered, this,
          [this](QAction* action) { RunCommand(action->data().toInt()); });
  // Editors change the edit history without going through RunCommand, so Undo and Redo are brought
  // up to date as the menu opens.
  connect(m_editMenu, &QMenu::aboutToShow, this, [this] { RefreshEditMenu(); });

  m_viewMenu = menuBar()->addMenu(tr("&View"));
  AddCommand(m_viewMenu, tr("&Enemy Table"), MainCommand::EnemyTable)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_1));
  AddCommand(m_viewMenu, tr("&Item Table"), MainCommand::ItemTable)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_2));
  AddCommand(m_viewMenu, tr("&Store Table"), MainCommand::StoreTable)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_3));
  // No table window exists yet, so this just greys the View commands until a ROM is loaded.
  RefreshTableWindows();

  m_helpMenu = menuBar()->addMenu(tr("&Help"));
  AddCommand(m_helpMenu, tr("&Help"), MainCommand::Help)->setShortcut(QKeySequence(Qt::Key_F1));
  AddCommand(m_helpMenu, tr("&About"), MainCommand::About);
}

// The toolbar, the line and the tree are children of the background area at fixed positions, not
// parts of the main window's own layout. Nothing stretches them by itself; eventFilter widens the
// toolbar and the line.
void MainWindow::CreateControls() {
  auto* client = new BackgroundArea(PngResource(QStringLiteral(":/bitmaps/99.png")), this);
  client->setMinimumSize(kClientWidth, kClientHeight - kStatusBarHeight);
  client->resize(kClientWidth, kClientHeight - kStatusBarHeight);
  setCentralWidget(client);

  m_statusLine = new ElidedLabel(tr("Tobrel"));
  statusBar()->setSizeGripEnabled(false);
  statusBar()->setFixedHeight(kStatusBarHeight);
  statusBar()->addWidget(m_statusLine, 1);

  m_toolbar = new QToolBar(tr("Tools"), client);
  m_toolbar->setMovable(false);
  m_toolbar->setFloatable(false);
  m_toolbar->setIconSize(QSize(20, 20));
  m_toolbar->setGeometry(0, 0, kClientWidth, 31);

  m_separator = new QFrame(client);
  m_separator->setFrameShape(QFrame::HLine);
  m_separator->setFrameShadow(QFrame::Sunken);
  m_separator->setGeometry(-5, 33, 500, 2);
  // Installed once the toolbar and the line exist, because the filter uses both at each resize of
  // the client area.
  client->installEventFilter(this);

  m_tree = new QTreeWidget(client);
  m_tree->setGeometry(5, 40, 200, 290);
  m_tree->setHeaderHidden(true);
  m_tree->setRootIsDecorated(true);
  m_tree->setIconSize(QSize(16, 16));
  m_tree->setColumnCount(1);
  m_tree->setAccessibleName(tr("Editors"));
  m_statusLine->setAccessibleName(tr("Status"));
  m_toolbar->setAccessibleName(tr("Tools"));
  // The status line follows the selection, not the current item: the tree takes the
  // focus when the window comes up and makes its first node current without selecting it.
  connect(m_tree, &QTreeWidget::itemSelectionChanged, this, [this] {
    // Kept apart from the tree's selection, which leaves out a node disabled while
    // selected (an editor's, when the ROM closes); its text stays until another is chosen.
    const QList<QTreeWidgetItem*> selected = m_tree->selectedItems();
    m_selectedNode = selected.isEmpty()
                         ? TreeNode::None
                         : static_cast<TreeNode>(selected.front()->data(0, kNodeRole).toInt());
    RefreshStatusLine();
  });
  connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int) {
    OpenNode(static_cast<TreeNode>(item->data(0, kNodeRole).toInt()));
  });
  // Enter opens the current node as a double-click does. Not itemActivated: some
  // styles activate on a double-click too, which would open the editor twice.
  m_tree->installEventFilter(this);
}

void MainWindow::FillToolbar() {
  struct Entry {
    int bitmap;  // 0 for a separator
    MainCommand command;
    const char* tooltip;
  };
  // A bitmap of 0 makes a separator; the command in such a row is filler and isn't read.
  const Entry entries[] = {
      {0, MainCommand::LoadRom, nullptr},        {101, MainCommand::LoadRom, "Load ROM"},
      {102, MainCommand::CloseRom, "Close ROM"}, {108, MainCommand::MakeIps, "Create IPS"},
      {0, MainCommand::LoadRom, nullptr},        {112, MainCommand::Prank, "???"},
      {0, MainCommand::LoadRom, nullptr},        {105, MainCommand::Help, "Help"},
  };
  for (const Entry& entry : entries) {
    if (entry.bitmap == 0) {
      m_toolbar->addSeparator();
      continue;
    }
    QAction* action = m_toolbar->addAction(m_context.icons.Bitmap(entry.bitmap), tr(entry.tooltip));
    action->setToolTip(tr(entry.tooltip));
    action->setData(static_cast<int>(entry.command));
    // Kept for RefreshRomCommands, which switches these buttons with the ROM. Another button that
    // needs a ROM has to be added to this condition, or it stays enabled without one.
    if (entry.command == MainCommand::CloseRom || entry.command == MainCommand::MakeIps ||
        entry.command == MainCommand::Prank) {
      m_romToolbarActions.push_back(action);
    }
    MainCommand command = entry.command;
    connect(action, &QAction::triggered, this, [this, command] { RunCommand(command); });
    // The toolbar makes the button for an action itself, so its size can be set only after the
    // action is added.
    if (QWidget* button = m_toolbar->widgetForAction(action)) button->setFixedSize(26, 27);
  }
}

// Fills m_nodes along with the tree; later code finds items through that map, while the tree owns
// them.
void MainWindow::FillTree() {
  for (const NodeSpec& spec : kTreeNodes) {
    QTreeWidgetItem* item = spec.parent == TreeNode::None
                                ? new QTreeWidgetItem(m_tree)
                                : new QTreeWidgetItem(m_nodes.at(spec.parent));
    item->setText(0, tr(spec.text));
    item->setIcon(0, m_context.icons.ImageListIcon(spec.image));
    item->setData(0, kNodeRole, static_cast<int>(spec.node));
    m_nodes[spec.node] = item;
  }
  m_nodes.at(TreeNode::Root)->setExpanded(true);
}

// Null for a node that isn't in the tree. The item belongs to the tree, so callers must not delete
// it.
QTreeWidgetItem* MainWindow::Node(TreeNode node) const {
  auto found = m_nodes.find(node);
  return found == m_nodes.end() ? nullptr : found->second;
}

// Replaces the launcher of one node. An empty launcher makes OpenNode start nothing for it.
void MainWindow::SetEditorLauncher(TreeNode node, EditorLauncher launcher) {
  m_editorLaunchers[node] = std::move(launcher);
}

// Takes a plain number because Edit menu actions and recent entries supply one. Numbers without a
// case do nothing but refresh the Edit menu.
void MainWindow::RunCommand(int id) {
  Workspace& workspace = m_context.workspace;
  int first = static_cast<int>(MainCommand::Recent1);
  // The recent entries form a range, tested before the switch: Recent1 + 2 gives 2 + 1, so
  // Entry(3). An empty entry is ignored. DisplayPath makes a separate string, so the load may
  // change the list meanwhile.
  if (id >= first && id < first + RecentRomList::kEntries) {
    const std::string& path = workspace.recentRoms.Entry(id - first + 1);
    if (!path.empty()) LoadRomFile(DisplayPath(path));
    return;
  }
  switch (static_cast<MainCommand>(id)) {
    case MainCommand::LoadRom: {
      // The newest recent ROM is handed to the dialog as its preset; an empty result means the
      // user cancelled.
      QString newest = DisplayPath(workspace.recentRoms.Entry(1));
      QString path = m_context.fileDialogs.Open(this, FileDialogKind::Rom, newest);
      if (!path.isEmpty()) LoadRomFile(path);
      break;
    }
    case MainCommand::CloseRom:
      CloseRom(workspace, m_context.feedback);
      RefreshStatusLine();
      break;
    case MainCommand::Exit:
      // Goes through closeEvent, so Exit and the close box share ExitOperation.
      close();
      break;
    case MainCommand::About:
      ShowAbout();
      break;
    case MainCommand::Help:
      m_context.help.ShowHelp(this);
      break;
    case MainCommand::MakeIps:
      MakeIps();
      break;
    case MainCommand::CompareWithUnedited:
      CompareWithUnedited();
      break;
    case MainCommand::MakeBps:
      MakeBps();
      break;
    case MainCommand::MakeEbp:
      MakeEbp();
      break;
    case MainCommand::ApplyPatch:
      ApplyPatch();
      break;
    case MainCommand::CheckPatchConflicts:
      CheckPatchConflicts();
      break;
    case MainCommand::Prank:
      RunPrank();
      break;
    case MainCommand::Undo:
      UndoEdit(workspace, m_context.feedback);
      break;
    case MainCommand::Redo:
      RedoEdit(workspace, m_context.feedback);
      break;
    case MainCommand::OpenBackupFolder:
      OpenBackupFolder();
      break;
    case MainCommand::RemoveCopierHeader:
      ChangeHeaderOfRom(CopierHeaderChange::Remove);
      break;
    case MainCommand::AddCopierHeader:
      ChangeHeaderOfRom(CopierHeaderChange::Add);
      break;
    case MainCommand::FixChecksum:
      FixRomChecksum();
      break;
    case MainCommand::RomInformation:
      ShowRomInformation();
      break;
    case MainCommand::EnemyTable:
      OpenTableWindow(CsvTable::Enemies);
      break;
    case MainCommand::ItemTable:
      OpenTableWindow(CsvTable::Items);
      break;
    case MainCommand::StoreTable:
      OpenTableWindow(CsvTable::Stores);
      break;
    default:
      break;
  }
  // A command may have added, undone or redone an edit. The recent entries return earlier, as
  // LoadRomFile does this refresh itself.
  RefreshEditMenu();
}

void MainWindow::RefreshEditMenu() { ShowHistoryInEditMenu(m_editMenu, m_context.workspace.door.History()); }

// Uses the folder configured for backups, or the user's data folder if none is set. The ROM's own
// folder is chosen by the backups listed for it, so an empty folder doesn't count.
QString MainWindow::BackupFolderPath() const {
  const Workspace& workspace = m_context.workspace;
  std::string data = workspace.door.Backups().DataFolder();
  if (data.empty()) data = UserDataFolder();
  // The loaded ROM's own folder once it holds a backup; else the folder of them all.
  if (workspace.rom.loaded) {
    const std::string romFolder = RomBackupFolder(data, workspace.rom.stream.Path());
    if (!ListRomBackups(data, workspace.rom.stream.Path()).empty()) return DisplayPath(romFolder);
  }
  return DisplayPath(BackupsFolder(data));
}

void MainWindow::OpenBackupFolder() {
  const QString folder = BackupFolderPath();
  // Made here if no backup was made yet, so the file manager has something to show.
  QDir().mkpath(folder);
  // A folder opener in the context takes the place of the desktop service; null means the desktop
  // is asked.
  const bool opened = m_context.folders != nullptr ? m_context.folders->OpenFolder(folder)
                                                   : QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
  if (!opened) {
    m_context.feedback.Warn(
        CorePath(tr("No file manager could be started to show the backups. They are in this folder:\n%1")
                     .arg(folder)),
        CorePath(tr("Backup Folder")));
  }
}

// Shared by double-click, Enter in the tree and OpenChangedRecord. Help and About are dealt with
// first because they need no ROM.
void MainWindow::OpenNode(TreeNode node) {
  if (node == TreeNode::About) {
    ShowAbout();
    return;
  }
  if (node == TreeNode::Help) {
    m_context.help.ShowHelp(this);
    return;
  }
  // Also stops the group nodes, which have no editor. The ROM is tested here as well as by greying
  // the nodes, since OpenChangedRecord doesn't go through the tree.
  if (!NeedsRom(node) || !m_context.workspace.rom.loaded) return;
  auto launcher = m_editorLaunchers.find(node);
  // The launcher gets the context and this window as parent, so a record to start on has to be set
  // in the workspace beforehand.
  if (launcher != m_editorLaunchers.end() && launcher->second) launcher->second(m_context, this);
  RefreshEditMenu();
}

// Loads started from the menus, a drop, the command line, a reload or a patch meet here. The
// recent list is copied first, to see afterwards whether the load changed it.
void MainWindow::LoadRomFile(const QString& path) {
  const RecentRomList& recent = m_context.workspace.recentRoms;
  std::vector<std::string> before;
  for (int i = 1; i <= RecentRomList::kEntries; ++i) before.push_back(recent.Entry(i));
  LoadRom(m_context.workspace, CorePath(path), m_context.feedback);
  // Saved as soon as it changes: a crash or a killed session must not lose it.
  for (int i = 1; i <= RecentRomList::kEntries; ++i) {
    // Entries count from 1, the copy from 0. The first difference is enough, because SaveSettings
    // is given the whole list.
    if (recent.Entry(i) != before[static_cast<std::size_t>(i - 1)]) {
      SaveSettings(recent, CorePath(m_settings.userConfigFile));
      break;
    }
  }
  RefreshRecentEntries();
  RefreshEditMenu();
  // Also after a failed load: the image that was open before is closed now.
  RefreshStatusLine();
  RefreshTableWindows();
}

// The path is captured by value, as the caller's string may be gone when the timer fires. With
// this window as context, the call is dropped if the window is destroyed first.
void MainWindow::ReloadRomSoon(const QString& path) {
  // Not from inside the Apply that found the change: the editor and the edit history
  // are still in the middle of it.
  QTimer::singleShot(0, this, [this, path] {
    // An editor shows the tables of the file it was opened on. Typed values would be
    // lost: the user says first whether to apply them (or to stay, without the reload).
    for (EditorWindow* editor : findChildren<EditorWindow*>()) {
      if (editor->isVisible() && !editor->MayEndForReload()) return;
    }
    // A second pass, so that editors are dismissed only after each visible one has agreed. If the
    // second of two refuses, the first is still open and no reload happens.
    for (EditorWindow* editor : findChildren<EditorWindow*>()) {
      if (editor->isVisible()) editor->Dismiss();
    }
    LoadRomFile(path);
  });
}

// Called after construction, because the feedback object exists before the window. The handlers
// capture this window, so the feedback must not report through them after the window is destroyed.
void MainWindow::AttachFeedback(MessageBoxFeedback& feedback) {
  feedback.SetOwner(this);
  feedback.SetStateChangedHandler([this] {
    RefreshStatusLine();
    RefreshRecentEntries();
    RefreshTableWindows();
  });
  feedback.SetReloadHandler([this](const std::string& romPath) { ReloadRomSoon(DisplayPath(romPath)); });
}

void MainWindow::RefreshRecentEntries() {
  const RecentRomList& recent = m_context.workspace.recentRoms;
  const QFontMetrics metrics(m_fileMenu->font());
  for (int i = 1; i <= RecentRomList::kEntries; ++i) {
    QAction* entry = m_recentEntries[static_cast<std::size_t>(i - 1)];
    const QString path = DisplayPath(recent.Entry(i));
    // Relies on the menu text ending with the path: cutting as many characters as the path has
    // leaves what stands before it. A text of "&1 /r/a.smc" with the path "/r/a.smc" would leave
    // "&1 ". An empty path cuts nothing.
    const QString prefix = DisplayPath(recent.MenuText(i)).chopped(path.size());
    entry->setText(ElidedRecentEntry(prefix, path, metrics, kRecentEntryWidth));
    // The entry's text may be shortened, so the full path is given in the status bar and the
    // tooltip.
    entry->setStatusTip(path);
    entry->setToolTip(path);
  }
}

QString ElidedRecentEntry(const QString& prefix, const QString& path, const QFontMetrics& metrics,
                          int width) {
  // A "&" of the path is shown as itself, not taken for a mnemonic.
  if (metrics.horizontalAdvance(prefix + path) <= width) return prefix + MenuShown(path);
  // The file name tells entries apart; the folders in the middle matter least.
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  // The slash stays with the folder. Without a slash lastIndexOf gives -1, so the folder is empty
  // and the whole path counts as the name.
  const QString folder = path.left(slash + 1);
  const QString name = path.mid(slash + 1);
  // Pixels left for the folder: a width of 300 with a prefix of 20 and a name of 100 leaves 180. A
  // long name can make this negative, hence the clamp to 0 below. The name itself is never cut, so
  // such an entry may be wider than the limit.
  const int room = width - metrics.horizontalAdvance(prefix) - metrics.horizontalAdvance(name);
  QString shortFolder = metrics.elidedText(folder, Qt::ElideMiddle, std::max(room, 0));
  // In too little room the elided folder may come back empty; this mark still shows that folders
  // were left out.
  if (shortFolder.isEmpty() && !folder.isEmpty()) shortFolder = QStringLiteral("\u2026/");
  // Escaped last, so that the text is measured and cut as the user sees it, without the doubled
  // "&".
  return prefix + MenuShown(shortFolder + name);
}

// Replaces whatever note is showing, so callers that want to leave a note must refresh first and
// show the note afterwards.
void MainWindow::RefreshStatusLine() {
  m_statusLine->SetFullText(
      QString::fromStdString(StatusLineFor(m_selectedNode, m_context.workspace.rom)));
  RefreshRomCommands();
}

// Derives the title and the enabled commands from the current ROM alone, so it can be called again
// at any time once the controls exist.
void MainWindow::RefreshRomCommands() {
  const RomImage& rom = m_context.workspace.rom;
  const bool readOnly = ShowsReadOnlyRom(m_context);
  // Built up in steps: no ROM gives "Tobrel!", a loaded one adds its file name, and the read-only
  // mark comes last, as in "Tobrel! - game.smc (read-only)".
  QString title = tr("Tobrel!");
  if (rom.loaded)
    title = tr("Tobrel! - %1").arg(QFileInfo(DisplayPath(rom.stream.Path())).fileName());
  if (readOnly) title += tr(" (read-only)");
  setWindowTitle(title);
  for (QAction* action : {m_closeRom, m_makeIps, m_compareAction, m_makeBps, m_makeEbp}) {
    if (action != nullptr) action->setEnabled(rom.loaded);
  }
  for (QAction* action : m_romToolbarActions) {
    // The quiz may write the possession mark.
    if (action->data().toInt() == static_cast<int>(MainCommand::Prank)) {
      EnableRomWrite(action, rom.loaded, readOnly);
    } else {
      action->setEnabled(rom.loaded);
    }
  }
  for (const auto& [node, item] : m_nodes) {
    // Group nodes keep their state, so the PSI branch can still be opened and closed without a
    // ROM.
    if (NeedsRom(node)) item->setDisabled(!rom.loaded);
  }
  RefreshImageCommands();
}

void MainWindow::RefreshImageCommands() {
  // Nothing to do until the File menu has its header commands.
  if (m_removeHeader == nullptr) return;
  const RomImage& rom = m_context.workspace.rom;
  bool recognised =
      rom.loaded && (rom.kind == RomKind::EarthBound || rom.kind == RomKind::Mother2);
  // Just one of the two header commands is visible. A recognised ROM starting at 0 shows Add; one
  // starting at 512 shows Remove. With no ROM, or an unrecognised one, Remove stays visible but
  // grey.
  bool headerless = recognised && rom.cartridgeStart == 0;
  m_removeHeader->setVisible(!headerless);
  m_removeHeader->setEnabled(recognised && !headerless);
  m_addHeader->setVisible(headerless);
  m_addHeader->setEnabled(headerless);
  EnableRomWrite(m_fixChecksum, recognised, ShowsReadOnlyRom(m_context));
  m_romInformation->setEnabled(rom.loaded);
}

void MainWindow::ChangeHeaderOfRom(CopierHeaderChange change) {
  RomImage& rom = m_context.workspace.rom;
  if (!rom.loaded) return;
  // Named after the loaded ROM, never after a ROM picked in another dialog.
  const QString preset = BesideLoadedRom(
      m_context.workspace, change == CopierHeaderChange::Remove ? tr(" (no header)") : tr(" (header)"));
  QString target = m_context.fileDialogs.Save(this, FileDialogKind::Rom, preset);
  if (target.isEmpty()) return;
  // Every write is flushed, so the file holds every edit; the loaded image stays as it is.
  std::string error =
      ChangeCopierHeader(rom.stream.Path(), CorePath(target), GuardOutputs(m_context.workspace, {}), change);
  // An empty error text means the file was written, so the note below appears only on success.
  if (!error.empty()) {
    m_context.feedback.Warn(error, "Warning");
    return;
  }
  NoteWrittenFile(m_context, target);
}

void MainWindow::FixRomChecksum() {
  RomImage& rom = m_context.workspace.rom;
  // The same condition as the menu's, tested again before the write.
  if (!rom.loaded || (rom.kind != RomKind::EarthBound && rom.kind != RomKind::Mother2)) return;
  std::optional<ChecksumState> state;
  // The call fills in the state, from which the computed checksum is taken for the note.
  const ChecksumFixResult result = FixChecksumEdit(m_context.workspace, m_context.feedback, state);
  if (result == ChecksumFixResult::NotComputable) {
    m_context.feedback.Warn(
        "No checksum can be computed for this ROM: the length of its cartridge data is not one "
        "the SNES checksum covers.",
        "Warning");
  }
  // Has to come before the notes below, because it rewrites the status line.
  RefreshStatusLine();
  RefreshEditMenu();
  // The job's result stays in the status line until the next selection.
  switch (result) {
    case ChecksumFixResult::Fixed:
      ShowStatusNote(tr("Checksum fixed: $%1.")
                         .arg(QString::fromStdString(HexText(state ? state->computed : 0, 4))));
      break;
    case ChecksumFixResult::AlreadyRight:
      ShowStatusNote(tr("The checksum was already right."));
      break;
    case ChecksumFixResult::NotComputable:
      ShowStatusNote(tr("No checksum was written."));
      break;
    case ChecksumFixResult::NotWritten:
      ShowStatusNote(tr("Nothing was written."));
      break;
  }
}

QString MainWindow::StatusLineText() const { return m_statusLine->FullText(); }

// The note isn't stored anywhere: the next RefreshStatusLine, from a selection, a command or a
// change reported by the feedback, replaces it.
void MainWindow::ShowStatusNote(const QString& note) { m_statusLine->SetFullText(note); }

namespace {

// The place of a table's window among the table windows.
std::size_t TableWindowSlot(CsvTable table) {
  // Enemies take place 0, items 1 and stores 2. OpenTableWindow also uses the place to stagger the
  // windows.
  return table == CsvTable::Enemies ? 0 : table == CsvTable::Items ? 1 : 2;
}

}  // namespace

// Null when the table's window was never opened or has been deleted since.
TableWindow* MainWindow::TableWindowOf(CsvTable table) const {
  return m_tableWindows[TableWindowSlot(table)].data();
}

void MainWindow::OpenTableWindow(CsvTable table) {
  if (!m_context.workspace.rom.loaded) return;
  // Held by reference, so that a newly made window lands in its slot. Each table has at most one
  // window, and opening it again brings up the existing one.
  QPointer<TableWindow>& window = m_tableWindows[TableWindowSlot(table)];
  if (window == nullptr) {
    TableWindowHooks hooks;
    // Asks the open editors whether a change from the table may go ahead; the first visible one
    // that refuses stops it. Record editors and store editors are looked up as separate types, so
    // another kind of editor needs its own loop here and in AfterTableWindowChange.
    hooks.mayChange = [this] {
      for (RecordEditorWindow* editor : findChildren<RecordEditorWindow*>()) {
        if (editor->isVisible() && !editor->MayGiveWayToChange()) return false;
      }
      for (StoreEditor* editor : findChildren<StoreEditor*>()) {
        if (editor->isVisible() && !editor->MayGiveWayToChange()) return false;
      }
      return true;
    };
    hooks.changed = [this] { AfterTableWindowChange(); };
    window = new TableWindow(m_context, table, std::move(hooks));
    // Beside this window, as far as the screen allows; the second a little lower.
    const QRect available = screen() != nullptr ? screen()->availableGeometry() : QRect();
    // 8 pixels to the right of this window's frame; the places 0, 1 and 2 start 0, 32 and 64
    // pixels below its top.
    QPoint at = frameGeometry().topRight() + QPoint(8, 32 * static_cast<int>(TableWindowSlot(table)));
    if (available.isValid()) {
      // Narrower rather than over this window, while a useful width is left.
      const int room = available.right() - at.x();
      // With the screen ending at 1919 and the window starting at 1100, room is 819, so a window
      // 900 wide shrinks to 819. With room for only 500 it keeps its width, and the next line
      // moves it left instead.
      if (room >= 640 && room < window->width()) window->resize(room, window->height());
      // The outer max wins, so a window larger than the screen keeps its top left corner visible
      // and runs over on the right and at the bottom.
      at.setX(std::max(available.left(), std::min(at.x(), available.right() - window->width())));
      at.setY(std::max(available.top(), std::min(at.y(), available.bottom() - window->height())));
    }
    window->move(at);
  }
  window->show();
  window->raise();
  window->activateWindow();
}

// Open table windows read the ROM again, or close when none is loaded, so that they don't show
// tables of a closed ROM. Empty slots are skipped.
void MainWindow::RefreshTableWindows() {
  const bool loaded = m_context.workspace.rom.loaded;
  if (m_viewMenu != nullptr) {
    for (QAction* action : m_viewMenu->actions()) action->setEnabled(loaded);
  }
  for (QPointer<TableWindow>& window : m_tableWindows) {
    if (window == nullptr) continue;
    if (loaded) {
      window->Refresh();
    } else {
      window->close();
    }
  }
}

// The way back from a table window: a change made there is shown in the other table windows and
// the visible editors, and the Edit menu takes up the new history.
void MainWindow::AfterTableWindowChange() {
  RefreshTableWindows();
  for (RecordEditorWindow* editor : findChildren<RecordEditorWindow*>()) {
    if (editor->isVisible()) editor->ShowTablesAgain();
  }
  for (StoreEditor* editor : findChildren<StoreEditor*>()) {
    if (editor->isVisible()) editor->ShowTablesAgain();
  }
  RefreshEditMenu();
}

void MainWindow::ShowRomInformation() {
  RomImage& rom = m_context.workspace.rom;
  if (!rom.loaded) return;
  std::string error;
  std::optional<RomInformation> info = DescribeRom(rom, error);
  // An empty result comes with the reason in error, which is shown after the ROM's path.
  if (!info) {
    m_context.feedback.Warn(rom.stream.Path() + ": " + error, "Warning");
    return;
  }
  QString lines;
  for (const auto& [key, value] : RomInformationLines(*info)) {
    lines += QString::fromStdString(key) + QStringLiteral(": ") + QString::fromStdString(value) + QLatin1Char('\n');
  }
  // open() returns at once, so the dialog must outlive this method: it is made on the heap and
  // deletes itself when closed.
  auto* dialog = new RomInformationDialog(lines, this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->open();
}

void MainWindow::ShowAbout() {
  AboutBox box(m_context.fonts, this);
  box.exec();
}

void MainWindow::MakeIps() {
  if (!m_context.workspace.rom.loaded) return;
  CreateIpsDialog dialog(m_context, this);
  // Shown until the next selection change refreshes the status line.
  connect(&dialog, &CreateIpsDialog::patchWritten, this, [this](const QString& path, qint64 bytes) {
    // A patch of two equal images is written, but the user should know it does nothing.
    m_statusLine->SetFullText(
        static_cast<std::uint64_t>(bytes) == kEmptyIpsPatchSize
            ? tr(kSameImagesText)
            : DisplayPath(IpsWrittenStatusText(CorePath(path), static_cast<std::uint64_t>(bytes))));
  });
  dialog.exec();
}

void MainWindow::CompareWithUnedited() {
  Workspace& workspace = m_context.workspace;
  if (!workspace.rom.loaded) return;
  QString path = m_context.fileDialogs.Open(this, FileDialogKind::Rom);
  if (path.isEmpty()) return;
  std::string edited = workspace.rom.stream.Path();
  std::string unedited = CorePath(path);
  // A trial comparison, used just for its success: a file that can't be compared gives a warning
  // instead of an empty window. The window gets a function that compares afresh, with its own
  // copies of both paths, so it can run again after an edit.
  RomDiff first = DiffRomFiles(edited, unedited);
  if (!first.ok) {
    m_context.feedback.Warn(first.error, "Warning");
    return;
  }
  ChangesWindow window(
      m_context, [edited, unedited] { return DiffRomFiles(edited, unedited); },
      [this](const Difference& difference) { OpenChangedRecord(difference); }, this);
  window.SetInputs({unedited});
  window.exec();
}

// Opens the editor for a changed record. The list position goes into the workspace before
// OpenNode, which hands the editor nothing but the context. Enemy and item numbers are turned into
// positions in their lists; a store's number is used as it is. PSI and teleport changes set no
// position, and other table names open the text editor.
void MainWindow::OpenChangedRecord(const Difference& difference) {
  Workspace& workspace = m_context.workspace;
  if (!workspace.rom.loaded) return;
  TreeNode node = TreeNode::Text;
  if (difference.table == "enemy") {
    workspace.enemyListPosition = FindEnemyPosition(workspace.enemies, difference.index);
    node = TreeNode::Enemies;
  } else if (difference.table == "item") {
    workspace.itemListPosition = ItemPositionOfIndex(workspace.items, difference.index);
    node = TreeNode::Items;
  } else if (difference.table == "store") {
    workspace.storeListPosition = difference.index;
    node = TreeNode::Stores;
  } else if (difference.table == "psi") {
    node = TreeNode::Names;
  } else if (difference.table == "teleport") {
    node = TreeNode::Teleport;
  }
  OpenNode(node);
}

void MainWindow::MakeBps() {
  if (!m_context.workspace.rom.loaded) return;
  // The same dialog as for IPS, told to make the other format.
  CreateIpsDialog dialog(m_context, this, PatchKind::Bps);
  connect(&dialog, &CreateIpsDialog::patchWritten, this, [this](const QString& path, qint64 bytes) {
    m_statusLine->SetFullText(
        DisplayPath(BpsWrittenStatusText(CorePath(path), static_cast<std::uint64_t>(bytes))));
  });
  dialog.exec();
}

void MainWindow::MakeEbp() {
  if (!m_context.workspace.rom.loaded) return;
  MakeEbpDialog dialog(m_context, this);
  // Noted only if the dialog was accepted and names a file, so a cancelled dialog leaves the
  // status line alone.
  if (dialog.exec() == QDialog::Accepted && !dialog.WrittenPatch().isEmpty()) {
    NoteWrittenFile(m_context, dialog.WrittenPatch());
  }
}

void MainWindow::ApplyPatch() {
  ApplyPatchDialog dialog(m_context, this);
  dialog.exec();
  // Loading comes before the notice because LoadRomFile refreshes the status line and would wipe
  // it. An empty path means there is nothing to load.
  if (!dialog.PathToLoad().isEmpty()) LoadRomFile(dialog.PathToLoad());
  // Shown until the next selection change refreshes the status line.
  if (!dialog.Notice().isEmpty()) m_statusLine->SetFullText(dialog.Notice());
}

void MainWindow::CheckPatchConflicts() {
  ConflictsWindow window(m_context, this);
  window.exec();
}

void MainWindow::RunPrank() {
  RomImage& rom = m_context.workspace.rom;
  // Tested here as well as on the button, since the quiz can end in a write to the ROM.
  if (!rom.loaded || ShowsReadOnlyRom(m_context)) return;
  if (QuizApplies(IdentifyRom(rom.stream))) {
    bool answeredYes = AskYesNo(m_context, this, tr(kQuizQuestion), tr(kQuizTitle));
    // The outcome depends on the mark already in the ROM and on the answer, so the mark is read
    // before the edit is carried out.
    QuizOutcome outcome = QuizOutcomeFor(HasPossessionMark(rom), answeredYes);
    // The outcome is told only once it is so: a change refused or failed says why instead.
    if (CarryOutQuizEdit(m_context.workspace, outcome, m_context.feedback)) {
      m_context.feedback.Warn(outcome.text, outcome.title);
    }
  }
  RefreshStatusLine();
}

void MainWindow::ExitOperation() {
  // Further close events find the work done, so the recent list is saved and the signal sent once.
  if (m_exited) return;
  m_exited = true;
  Workspace& workspace = m_context.workspace;
  if (workspace.rom.loaded) {
    // Closed before the report, so that a write failing during the close is reported too.
    CloseRomStream(workspace);
    ReportWriteFailure(workspace.rom.stream, m_context.feedback);
  }
  // Saved before the signal, which main connects to the end of the event loop.
  SaveSettings(workspace.recentRoms, CorePath(m_settings.userConfigFile));
  emit exitRequested();
}

// Watches the client area for resizes and the tree for Enter. A resize is passed on after the
// adjustments; an Enter that opened a node is consumed, so the tree doesn't act on it as well.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == centralWidget() && event->type() == QEvent::Resize) {
    // The line under the toolbar runs across a window made wider.
    const int width = centralWidget()->width();
    // Starts 5 pixels outside the left edge and ends 5 outside the right: a width of 600 gives
    // 610, from -5 to 605. Below 490 the starting length of 500 stays.
    m_separator->setGeometry(-5, 33, std::max(500, width + 10), 2);
    m_toolbar->resize(std::max(kClientWidth, width), m_toolbar->height());
  }
  if (watched == m_tree && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
        m_tree->currentItem() != nullptr) {
      OpenNode(static_cast<TreeNode>(m_tree->currentItem()->data(0, kNodeRole).toInt()));
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

// Closing is never refused: the ROM is closed and the settings are saved first, then the event is
// accepted.
void MainWindow::closeEvent(QCloseEvent* event) {
  ExitOperation();
  event->accept();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  const QMimeData* data = event->mimeData();
  // The first item decides: it must be a local file. Otherwise the event isn't accepted and the
  // drop isn't offered.
  if (data->hasUrls() && !data->urls().isEmpty() && data->urls().front().isLocalFile()) {
    event->acceptProposedAction();
  }
}

void MainWindow::dropEvent(QDropEvent* event) {
  const QMimeData* data = event->mimeData();
  if (!data->hasUrls() || data->urls().isEmpty() || !data->urls().front().isLocalFile()) return;
  event->acceptProposedAction();
  // Loaded once the drop is over: the load may show a message box.
  QString path = data->urls().front().toLocalFile();
  // The path is copied out first, because the drop's data belongs to the event and is gone by the
  // time the timer fires. Of several dropped files just the first is loaded.
  QTimer::singleShot(0, this, [this, path] { LoadRomFile(path); });
}

}  // namespace tobrel::gui
