// The main window on real widgets, with recorders for dialogs, sounds and help.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include <filesystem>
#include <functional>

#include <QClipboard>

#include "gui/about_box.h"
#include "gui/rom_information_dialog.h"
#include "gui/patch/create_ips_dialog.h"
#include "gui/main_window.h"
#include "core/door/backup.h"
#include "core/session/edit_steps.h"
#include "core/session/possession.h"
#include "core/version.h"
#include "gui/splash_screen.h"
#include "support/qt_test_registry.h"
#include "support/qt_test_helpers.h"
#include "support/gui_recorders.h"
#include "support/rom_fixture.h"

using namespace tobrel;
using namespace tobrel::gui;
using tobrel::testing::GuiRecorders;
using tobrel::testing::ReadFileBytes;
using tobrel::testing::ReadFileText;
using tobrel::testing::RomFixture;
using tobrel::testing::TempDir;

// Lets a TreeNode travel in a QVariant, which the data table of StatusLineFollowsTheSelection
// needs for its "node" column. The macro specialises a Qt template, so it must stand outside every
// namespace.
Q_DECLARE_METATYPE(tobrel::TreeNode)

namespace {

using tobrel::testing::ScreenshotPath;
using tobrel::testing::OnNextModal;

// The four bytes that make a ROM possessed. The tests write them to set up such a ROM and expect
// them after a wrong answer to the quiz.
const std::vector<std::uint8_t> kMark = {'B', 'o', 'o', '!'};
// What a removed mark leaves: the header's padding, four blanks.
const std::vector<std::uint8_t> kUnmarked = {0x20, 0x20, 0x20, 0x20};

// A test's window over recorders, with its settings file in a temporary folder.
struct MainWindowHarness {
  // The declaration order matters: the window's initializer uses the folder and the recorders'
  // context, so both must be built before it, and they are destroyed after it.
  TempDir dir;
  GuiRecorders recorders;
  MainWindow window{recorders.context,
                    {QString::fromStdString(dir.File("config/tobrel.ini")), {}}};
  // The editor nodes launched so far, in order. A node opened twice appears twice, which is how
  // the tests notice a double launch.
  std::vector<TreeNode> opened;

  MainWindowHarness() {
    // Each editor node gets a launcher that only notes the node, so no real editor window opens.
    // The lambdas hold the harness's address, so a harness must stay where it was built.
    for (TreeNode node : {TreeNode::Enemies, TreeNode::Items, TreeNode::Stores, TreeNode::Names,
                          TreeNode::Teleport, TreeNode::Text}) {
      window.SetEditorLauncher(node,
                               [this, node](AppContext&, QWidget*) { opened.push_back(node); });
    }
  }

  void Show() {
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
  }

  // Writes a ROM file and returns its path without loading it, so that a test can read the file's
  // bytes before the window touches them.
  std::string Rom(const std::string& name, bool possessed = false) {
    RomFixture fixture;
    fixture.EarthBound();
    if (possessed) fixture.PutBytes(kPossessionMarkOffset, kMark);
    return fixture.WriteTo(dir.File(name));
  }

  void Load(const std::string& path) { window.LoadRomFile(QString::fromStdString(path)); }

  void DoubleClick(TreeNode node) {
    QTreeWidget* tree = window.Tree();
    QTreeWidgetItem* item = window.Node(node);
    // The rectangle is in the viewport's coordinates, which is why the clicks go to the viewport
    // and not to the tree. An item under a folded parent has no visible rectangle, so its parent
    // must be unfolded first.
    QPoint at = tree->visualItemRect(item).center();
    // A double-click arrives after the press and release of its first click.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
  }

  QString StatusFor(TreeNode node) {
    // The tree reports a change only if the current item really changes. For a node that is
    // already current this just returns the line as it stands; select another node first to force
    // a refresh.
    window.Tree()->setCurrentItem(window.Node(node));
    return window.StatusLineText();
  }

  std::vector<std::uint8_t> MarkBytes(const std::string& path) {
    // Reads the file on disk, not the image in memory, so the tests see what was really written.
    // The file must reach at least four bytes past the mark's offset.
    std::vector<std::uint8_t> bytes = ReadFileBytes(path);
    return {bytes.begin() + kPossessionMarkOffset, bytes.begin() + kPossessionMarkOffset + 4};
  }
};

}  // namespace

// Qt Test runs the private slots one after the other. A slot with the suffix _data fills a table,
// and the slot it is named after then runs once for each row. Each test builds its own harness or
// recorders, so none depends on what another left behind.
class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void LaysOutMenusToolbarAndTree();
  void EditorNodesOpenOnlyWithARom();
  void AboutAndHelpOpenWithoutARom();
  void KeysOpenNodesLoadAndHelp();
  void StatusLineFollowsTheSelection_data();
  void StatusLineFollowsTheSelection();
  void StatusLineFollowsLoadAndClose();
  void StatusLineWaitsForASelection();
  void RecentEntriesFollowTheLoads();
  void RecentEntriesElideLongPathsInTheMiddle();
  void MakeIpsNamesThePatchInTheStatusLine();
  void LoadRomPresetsTheNewestPathAndCancelKeepsTheRom();
  void ExitWritesTheSettingsFile_data();
  void ExitWritesTheSettingsFile();
  void QuizOutcomes_data();
  void QuizOutcomes();
  void QuizSkipsUnrecognisedImages();
  void RomCommandsDoNothingWithoutARom();
  void RomCommandsAreDisabledWithoutARom();
  void TitleAndRecentEntriesShowTheFileNameAsItIs();
  void StatusLineShowsItsWholeTextAndElidesOnlyWhenNarrow();
  void CopierHeaderAndChecksumCommands();
  void MenuCommandsOpenTheirWindows();
  void DroppedFileIsLoaded();
  void UndoAndRedoOfTheQuizFollowTheStatusLine();
  void OpenBackupFolderShowsTheSharedFolder();
  void AboutBoxClosesOnAClickAKeyOrItsCloseBox();
  void SplashClosesOnClickOrAfterItsTime();
  void RomInformationShowsTheImageAndCopiesIt();
  void SavesScreenshots();
};

void MainWindowTest::LaysOutMenusToolbarAndTree() {
  MainWindowHarness h;
  MainWindow& w = h.window;
  QCOMPARE(w.windowTitle(), QStringLiteral("Tobrel!"));
  // It starts at its smallest size and may grow.
  QCOMPARE(w.minimumSize(), w.size());
  // The bound of 2000 pixels only shows that the window isn't fixed at its starting size.
  QVERIFY(w.maximumWidth() > 2000 && w.maximumHeight() > 2000);
  // The client area is shared between the central widget and the status bar, so the two heights
  // must add up to its whole height.
  QCOMPARE(w.centralWidget()->height() + MainWindow::kStatusBarHeight, MainWindow::kClientHeight);

  // File menu: Load, Close, separator, five recent entries, separator, Make IPS, Compare
  // With Un-edited ROM, Make BPS Patch, Apply Patch, Check Patches for Conflicts, Open
  // Backup Folder, the copier header and checksum commands, separator, Exit.
  QStringList fileItems;
  // Each item becomes "text=command number", so one comparison covers order, wording and command.
  // Hidden actions are listed too: "Add Copier Header…" appears here though it isn't visible
  // without a ROM. The numbers are those RunCommand takes; the recent entries have 100 to 104.
  for (QAction* action : w.FileMenu()->actions()) {
    fileItems << (action->isSeparator() ? QStringLiteral("-")
                                        : action->text() + "=" + action->data().toString());
  }
  QCOMPARE(fileItems,
           (QStringList{"&Load ROM=1", "&Close ROM=2", "-", "&1 - =100", "&2 - =101", "&3 - =102",
                        "&4 - =103", "&5 - =104", "-", "&Make IPS=19",
                        "Compare &With Un-edited ROM…=24", "Make &BPS Patch…=40", "Make &EBP Patch…=43",
                        "&Apply Patch…=41", "Check Patches for Co&nflicts…=42",
                        "&Open Backup Folder=25", "&Remove Copier Header…=30",
                        "A&dd Copier Header…=31", "&Fix Checksum=32", "ROM &Information…=33", "-",
                        "&Exit=3"}));
  QStringList helpItems;
  for (QAction* action : w.HelpMenu()->actions())
    helpItems << action->text() + "=" + action->data().toString();
  QCOMPARE(helpItems, (QStringList{"&Help=5", "&About=4"}));
  QStringList bar;
  for (QAction* action : w.menuBar()->actions()) bar << action->text();
  QCOMPARE(bar, (QStringList{"&File", "&Edit", "&View", "&Help"}));
  QStringList viewItems;
  // Shortcut and enabled state go into the string as well, so that a lost Ctrl+1 or a table
  // offered too early shows up in the same comparison.
  for (QAction* action : w.ViewMenu()->actions())
    viewItems << action->text() + "=" + action->shortcut().toString() + (action->isEnabled() ? "" : " off");
  // Without a ROM there is no table to show.
  QCOMPARE(viewItems,
           (QStringList{"&Enemy Table=Ctrl+1 off", "&Item Table=Ctrl+2 off", "&Store Table=Ctrl+3 off"}));
  QStringList editItems;
  for (QAction* action : w.EditMenu()->actions())
    editItems << action->text() + "=" + action->data().toString() + (action->isEnabled() ? "" : " off");
  QCOMPARE(editItems, (QStringList{"&Undo=22 off", "&Redo=23 off"}));

  QStringList toolbar;
  // Toolbar buttons are known by their tooltips. They carry the same command numbers as the menu
  // items, such as 1 for loading and 19 for the IPS patch.
  for (QAction* action : w.Toolbar()->actions()) {
    toolbar << (action->isSeparator() ? QStringLiteral("-")
                                      : action->toolTip() + ":" + action->data().toString());
  }
  QCOMPARE(toolbar, (QStringList{"-", "Load ROM:1", "Close ROM:2", "Create IPS:19", "-", "???:21",
                                 "-", "Help:5"}));
  QCOMPARE(w.Toolbar()->iconSize(), QSize(20, 20));

  QTreeWidgetItem* root = w.Node(TreeNode::Root);
  QCOMPARE(w.Tree()->topLevelItemCount(), 1);
  QStringList children;
  for (int i = 0; i < root->childCount(); ++i) children << root->child(i)->text(0);
  QCOMPARE(children, (QStringList{"Enemies", "Items", "Stores", "PSI", "Text", "About", "Help"}));
  QTreeWidgetItem* psi = w.Node(TreeNode::Psi);
  QCOMPARE(psi->childCount(), 2);
  QCOMPARE(psi->child(0)->text(0), QStringLiteral("Names"));
  QCOMPARE(psi->child(1)->text(0), QStringLiteral("Teleport"));
  // The root starts unfolded and PSI folded, so a test that clicks on Names or Teleport has to
  // unfold PSI itself.
  QVERIFY(root->isExpanded());
  QVERIFY(!psi->isExpanded());
  QCOMPARE(w.Tree()->geometry(), QRect(5, 40, 200, 290));
  QCOMPARE(w.StatusLineText(), QStringLiteral("Tobrel"));
}

void MainWindowTest::KeysOpenNodesLoadAndHelp() {
  MainWindowHarness h;
  h.Show();
  // Shortcuts such as F1 and Ctrl+O reach only the active window, so being visible is not enough
  // here.
  h.window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&h.window));
  h.Load(h.Rom("eb.smc"));
  // Enter opens the current node's editor, once, as a double-click does.
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
    // The current item is set again before each key, so the second key doesn't depend on what the
    // first did to the tree.
    h.window.Tree()->setCurrentItem(h.window.Node(TreeNode::Items));
    QTest::keyClick(h.window.Tree(), key);
  }
  // Two keys, two launches: a third entry would mean that one key press had been handled twice.
  QCOMPARE(h.opened, (std::vector<TreeNode>{TreeNode::Items, TreeNode::Items}));
  // F1 is Help, Ctrl+O is Load ROM.
  QTest::keyClick(&h.window, Qt::Key_F1);
  QCOMPARE(h.recorders.help.shown, 1);
  QTest::keyClick(&h.window, Qt::Key_O, Qt::ControlModifier);
  // No answer was queued for the file dialog, so the load goes no further than asking; the test
  // only checks that the right kind of dialog was requested.
  QCOMPARE(h.recorders.fileDialogs.calls.size(), std::size_t{1});
  QVERIFY(h.recorders.fileDialogs.calls[0].kind == FileDialogKind::Rom);
}

void MainWindowTest::EditorNodesOpenOnlyWithARom() {
  MainWindowHarness h;
  h.Show();
  // Names and Teleport can be clicked only while their parent is unfolded.
  h.window.Node(TreeNode::Psi)->setExpanded(true);
  const std::vector<TreeNode> editors = {TreeNode::Enemies, TreeNode::Items, TreeNode::Stores,
                                         TreeNode::Names,   TreeNode::Teleport, TreeNode::Text};
  for (TreeNode node : editors) h.DoubleClick(node);
  // Without a ROM a double-click on an editor node is ignored silently: no launch and no warning
  // either.
  QVERIFY(h.opened.empty());
  QVERIFY(h.recorders.feedback.warnings.empty());

  h.Load(h.Rom("eb.smc"));
  for (TreeNode node : editors) h.DoubleClick(node);
  // The comparison covers the order as well, so each click must have opened its own node's editor
  // exactly once.
  QCOMPARE(h.opened, editors);

  // Root and PSI only fold; empty space does nothing.
  h.opened.clear();
  // PSI was unfolded at the start of the test, so this double-click folds it.
  h.DoubleClick(TreeNode::Psi);
  QVERIFY(!h.window.Node(TreeNode::Psi)->isExpanded());
  // The point lies below the last row of the tree, whose height is 290, so there is no item under
  // it.
  QTest::mouseClick(h.window.Tree()->viewport(), Qt::LeftButton, {}, QPoint(150, 280));
  QTest::mouseDClick(h.window.Tree()->viewport(), Qt::LeftButton, {}, QPoint(150, 280));
  QVERIFY(h.opened.empty());

  // Closing the ROM must shut the editors off again, not only leave them off before the first
  // load.
  h.window.RunCommand(MainCommand::CloseRom);
  h.DoubleClick(TreeNode::Enemies);
  QVERIFY(h.opened.empty());
}

void MainWindowTest::AboutAndHelpOpenWithoutARom() {
  MainWindowHarness h;
  h.Show();
  // The first round runs without a ROM and the second with one, loaded at the end of the first;
  // About and Help must work the same in both.
  for (int round = 0; round < 2; ++round) {
    bool aboutShown = false;
    // The closer has to be set up before the double-click, because the About box is modal and the
    // click returns only after the box has been closed.
    OnNextModal closer([&](QWidget* modal) {
      aboutShown = qobject_cast<AboutBox*>(modal) != nullptr;
      modal->close();
    });
    h.DoubleClick(TreeNode::About);
    QVERIFY(aboutShown);
    h.DoubleClick(TreeNode::Help);
    // The recorder's count runs on through both rounds: the node and the command bring it to 1 and
    // 2 in the first, to 3 and 4 in the second.
    QCOMPARE(h.recorders.help.shown, 2 * round + 1);
    h.window.RunCommand(MainCommand::Help);
    QCOMPARE(h.recorders.help.shown, 2 * round + 2);
    if (round == 0) h.Load(h.Rom("eb.smc"));
  }
}

void MainWindowTest::StatusLineFollowsTheSelection_data() {
  // The column names and types must match the QFETCH lines of the test, or the test fails when it
  // runs.
  QTest::addColumn<TreeNode>("node");
  QTest::addColumn<QString>("text");
  // The size is that of the whole file with its copier header: 3 × 1024 × 1024 = 3145728 bytes of
  // image and 512 of header make 3146240.
  QTest::newRow("root") << TreeNode::Root
                        << "Tobrel! - EarthBound ROM - 3146240 bytes - bad checksum";
  QTest::newRow("enemies") << TreeNode::Enemies << "Modify Enemy Attributes";
  QTest::newRow("items") << TreeNode::Items << "Modify Item Attributes";
  QTest::newRow("psi") << TreeNode::Psi << "Modify PSI and PSI-related attributes";
  QTest::newRow("names") << TreeNode::Names << "Modify PSI names";
  QTest::newRow("teleport") << TreeNode::Teleport << "Modify teleport location and names";
  QTest::newRow("text") << TreeNode::Text << "Modify game text";
  QTest::newRow("about") << TreeNode::About << "About Tobrel";
  QTest::newRow("help") << TreeNode::Help << "View the Tobrel help file";
}

void MainWindowTest::StatusLineFollowsTheSelection() {
  QFETCH(TreeNode, node);
  QFETCH(QString, text);
  MainWindowHarness h;
  h.Load(h.Rom("plain.smc"));
  QCOMPARE(h.StatusFor(node), text);
  // The second load happens while the node is already current, so the new suffix has to come from
  // the load itself and not from a selection change.
  h.Load(h.Rom("possessed.smc", true));
  QCOMPARE(h.StatusFor(node), text + " - Possessed!");
}

void MainWindowTest::StatusLineFollowsLoadAndClose() {
  MainWindowHarness h;
  QCOMPARE(h.StatusFor(TreeNode::Root), QStringLiteral("Tobrel! - No ROM loaded - 0 bytes"));
  h.Load(h.Rom("possessed.smc", true));
  QCOMPARE(h.window.StatusLineText(),
           QStringLiteral("Tobrel! - EarthBound ROM - 3146240 bytes - bad checksum - Possessed!"));
  h.window.RunCommand(MainCommand::CloseRom);
  QCOMPARE(h.window.StatusLineText(), QStringLiteral("Tobrel! - No ROM loaded - 0 bytes"));
  // One sound for the load and one for the close, in that order; selecting the root played
  // nothing.
  QCOMPARE(h.recorders.sounds.played, (std::vector<Sound>{Sound::RomLoaded, Sound::RomClosed}));

  // A failed load leaves no ROM, and the status line says so.
  h.Load(h.Rom("again.smc"));
  // The missing file is tried while another ROM is loaded. The failure takes that ROM away too, so
  // the status line must not go on describing it.
  h.Load(h.dir.File("missing.smc"));
  QCOMPARE(h.window.StatusLineText(), QStringLiteral("Tobrel! - No ROM loaded - 0 bytes"));
  // The warning has three lines: what failed, the path, and the system's own words for a missing
  // file.
  QCOMPARE(h.recorders.feedback.warnings.back().text,
           "Error reading file.\n" + h.dir.File("missing.smc") + "\nNo such file or directory");
}

void MainWindowTest::StatusLineWaitsForASelection() {
  MainWindowHarness h;
  h.Show();
  h.window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&h.window));
  // The tree takes the focus when the window comes up; that selects nothing.
  QCOMPARE(h.window.StatusLineText(), QStringLiteral("Tobrel"));
  h.Load(h.Rom("eb.smc"));
  QCOMPARE(h.window.StatusLineText(), QStringLiteral("Tobrel!"));
  // The keyboard selects as it moves.
  QTest::keyClick(h.window.Tree(), Qt::Key_Down);
  // One press of Down goes from the root to Enemies, its first child. The keyboard's position is
  // thus on the root already, although nothing counted as selected until now.
  QCOMPARE(h.window.StatusLineText(), QStringLiteral("Modify Enemy Attributes"));
}

void MainWindowTest::RecentEntriesFollowTheLoads() {
  MainWindowHarness h;
  // Reads the texts anew at each call, so the same helper serves before and after the list has
  // changed.
  auto entries = [&h] {
    QStringList texts;
    for (int i = 1; i <= 5; ++i) texts << h.window.RecentEntry(i)->text();
    return texts;
  };
  std::vector<std::string> paths;
  for (const char* name : {"a.smc", "b.smc", "c.smc", "d.smc", "e.smc", "f.smc"}) {
    // A file of 1024 bytes is enough, since the list follows the paths that were loaded and not
    // what is in them.
    paths.push_back(RomFixture(1024).WriteTo(h.dir.File(name)));
  }
  auto q = [&paths](int i) { return QString::fromStdString(paths[static_cast<std::size_t>(i)]); };
  // The files are loaded from a to f and each goes to the front. With room for five the list ends
  // as f, e, d, c, b, so entry 1 is paths[5] and entry 5 is paths[1].
  for (int i = 0; i < 6; ++i) h.Load(paths[static_cast<std::size_t>(i)]);
  // Six loads: the first path has dropped off.
  QCOMPARE(entries(), (QStringList{"&1 - " + q(5), "&2 - " + q(4), "&3 - " + q(3), "&4 - " + q(2),
                                   "&5 - " + q(1)}));

  // Entry 3 loads its ROM and moves to the front; 4 and 5 stay.
  h.window.RecentEntry(3)->trigger();
  // Entry 3 was d.smc, paths[3]. It moves from the middle to the front without being listed twice:
  // f, e, d, c, b becomes d, f, e, c, b.
  QCOMPARE(h.recorders.workspace.rom.stream.Path(), paths[3]);
  QCOMPARE(entries(), (QStringList{"&1 - " + q(3), "&2 - " + q(5), "&3 - " + q(4), "&4 - " + q(2),
                                   "&5 - " + q(1)}));
}

void MainWindowTest::RecentEntriesElideLongPathsInTheMiddle() {
  MainWindowHarness h;
  h.Show();
  // 22 characters repeated twelve times give 264, too long for the entry's width, while each
  // single folder name stays short enough for the file system.
  const QString folders = QString("very long folder name/").repeated(12);
  QVERIFY(QDir(QString::fromStdString(h.dir.File(""))).mkpath(folders));
  const std::string rom = h.Rom((folders + "the game.smc").toStdString());
  h.Load(rom);
  // A second load pushes the long path down to entry 2 and gives a short one to compare it with.
  h.Load(h.Rom("short.smc"));

  QAction* longEntry = h.window.RecentEntry(2);
  const QString text = longEntry->text();
  // The number and the start of the path must survive as well as the file name at its end; only
  // the middle may give way to the ellipsis, U+2026.
  QVERIFY2(text.startsWith("&2 - /"), qPrintable(text));
  QVERIFY2(text.endsWith("/the game.smc"), qPrintable(text));
  QVERIFY2(text.contains(QChar(0x2026)), qPrintable(text));
  // The width is measured in the menu's own font, because that is the font the entry is drawn in.
  QVERIFY(QFontMetrics(h.window.FileMenu()->font()).horizontalAdvance(text) <= MainWindow::kRecentEntryWidth);
  QCOMPARE(longEntry->statusTip(), QString::fromStdString(rom));
  QCOMPARE(longEntry->toolTip(), QString::fromStdString(rom));
  // A short path is shown whole.
  QCOMPARE(h.window.RecentEntry(1)->text(), "&1 - " + QString::fromStdString(h.dir.File("short.smc")));
  QVERIFY(h.window.FileMenu()->sizeHint().width() < 600);

  // popup() returns at once, where exec() would hold the test until the menu closed.
  h.window.FileMenu()->popup(h.window.mapToGlobal(QPoint(0, 0)));
  QVERIFY(QTest::qWaitForWindowExposed(h.window.FileMenu()));
  QVERIFY(h.window.FileMenu()->grab().save(ScreenshotPath("18_recent_list_elision.png")));
  h.window.FileMenu()->close();
}

void MainWindowTest::MakeIpsNamesThePatchInTheStatusLine() {
  MainWindowHarness h;
  h.Show();
  const std::string copy = h.Rom("clean.smc");
  // The edited ROM differs from the other in a single byte, which fixes the size of the patch that
  // is expected below.
  const std::string edited = RomFixture().EarthBound().Put8(0x200, 0xAB).WriteTo(h.dir.File("edited.smc"));
  const std::string patch = h.dir.File("fix.ips");
  h.Load(edited);
  // Items is selected first so that choosing Enemies later is a real change of the selection,
  // which is what clears the note.
  h.window.Tree()->setCurrentItem(h.window.Node(TreeNode::Items));
  // Set up before the command, since the dialog is modal. The lambda fills in both paths, creates
  // the patch and then closes the dialog; only after that does RunCommand return.
  OnNextModal creator([&](QWidget* modal) {
    auto* dialog = qobject_cast<CreateIpsDialog*>(modal);
    QVERIFY(dialog != nullptr);
    dialog->SourceField()->setText(QString::fromStdString(copy));
    dialog->PatchField()->setText(QString::fromStdString(patch));
    dialog->CreateButton()->click();
    dialog->DoneButton()->click();
  });
  h.window.RunCommand(MainCommand::MakeIps);
  // The 14 bytes follow from the IPS format: 5 for "PATCH", one record of 3 for the offset, 2 for
  // the length and 1 for the data, and 3 for "EOF".
  QCOMPARE(h.window.StatusLineText(),
           QString("IPS patch written: %1 (14 bytes)").arg(QString::fromStdString(patch)));
  // The next selection change shows the node's text again.
  h.window.Tree()->setCurrentItem(h.window.Node(TreeNode::Enemies));
  QCOMPARE(h.window.StatusLineText(), QStringLiteral("Modify Enemy Attributes"));
}

void MainWindowTest::LoadRomPresetsTheNewestPathAndCancelKeepsTheRom() {
  MainWindowHarness h;
  std::string first = h.Rom("first.smc");
  std::string second = h.Rom("second.smc");
  // The recorder hands out its answers in order: the first dialog returns a path, the second an
  // empty string, which stands for Cancel.
  h.recorders.fileDialogs.answers = {QString::fromStdString(first), QString()};
  h.window.RunCommand(MainCommand::LoadRom);
  // This load uses no dialog. The next preset must therefore be the newest path loaded, not the
  // last one picked in a dialog.
  h.Load(second);
  h.window.RunCommand(MainCommand::LoadRom);  // cancelled

  auto& calls = h.recorders.fileDialogs.calls;
  QCOMPARE(calls.size(), std::size_t{2});
  QVERIFY(calls[0].kind == FileDialogKind::Rom && !calls[0].save);
  // At the first call nothing has been loaded yet, so there is no path to offer.
  QCOMPARE(calls[0].presetPath, QString());
  QCOMPARE(calls[1].presetPath, QString::fromStdString(second));
  QVERIFY(h.recorders.workspace.rom.loaded);
  QCOMPARE(h.recorders.workspace.rom.stream.Path(), second);

  // An empty recent entry does nothing.
  h.window.RunCommand(104);
  // 104 is the command of the fifth recent entry, and only two files have been loaded. The ROM
  // stays and no warning appears.
  QCOMPARE(h.recorders.workspace.rom.stream.Path(), second);
  QVERIFY(h.recorders.feedback.warnings.empty());
}

void MainWindowTest::ExitWritesTheSettingsFile_data() {
  QTest::addColumn<bool>("closeBox");
  QTest::newRow("File Exit") << false;
  QTest::newRow("close box") << true;
}

void MainWindowTest::ExitWritesTheSettingsFile() {
  QFETCH(bool, closeBox);
  MainWindowHarness h;
  h.Show();
  std::string older = h.Rom("older.smc");
  std::string newer = h.Rom("newer.smc");
  h.Load(older);
  h.Load(newer);
  // The spy must be connected before the window closes, since it counts only the signals sent
  // after that.
  QSignalSpy exits(&h.window, &MainWindow::exitRequested);
  if (closeBox) {
    h.window.close();
  } else {
    h.window.RunCommand(MainCommand::Exit);
  }
  // Both ways out must give the signal exactly once. If Exit closed the window and each step sent
  // its own signal, the count would be 2.
  QCOMPARE(exits.count(), 1);
  QVERIFY(!h.window.isVisible());
  // The file has one line for each of the five recent entries, the newest first. With two loads,
  // two lines hold paths and the remaining three are empty, which gives the four line breaks after
  // the older path.
  QCOMPARE(ReadFileText(h.dir.File("config/tobrel.ini")), newer + "\n" + older + "\n\n\n\n");
  // The ROM is closed quietly.
  QVERIFY(!h.recorders.workspace.rom.loaded);
  // Only the two loads are heard: leaving the program does not play the RomClosed sound that the
  // Close command does.
  QCOMPARE(h.recorders.sounds.played, (std::vector<Sound>{Sound::RomLoaded, Sound::RomLoaded}));
}

// The four rows are the pairs of state and answer. Yes frees a possessed ROM and No possesses a
// free one; the other two pairs change nothing and play no sound.
void MainWindowTest::QuizOutcomes_data() {
  QTest::addColumn<bool>("possessed");
  QTest::addColumn<bool>("answerYes");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("title");
  QTest::addColumn<bool>("possessedAfter");
  QTest::addColumn<int>("sound");  // 0: none
  QTest::newRow("possessed, Yes") << true << true << "Uaahg.  You got me!"
                                  << "Unpossessing..." << false
                                  << static_cast<int>(Sound::RomUnpossessed);
  QTest::newRow("possessed, No") << true << false
                                 << "Buzzzzt. \"A Beatles song, Noterday.\"  Wrong!"
                                 << "Boo!" << true << 0;
  QTest::newRow("free, Yes") << false << true << "That's correct.  I'm impressed!"
                             << "Hehehe...." << false << 0;
  QTest::newRow("free, No")
      << false << false
      << "Buzzzzt. \"A Beatles song, Noterday.\"  Wrong!  I will now possess your ROM!"
      << "Boo!" << true << static_cast<int>(Sound::RomPossessed);
}

void MainWindowTest::QuizOutcomes() {
  QFETCH(bool, possessed);
  QFETCH(bool, answerYes);
  QFETCH(QString, text);
  QFETCH(QString, title);
  QFETCH(bool, possessedAfter);
  QFETCH(int, sound);
  MainWindowHarness h;
  std::string path = h.Rom("quiz.smc", possessed);
  // Read before the load, so it is the file's state before the program had any chance to write to
  // it.
  std::vector<std::uint8_t> before = h.MarkBytes(path);
  h.Load(path);
  h.window.Tree()->setCurrentItem(h.window.Node(TreeNode::Enemies));
  // Forgets the sound of the load, so that the list below holds only what the quiz played.
  h.recorders.sounds.played.clear();
  h.recorders.questions.answers = {answerYes};

  h.window.RunCommand(MainCommand::Prank);

  QCOMPARE(h.recorders.questions.asked.size(), std::size_t{1});
  QCOMPARE(
      h.recorders.questions.asked[0].text,
      QStringLiteral("OK, Pop Quiz.  \"A Beatles song, XXXterday.\"\nCan you fill the blanks?"));
  QCOMPARE(h.recorders.questions.asked[0].title, QStringLiteral("Quiz"));
  QCOMPARE(h.recorders.feedback.warnings.size(), std::size_t{1});
  QCOMPARE(QString::fromStdString(h.recorders.feedback.warnings[0].text), text);
  QCOMPARE(QString::fromStdString(h.recorders.feedback.warnings[0].title), title);

  std::vector<std::uint8_t> after = h.MarkBytes(path);
  // Where the state doesn't change, the bytes must be the ones from before. They can't be compared
  // with the four blanks, because a ROM that was never possessed may hold other bytes there. Only
  // a real change leads to the mark or to the blanks.
  if (possessedAfter == possessed) {
    QCOMPARE(after, before);
  } else {
    QCOMPARE(after, possessedAfter ? kMark : kUnmarked);
  }
  std::vector<Sound> expectedSounds;
  if (sound != 0) expectedSounds.push_back(static_cast<Sound>(sound));
  QCOMPARE(h.recorders.sounds.played, expectedSounds);
  QCOMPARE(h.window.StatusLineText(),
           QStringLiteral("Modify Enemy Attributes") + (possessedAfter ? " - Possessed!" : ""));
  // Writing the mark or the blanks must not make the program take the image for another kind.
  QCOMPARE(h.recorders.workspace.rom.kind, RomKind::EarthBound);
}

void MainWindowTest::QuizSkipsUnrecognisedImages() {
  MainWindowHarness h;
  // An unrecognised image that happens to carry the mark: no quiz, only a refresh.
  std::string path =
      RomFixture().PutBytes(kPossessionMarkOffset, kMark).WriteTo(h.dir.File("other.smc"));
  h.Load(path);
  h.window.Tree()->setCurrentItem(h.window.Node(TreeNode::Items));
  // Drops whatever the load of the unrecognised image warned about, so that the check below speaks
  // for the quiz command alone.
  h.recorders.feedback.warnings.clear();
  h.window.RunCommand(MainCommand::Prank);
  QVERIFY(h.recorders.questions.asked.empty());
  QVERIFY(h.recorders.feedback.warnings.empty());
  QCOMPARE(h.MarkBytes(path), kMark);
  // The mark alone decides the suffix: the image counts as possessed in the status line even
  // though the quiz is refused for it.
  QCOMPARE(h.window.StatusLineText(), QStringLiteral("Modify Item Attributes - Possessed!"));
}

void MainWindowTest::RomCommandsDoNothingWithoutARom() {
  MainWindowHarness h;
  h.Show();
  QString status = h.window.StatusLineText();
  bool modalOpened = false;
  // RunCommand is called directly and so goes round the disabled menu items. This tests that the
  // commands themselves check for a ROM.
  for (MainCommand command : {MainCommand::MakeIps, MainCommand::Prank,
                              MainCommand::RemoveCopierHeader, MainCommand::AddCopierHeader,
                              MainCommand::FixChecksum, MainCommand::RomInformation}) {
    h.window.RunCommand(command);
    // Gives a window that opens without blocking the time to appear. If one does, it is noted and
    // closed, so that it can't disturb the commands after it.
    QTest::qWait(30);
    if (QWidget* modal = QApplication::activeModalWidget()) {
      modalOpened = true;
      modal->close();
    }
  }
  QVERIFY(!modalOpened);
  QVERIFY(h.recorders.questions.asked.empty());
  QVERIFY(h.recorders.fileDialogs.calls.empty());
  QVERIFY(h.recorders.feedback.warnings.empty());
  QVERIFY(h.recorders.sounds.played.empty());
  QCOMPARE(h.window.StatusLineText(), status);
}

void MainWindowTest::RomCommandsAreDisabledWithoutARom() {
  MainWindowHarness h;
  h.Show();
  auto fileCommand = [&h](MainCommand id) {
    for (QAction* action : h.window.FileMenu()->actions()) {
      if (action->data().toInt() == static_cast<int>(id)) return action;
    }
    // The cast gives this return the type QAction*, as the other one has; a lambda without a
    // stated return type needs both to agree.
    return static_cast<QAction*>(nullptr);
  };
  auto toolbarCommand = [&h](MainCommand id) {
    for (QAction* action : h.window.Toolbar()->actions()) {
      if (!action->isSeparator() && action->data().toInt() == static_cast<int>(id)) return action;
    }
    return static_cast<QAction*>(nullptr);
  };
  // The menu and the toolbar have separate actions for the same command, so both are looked up.
  // Add Copier Header is in neither list, because it is hidden and not just greyed while no
  // headerless ROM is loaded.
  const std::vector<QAction*> needRom = {
      fileCommand(MainCommand::CloseRom),      fileCommand(MainCommand::MakeIps),
      fileCommand(MainCommand::CompareWithUnedited), fileCommand(MainCommand::MakeBps),
      fileCommand(MainCommand::RemoveCopierHeader),  fileCommand(MainCommand::FixChecksum),
      fileCommand(MainCommand::RomInformation), fileCommand(MainCommand::MakeEbp),
      toolbarCommand(MainCommand::CloseRom),   toolbarCommand(MainCommand::MakeIps),
      toolbarCommand(MainCommand::Prank)};
  const std::vector<QAction*> always = {
      fileCommand(MainCommand::LoadRom), fileCommand(MainCommand::ApplyPatch),
      fileCommand(MainCommand::CheckPatchConflicts), fileCommand(MainCommand::OpenBackupFolder),
      fileCommand(MainCommand::Exit), toolbarCommand(MainCommand::LoadRom),
      toolbarCommand(MainCommand::Help)};
  const std::vector<TreeNode> editors = {TreeNode::Enemies, TreeNode::Items, TreeNode::Stores,
                                         TreeNode::Names,   TreeNode::Teleport, TreeNode::Text};
  auto check = [&](bool loaded) {
    for (QAction* action : needRom) {
      // A null pointer means that no item carries the command's number; it is caught here before
      // the pointer is used.
      QVERIFY(action != nullptr);
      QVERIFY2(action->isEnabled() == loaded, qPrintable(action->text() + action->toolTip()));
    }
    for (QAction* action : always) QVERIFY2(action->isEnabled(), qPrintable(action->text()));
    // With loaded false isDisabled() must be true, with loaded true it must be false, so the two
    // always differ.
    for (TreeNode node : editors) QVERIFY(h.window.Node(node)->isDisabled() != loaded);
    for (TreeNode node : {TreeNode::Root, TreeNode::Psi, TreeNode::About, TreeNode::Help}) {
      QVERIFY(!h.window.Node(node)->isDisabled());
    }
  };
  check(false);
  h.Load(h.Rom("eb.smc"));
  check(true);
  // The selected editor node keeps its text when the ROM closes, greyed.
  h.window.Tree()->setCurrentItem(h.window.Node(TreeNode::Items));
  h.window.RunCommand(MainCommand::CloseRom);
  // The state has to go back when the ROM closes, so the same check runs a second time with false.
  check(false);
  QCOMPARE(h.window.StatusLineText(), QStringLiteral("Modify Item Attributes"));
}

void MainWindowTest::TitleAndRecentEntriesShowTheFileNameAsItIs() {
  MainWindowHarness h;
  const std::string rom = h.Rom("R&D hack.smc");
  h.Load(rom);
  QCOMPARE(h.window.windowTitle(), QStringLiteral("Tobrel! - R&D hack.smc"));
  // A menu would take a lone "&" for a mnemonic and hide it.
  const QString entry = h.window.RecentEntry(1)->text();
  // The entry doubles the "&" of "R&D", which the menu then draws as a single one. The title bar
  // knows no mnemonics, so the name stands there unchanged.
  QCOMPARE(entry, "&1 - " + QString::fromStdString(rom).replace("&", "&&"));
  QCOMPARE(QKeySequence::mnemonic(entry), QKeySequence(Qt::ALT | Qt::Key_1));
  h.window.RunCommand(MainCommand::CloseRom);
  QCOMPARE(h.window.windowTitle(), QStringLiteral("Tobrel!"));
  // A load that fails leaves no ROM, and no name in the title.
  h.Load(h.Rom("eb.smc"));
  // The successful load comes first so that the title has a name in it that the failed load must
  // remove.
  QCOMPARE(h.window.windowTitle(), QStringLiteral("Tobrel! - eb.smc"));
  h.Load(h.dir.File("missing.smc"));
  QCOMPARE(h.window.windowTitle(), QStringLiteral("Tobrel!"));
}

void MainWindowTest::StatusLineShowsItsWholeTextAndElidesOnlyWhenNarrow() {
  MainWindowHarness h;
  h.Show();
  // The line is drawn by a label inside the status bar. The test needs the label itself, since its
  // text may be shortened while StatusLineText() keeps the whole.
  auto* label = h.window.statusBar()->findChild<QLabel*>();
  QVERIFY(label != nullptr);
  const QString whole =
      "Wrote /a/rather/long/folder/of/patches/for/the/game/my-very-long-hack-name.ips (1234 bytes)";
  h.window.ShowStatusNote(whole);
  QTest::qWait(20);
  // At the starting 400 pixels the middle gives way; the ends and the tooltip stay whole.
  QCOMPARE(h.window.StatusLineText(), whole);
  QCOMPARE(label->toolTip(), whole);
  QVERIFY2(label->text().contains(QChar(0x2026)), qPrintable(label->text()));
  QVERIFY(label->text().startsWith("Wrote /a/"));
  QVERIFY(label->text().endsWith("(1234 bytes)"));
  // The shortened text must fit the label's inner width in the label's own font, or its end would
  // be cut off after all.
  QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width());
  QVERIFY(h.window.grab().save(ScreenshotPath("status_line_elided_in_the_middle.png")));

  // Made wider, the window shows it whole; it can't get smaller than it started.
  h.window.resize(1200, h.window.height() + 100);
  // The label gets its new width only when the layout has run, so the comparison is repeated until
  // it holds or the time is up.
  QTRY_COMPARE(label->text(), whole);
  // The 100 pixels added to the height must go to the central widget, not to the status bar.
  QVERIFY(h.window.centralWidget()->height() > MainWindow::kClientHeight - MainWindow::kStatusBarHeight);
  QVERIFY(h.window.grab().save(ScreenshotPath("status_line_whole_in_a_wider_window.png")));
  // Both sides are below the minimum, so Qt holds the window at its minimum size.
  h.window.resize(200, 200);
  QCOMPARE(h.window.size(), h.window.minimumSize());
}

void MainWindowTest::CopierHeaderAndChecksumCommands() {
  MainWindowHarness h;
  auto command = [&h](MainCommand id) {
    for (QAction* action : h.window.FileMenu()->actions()) {
      if (action->data().toInt() == static_cast<int>(id)) return action;
    }
    return static_cast<QAction*>(nullptr);
  };
  // The three pointers are fetched once, before a ROM is loaded, and used to the end. The menu
  // must therefore change these actions in place and not replace them.
  QAction* remove = command(MainCommand::RemoveCopierHeader);
  QAction* add = command(MainCommand::AddCopierHeader);
  QAction* fix = command(MainCommand::FixChecksum);
  QVERIFY(remove && add && fix);
  // Without a ROM only Remove is shown, greyed. Add takes its place only when the loaded ROM has
  // no copier header.
  QVERIFY(remove->isVisible() && !remove->isEnabled() && !add->isVisible() && !fix->isEnabled());

  std::string rom = h.Rom("eb.smc");
  h.Load(rom);
  QVERIFY(remove->isVisible() && remove->isEnabled() && !add->isVisible() && fix->isEnabled());
  QVERIFY(h.StatusFor(TreeNode::Root).endsWith(" - bad checksum"));
  h.window.RunCommand(MainCommand::FixChecksum);
  QVERIFY(h.window.StatusLineText().startsWith(QStringLiteral("Checksum fixed: $")));
  // The next selection shows the ROM's line again, with a good checksum now.
  h.StatusFor(TreeNode::Enemies);
  // The root was current when the checksum was fixed, so Enemies had to be selected in between;
  // choosing the root again would have left the note standing.
  QCOMPARE(h.StatusFor(TreeNode::Root), QStringLiteral("Tobrel! - EarthBound ROM - 3146240 bytes"));
  // Taken after the checksum was fixed, because the files written from here on are compared with
  // the ROM as it is now.
  std::vector<std::uint8_t> fixedRom = ReadFileBytes(rom);

  // The new file gets the image without its header; the loaded one stays as it is.
  std::string bare = h.dir.File("eb.sfc");
  h.recorders.fileDialogs.answers.push_back(QString::fromStdString(bare));
  h.window.RunCommand(MainCommand::RemoveCopierHeader);
  QCOMPARE(h.recorders.fileDialogs.calls.back().kind, FileDialogKind::Rom);
  QVERIFY(h.recorders.fileDialogs.calls.back().save);
  // The copier header is the first 512 bytes, so the new file must equal the rest of the old one.
  QVERIFY(ReadFileBytes(bare) == std::vector<std::uint8_t>(fixedRom.begin() + 512, fixedRom.end()));
  QVERIFY(ReadFileBytes(rom) == fixedRom);
  QVERIFY(h.recorders.feedback.warnings.empty());

  h.Load(bare);
  // 3146240 bytes less the 512 of the header leave 3145728.
  QCOMPARE(h.StatusFor(TreeNode::Root),
           QStringLiteral("Tobrel! - EarthBound ROM (no header) - 3145728 bytes"));
  QVERIFY(!remove->isVisible() && add->isVisible() && add->isEnabled());
  h.window.RunCommand(MainCommand::AddCopierHeader);  // cancelled: nothing written
  std::string again = h.dir.File("again.smc");
  h.recorders.fileDialogs.answers.push_back(QString::fromStdString(again));
  h.window.RunCommand(MainCommand::AddCopierHeader);
  std::vector<std::uint8_t> expected = fixedRom;
  // The added header is 512 zero bytes, not the one that was removed, so the expected file is the
  // first ROM with its start cleared.
  std::fill(expected.begin(), expected.begin() + 512, 0);
  QVERIFY(ReadFileBytes(again) == expected);

  // A refusal is shown as a warning, and nothing is written.
  h.recorders.fileDialogs.answers.push_back(QString::fromStdString(h.dir.File("none.smc")));
  // The loaded image is the one without a header, for which the menu hides this command.
  // RunCommand reaches it all the same, and the command has to refuse by itself.
  h.window.RunCommand(MainCommand::RemoveCopierHeader);
  QCOMPARE(h.recorders.feedback.warnings.size(), std::size_t{1});
  QVERIFY(h.recorders.feedback.warnings.back().text.find("has no copier header") != std::string::npos);
  QVERIFY(!QFile::exists(QString::fromStdString(h.dir.File("none.smc"))));
}

void MainWindowTest::MenuCommandsOpenTheirWindows() {
  MainWindowHarness h;
  h.Show();
  h.Load(h.Rom("eb.smc"));
  // Runs a command and describes the modal window it opened as class, title and ownership. If none
  // opens, the text stays empty and the comparison fails.
  auto openedBy = [&h](MainCommand command) {
    QString shown;
    OnNextModal closer([&shown](QWidget* modal) {
      shown = QString::fromLatin1(modal->metaObject()->className()) + ":" + modal->windowTitle();
      // A parent keeps the dialog above the main window and tied to it, so having one is part of
      // what is checked.
      if (modal->parentWidget() != nullptr) shown += ":owned";
      modal->close();
    });
    h.window.RunCommand(command);
    return shown;
  };
  QCOMPARE(openedBy(MainCommand::About), QStringLiteral("tobrel::gui::AboutBox:About:owned"));
  QCOMPARE(openedBy(MainCommand::MakeIps),
           QStringLiteral("tobrel::gui::CreateIpsDialog:Create IPS:owned"));
  QVERIFY(h.recorders.workspace.rom.loaded);
}

void MainWindowTest::DroppedFileIsLoaded() {
  MainWindowHarness h;
  h.Show();
  std::string path = h.Rom("dropped.smc");
  QMimeData data;
  // The event objects keep only a pointer to the data, so it has to live until both have been
  // handled.
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
  QPoint at(100, 100);
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(&h.window, &enter);
  // In a real drag Qt delivers the drop only if the enter event was accepted, so this is checked
  // before the drop is sent.
  QVERIFY(enter.isAccepted());
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(&h.window, &drop);
  // The load need not have happened when the drop event returns, so the test waits for it.
  QTRY_VERIFY(h.recorders.workspace.rom.loaded);
  QCOMPARE(h.recorders.workspace.rom.stream.Path(), path);
}

void MainWindowTest::UndoAndRedoOfTheQuizFollowTheStatusLine() {
  MainWindowHarness h;
  h.Show();
  h.window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&h.window));
  std::string path = h.Rom("quiz.smc");
  const std::vector<std::uint8_t> before = h.MarkBytes(path);
  h.Load(path);
  h.window.Tree()->setCurrentItem(h.window.Node(TreeNode::Enemies));
  // No answer is queued, and the recorder then counts as having said No, which possesses this free
  // ROM.
  h.window.RunCommand(MainCommand::Prank);  // No: possessed
  QCOMPARE(h.MarkBytes(path), kMark);
  // The Edit menu's first action is Undo and its second Redo. Their texts change with the step
  // they would take, here the name of the quiz's edit.
  QCOMPARE(h.window.EditMenu()->actions()[0]->text(), QStringLiteral("&Undo Possess the ROM"));

  QTest::keyClick(&h.window, Qt::Key_Z, Qt::ControlModifier);
  // Undo puts back the bytes the file had before, whatever they were, and not the four blanks that
  // freeing a ROM through the quiz leaves.
  QCOMPARE(h.MarkBytes(path), before);
  QCOMPARE(h.window.StatusLineText(), QStringLiteral("Modify Enemy Attributes"));
  QVERIFY(!h.window.EditMenu()->actions()[0]->isEnabled());
  QCOMPARE(h.window.EditMenu()->actions()[1]->text(), QStringLiteral("&Redo Possess the ROM"));

  QTest::keyClick(&h.window, Qt::Key_Y, Qt::ControlModifier);
  QCOMPARE(h.MarkBytes(path), kMark);
  QCOMPARE(h.window.StatusLineText(), QStringLiteral("Modify Enemy Attributes - Possessed!"));

  // A close forgets the history.
  h.window.RunCommand(MainCommand::CloseRom);
  QVERIFY(!h.window.EditMenu()->actions()[0]->isEnabled());
}

void MainWindowTest::OpenBackupFolderShowsTheSharedFolder() {
  // Stands in for the system's file manager: it records each folder asked for and reports success
  // or failure as "works" says. It is declared before the harness, so it outlives the window whose
  // context points to it.
  struct Folders : FolderOpener {
    bool OpenFolder(const QString& path) override {
      opened << path;
      return works;
    }
    QStringList opened;
    bool works = true;
  } folders;
  MainWindowHarness h;
  h.recorders.context.folders = &folders;
  const std::filesystem::path data = h.dir.Path() / "data";
  // Keeps the backups inside the test's temporary folder instead of the user's own data folder.
  h.recorders.workspace.door.Backups().Configure(BackupMode::Ask, data.string());
  h.window.RunCommand(MainCommand::OpenBackupFolder);
  const QString all = QString::fromStdString((data / "tobrel" / "backups").string());
  QCOMPARE(folders.opened, QStringList{all});
  // Nothing has been backed up yet, so the command itself must have created the folder before
  // opening it.
  QVERIFY(QFileInfo(all).isDir());

  // Loaded and changed once: the ROM's own folder, which holds its backup.
  const std::string rom = h.Rom("game.smc");
  h.Load(rom);
  h.window.RunCommand(MainCommand::OpenBackupFolder);
  QCOMPARE(folders.opened.last(), all);  // no backup yet
  std::optional<ChecksumState> state;
  // The first change to the ROM makes its backup, and with it the folder that belongs to this ROM
  // alone. The same command then opens that folder instead of the shared one.
  QCOMPARE(FixChecksumEdit(h.recorders.workspace, h.recorders.feedback, state), ChecksumFixResult::Fixed);
  h.window.RunCommand(MainCommand::OpenBackupFolder);
  const QString own = QString::fromStdString(RomBackupFolder(data.string(), rom));
  QCOMPARE(folders.opened.last(), own);

  // Without a file manager the folder's path is shown instead.
  folders.works = false;
  // The count is taken just before the command, so earlier warnings don't matter and exactly one
  // new one is required.
  const std::size_t warnings = h.recorders.feedback.warnings.size();
  h.window.RunCommand(MainCommand::OpenBackupFolder);
  QCOMPARE(h.recorders.feedback.warnings.size(), warnings + 1);
  QVERIFY(QString::fromStdString(h.recorders.feedback.warnings.back().text).endsWith(own));
}

void MainWindowTest::AboutBoxClosesOnAClickAKeyOrItsCloseBox() {
  GuiRecorders recorders;
  {
    AboutBox box(recorders.fonts);
    QCOMPARE(box.windowTitle(), QStringLiteral("About"));
    QCOMPARE(box.VersionLine()->text(), QStringLiteral("Tobrel, version %1").arg(kVersion));
    QCOMPARE(box.VersionLine()->font(), recorders.fonts.large);  // LargeFont
    QCOMPARE(box.VersionLine()->geometry(), QRect(0, 0, 400, 50));
    QCOMPARE(box.size(), QSize(500, 300));
    QCOMPARE(box.findChildren<QLabel*>().size(), 5);
  }
  // As a splash screen: any of these ends it with 5.
  const std::vector<std::pair<QString, std::function<void(AboutBox&)>>> ways = {
      {"Escape", [](AboutBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }},
      {"Return", [](AboutBox& box) { QTest::keyClick(&box, Qt::Key_Return); }},
      {"Enter", [](AboutBox& box) { QTest::keyClick(&box, Qt::Key_Enter, Qt::KeypadModifier); }},
      // A click on a text goes through to the box.
      {"click on a text",
       [](AboutBox& box) {
         // The front label is clicked near its corner. The label must let the mouse event pass, or
         // a click on the text would do nothing.
         QTest::mouseClick(box.findChildren<QLabel*>().front(), Qt::LeftButton, {}, QPoint(5, 5));
       }},
      {"click on the background",
       [](AboutBox& box) { QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(480, 280)); }},
      {"close box", [](AboutBox& box) { box.close(); }},
  };
  // Each way gets a fresh box, since the one before has been closed and already holds its result.
  for (const auto& [way, act] : ways) {
    AboutBox box(recorders.fonts);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QTest::keyClick(&box, Qt::Key_Shift);  // another key leaves it up
    QVERIFY2(box.isVisible(), qPrintable(way));
    act(box);
    QVERIFY2(!box.isVisible(), qPrintable(way));
    // Every way out must give the same code, 5, which the splash screen returns too.
    QCOMPARE(box.result(), 5);
  }
  QVERIFY(recorders.sounds.played.empty());
}

void MainWindowTest::SplashClosesOnClickOrAfterItsTime() {
  GuiRecorders recorders;
  {
    SplashScreen splash(recorders.sounds);
    QCOMPARE(splash.size(), QSize(500, 250));
    // The version is drawn over the picture's bottom right corner, which is bare.
    const QRect versionArea(370, 224, 110, 18);
    const QImage picture(QStringLiteral(":/bitmaps/100.png"));
    // QImage compares pixels faithfully only between like formats, so the grabbed picture is
    // converted to the format of the stored one.
    const QImage shown = splash.grab().toImage().convertToFormat(picture.format());
    QVERIFY(shown.copy(versionArea) != picture.copy(versionArea));
    // The rows above 220 must be the picture untouched; the version's area starts only at row 224.
    QVERIFY(shown.copy(0, 0, 500, 220) == picture.copy(0, 0, 500, 220));
    QCOMPARE(splash.Timer()->interval(), 3000);
    // A coarse timer fires up to 5 % early; the splash stays its whole time.
    QCOMPARE(splash.Timer()->timerType(), Qt::PreciseTimer);
    bool stayedOnEscape = false;
    // exec() below blocks, so the key and the click have to be arranged beforehand. The state
    // after Escape is kept in a variable and checked once exec() has returned.
    OnNextModal clicker([&stayedOnEscape](QWidget* modal) {
      QTest::keyClick(modal, Qt::Key_Escape);  // keys don't end it
      stayedOnEscape = modal->isVisible();
      QTest::mouseClick(modal, Qt::LeftButton, {}, QPoint(250, 125));
    });
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(splash.exec(), 5);
    // Well under the timer's 3000 ms, which shows that the click ended the splash and not the
    // timer.
    QVERIFY(clock.elapsed() < 2000);
    QVERIFY(stayedOnEscape);
    QCOMPARE(recorders.sounds.played, std::vector<Sound>{Sound::Splash});
  }
  {
    SplashScreen splash(recorders.sounds);
    // Shortens the wait for the test; the timer's default of 3000 ms was checked above.
    splash.Timer()->setInterval(200);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(splash.exec(), 5);
    // Only the lower bound is checked, because a busy machine may take longer but the splash must
    // not end early.
    QVERIFY2(clock.elapsed() >= 200, qPrintable(QString::number(clock.elapsed())));
  }
}

void MainWindowTest::RomInformationShowsTheImageAndCopiesIt() {
  MainWindowHarness h;
  h.Show();
  // A headerless image whose title is the US cartridge's.
  RomFixture fixture(3 * 1024 * 1024);
  const std::string title = "EARTH BOUND          ";
  // In a HiROM image without a copier header the title field starts at 0xFFC0. It is 21 bytes
  // long, so the 11 letters of the name are padded with 10 spaces.
  fixture.PutBytes(0xFFC0, std::vector<std::uint8_t>(title.begin(), title.end()));
  h.Load(fixture.WriteTo(h.dir.File("eb.sfc")));
  h.window.RunCommand(MainCommand::RomInformation);
  // The command returns while the dialog is still open, so the test can find it among the window's
  // children without a closer set up in advance.
  RomInformationDialog* dialog = h.window.findChild<RomInformationDialog*>();
  QVERIFY(dialog != nullptr);
  QVERIFY(QTest::qWaitForWindowExposed(dialog));
  const QStringList lines = dialog->Lines().split('\n', Qt::SkipEmptyParts);
  QCOMPARE(lines.size(), 11);
  QCOMPARE(lines.mid(0, 2), (QStringList{"kind: EarthBound", "header: none"}));
  // The padding is cut off for display.
  QCOMPARE(lines[4], QStringLiteral("title: EARTH BOUND"));
  QCOMPARE(lines[5], QStringLiteral("map: HiROM"));
  // A fixture with nothing but the right title is recognised as the game, yet it isn't a known
  // good dump; the two answers are independent.
  QCOMPARE(lines[9], QStringLiteral("dump: not a clean image"));
  QCOMPARE(lines[10], QStringLiteral("moved: none"));
  QVERIFY(dialog->grab().save(ScreenshotPath("rom_information.png")));
  QTest::mouseClick(dialog->CopyButton(), Qt::LeftButton);
  // The button copies the same text that Lines() returns, line breaks included, not only the parts
  // checked above.
  QCOMPARE(QApplication::clipboard()->text(), dialog->Lines());
  dialog->close();
}

void MainWindowTest::SavesScreenshots() {
  MainWindowHarness h;
  h.Show();
  h.Load(h.Rom("shot.smc"));
  h.window.Tree()->setCurrentItem(h.window.Node(TreeNode::Root));
  // Lets pending layout and paint events run before the window is captured.
  QTest::qWait(50);
  QVERIFY(h.window.grab().save(ScreenshotPath("main_window.png")));

  SplashScreen splash(h.recorders.sounds);
  splash.show();
  QVERIFY(QTest::qWaitForWindowExposed(&splash));
  QVERIFY(splash.grab().save(ScreenshotPath("splash_screen.png")));
  // The splash was opened with show(), so it is ended by hand, with the same code as a click or
  // its timer gives.
  splash.done(5);

  AboutBox about(h.recorders.fonts);
  about.show();
  QVERIFY(QTest::qWaitForWindowExposed(&about));
  QVERIFY(about.grab().save(ScreenshotPath("about_box.png")));
  about.done(5);
}

TOBREL_QTEST_MAIN(MainWindowTest)
#include "main_window_qtest.moc"
