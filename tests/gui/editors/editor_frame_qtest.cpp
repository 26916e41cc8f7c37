// The frame every editor shares, its menus and the search dialog, on real widgets.

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>

#include "core/session/rom_session.h"
#include "gui/editors/editor_menus.h"
#include "gui/editors/editor_window.h"
#include "gui/editors/search_dialog.h"
#include "gui/help_window.h"
#include "support/qt_test_registry.h"
#include "support/gui_recorders.h"
#include "support/rom_fixture.h"

using namespace tobrel;
using namespace tobrel::gui;
using tobrel::testing::GuiRecorders;

namespace {

// Builds editor windows from their frame specs over a fixture ROM and checks toolbar, layout,
// menus, keys, closing and help; the search dialog is tested without a ROM. FrameFixture ties the
// parts together: its recorders supply the context, the context points at one EditorMenus, and the
// window takes its menu bar from there. Commands are then triggered through menus, toolbar or
// keys, and the tests read the outcome from the recorders, the workspace and the window. The menus
// are shared between windows, so they have to outlive each window that shows them.
struct ToolbarEntry {
  int id;  // 0 for a separator
  QString tooltip;
};

// Flattens the toolbar into comparable entries in display order. Separators carry no command, so
// they get id 0 and CommandIdOf is not asked about them.
std::vector<ToolbarEntry> Entries(QToolBar* toolbar) {
  std::vector<ToolbarEntry> entries;
  for (QAction* action : toolbar->actions()) {
    entries.push_back({action->isSeparator() ? 0 : CommandIdOf(action), action->toolTip()});
  }
  return entries;
}

// Gives the visible texts in order, with "-" for a separator, so that a whole menu can be compared
// as one list. The "&" mnemonic marks are kept and therefore checked too.
QStringList Texts(const QList<QAction*>& actions) {
  QStringList texts;
  for (QAction* action : actions) texts << (action->isSeparator() ? "-" : action->text());
  return texts;
}

// A bare editor window over a loaded fixture ROM.
struct FrameFixture {
  explicit FrameFixture(EditorFrameSpec spec) {
    // The context has to know the menus before the window is built from it below.
    recorders.context.editorMenus = &menus;
    path = testing::RomFixture().EarthBound().WriteTo(dir.Path() / "rom.smc");
    QVERIFY(LoadRom(recorders.workspace, path, recorders.feedback));
    // Forgets whatever loading the ROM played, so the tests see just the sounds made from here on.
    recorders.sounds.played.clear();
    window = std::make_unique<EditorWindow>(recorders.context, std::move(spec), nullptr);
  }
  // Members are destroyed from the bottom up: the window goes first, while the menus and context
  // it was built with still exist, and the folder holding the ROM file goes last.
  testing::TempDir dir;
  std::string path;
  GuiRecorders recorders;
  EditorMenus menus;
  std::unique_ptr<EditorWindow> window;
};

}  // namespace

class EditorFrameTest : public QObject {
  Q_OBJECT

 private slots:
  void FullAndShortToolbarsCarryTheirCommandsAndTooltips() {
    FrameFixture enemy(EnemyEditorFrame());
    QToolBar* toolbar = enemy.window->Toolbar();
    QCOMPARE(toolbar->iconSize(), QSize(20, 20));
    const std::vector<ToolbarEntry> expected = {
        {15, "Close ROM"}, {12, "Find Enemy Name"}, {0, ""},
        {18, "List By Original Order"}, {16, "List By Alphabetical Order"},
        {17, "List By Game Order"}, {0, ""}, {13, "Help"}};
    const std::vector<ToolbarEntry> entries = Entries(toolbar);
    QCOMPARE(entries.size(), expected.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
      QCOMPARE(entries[i].id, expected[i].id);
      // Separators are matched by their id alone.
      if (expected[i].id != 0) QCOMPARE(entries[i].tooltip, expected[i].tooltip);
    }
    for (QAction* action : toolbar->actions()) {
      if (action->isSeparator()) continue;
      // widgetForAction gives the button the toolbar made for the action. Separators are skipped
      // above because they have neither this size nor an icon.
      QCOMPARE(toolbar->widgetForAction(action)->size(), QSize(26, 27));
      QVERIFY(!action->icon().pixmap(20, 20).isNull());
    }

    FrameFixture item(ItemEditorFrame());
    const std::vector<ToolbarEntry> itemEntries = Entries(item.window->Toolbar());
    // Entries 1 and 5 are where the item toolbar words things differently from the enemy one: the
    // name to find, and the third sort order, by type instead of game order.
    QCOMPARE(itemEntries[1].tooltip, QString("Find Item Name"));
    QCOMPARE(itemEntries[5].tooltip, QString("List By Type"));

    for (const EditorFrameSpec& spec :
         {PsiNamesEditorFrame(), TeleportEditorFrame(), MiscTextEditorFrame()}) {
      FrameFixture small(spec);
      const std::vector<ToolbarEntry> shortEntries = Entries(small.window->Toolbar());
      // Close ROM, a separator and Help: the help test below relies on this order when it triggers
      // action 2.
      QCOMPARE(shortEntries.size(), std::size_t{3});
      QCOMPARE(shortEntries[0].id, 15);
      QCOMPARE(shortEntries[1].id, 0);
      QCOMPARE(shortEntries[2].id, 13);
      QCOMPARE(shortEntries[2].tooltip, QString("Help"));
    }
  }

  void FramePlacesLineTabsAndApplyButton() {
    struct Case {
      EditorFrameSpec spec;
      QString caption;
      int width;
      QStringList tabs;
    };
    const std::vector<Case> cases = {
        {EnemyEditorFrame(), "Enemy Editing", 620, {"Stats", "Actions", "Gfx / Sound", "More"}},
        {ItemEditorFrame(), "Item Editing", 590, {"Stats"}},
        {PsiNamesEditorFrame(), "PSI Name Editing", 590, {"Names"}},
        {TeleportEditorFrame(), "Teleport Editing", 590, {"Teleport"}},
        {MiscTextEditorFrame(), "Misc. Text Editing", 590, {"Misc. Text"}},
    };
    for (const Case& c : cases) {
      FrameFixture frame(c.spec);
      EditorWindow& window = *frame.window;
      QCOMPARE(window.windowTitle(), c.caption);
      QCOMPARE(window.Client()->size(), QSize(c.width, kEditorClientHeight));
      // The line is the same for both client widths: from -5 it runs 640 pixels to x = 635, past
      // the right edge of a 620 or a 590 wide client, so it reaches from side to side.
      QCOMPARE(window.EtchedLine()->geometry(), QRect(-5, 33, 640, 2));
      // The tab control stops 5 pixels short of the client's width: 615 for the enemy editor, 585
      // for the others.
      QCOMPARE(window.Tab()->geometry(), QRect(0, 40, c.width - 5, 405));
      QStringList tabs;
      for (int i = 0; i < window.Tab()->count(); ++i) {
        tabs << window.Tab()->tabText(i);
        QVERIFY(!window.Tab()->tabIcon(i).pixmap(16, 16).isNull());
      }
      QCOMPARE(tabs, c.tabs);
    }
  }

  void MenusAttachAndSurviveTheWindow() {
    EditorMenus menus;
    QCOMPARE(Texts(menus.EnemyViewMenu()->actions()),
             QStringList({"&Find", "-", "List by &Original Order", "List by Enemy &Name",
                          "List by &Game Order", "-", "&Dump To Text"}));
    QCOMPARE(Texts(menus.ItemViewMenu()->actions()),
             QStringList({"&Find", "-", "List by &Original Order", "List by Item &Name",
                          "List by &Type", "-", "&Dump To Text"}));
    // Entry 3, counting the separator, is the order by name in both menus; it is the one checked
    // in freshly made menus.
    QVERIFY(menus.EnemyViewMenu()->actions()[3]->isChecked());
    QVERIFY(menus.ItemViewMenu()->actions()[3]->isChecked());
    QCOMPARE(Texts(menus.EditorFileMenu()->actions()),
             QStringList({"&Export Table to CSV…", "&Import Table from CSV…", "-", "&Close", "Close &ROM"}));

    struct Case {
      EditorFrameSpec spec;
      QStringList bar;
    };
    const std::vector<Case> cases = {
        {EnemyEditorFrame(), {"&File", "&Edit", "&View", "&Help"}},
        {ItemEditorFrame(), {"&File", "&Edit", "&View", "&Help"}},
        {PsiNamesEditorFrame(), {"&File", "&Edit", "&Help"}},
        {TeleportEditorFrame(), {"&File", "&Edit", "&Help"}},
    };
    // Each case opens, closes and destroys one window, then builds a second over the same menus. A
    // window that owned or deleted the shared menus would break the second one.
    for (const Case& c : cases) {
      FrameFixture frame(c.spec);
      frame.window->show();
      QCOMPARE(Texts(frame.window->MenuBar()->actions()), c.bar);
      QMenu* view = frame.menus.EnemyViewMenu();
      // A QPointer turns null when its object is deleted, so it reveals whether the window took
      // the shared File menu down with it.
      QPointer<QMenu> file = frame.menus.EditorFileMenu();
      frame.window->close();
      // Closing alone has to empty the bar; the window object still exists here.
      QVERIFY(frame.window->MenuBar()->actions().isEmpty());
      frame.window.reset();
      // The same objects serve the next window.
      QVERIFY(!file.isNull());
      EditorWindow again(frame.recorders.context, c.spec, nullptr);
      QCOMPARE(Texts(again.MenuBar()->actions()), c.bar);
      // Compares the action itself, not its text, since a rebuilt menu with the same wording would
      // pass a text check.
      QCOMPARE(again.MenuBar()->actions()[0], file->menuAction());
      // The enemy spec is the one whose bar holds this View menu; the item editor has a View menu
      // of its own, and the other bars have none.
      if (c.spec.menuBar == EditorMenuBar::Enemy) {
        QCOMPARE(again.MenuBar()->actions()[2], view->menuAction());
      }
    }
  }

  void EnterAndEscapeNeverCloseAnEditor() {
    FrameFixture frame(EnemyEditorFrame());
    frame.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(frame.window.get()));
    // Return is the main key and Enter the keypad's. A plain QDialog closes on Escape, so staying
    // visible is something the editor has to ensure.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
      QTest::keyClick(frame.window.get(), key);
      QVERIFY(frame.window->isVisible());
    }
    QVERIFY(frame.recorders.sounds.played.empty());
  }

  void TabKeyPassesOverTheTabControlAndApplyButton() {
    // An editor with two fields of its own, made the way every editor makes them.
    struct TwoFieldEditor : EditorWindow {
      using EditorWindow::CreateApplyButton;
      using EditorWindow::EditorWindow;
    };
    // This fixture serves for its loaded ROM and context; its own window is never shown, so it
    // can't compete for the focus.
    FrameFixture frame(PsiNamesEditorFrame());
    TwoFieldEditor editor(frame.recorders.context, PsiNamesEditorFrame(), nullptr);
    auto* field = new QLineEdit(editor.Tab());
    field->setGeometry(10, 40, 100, 20);
    auto* other = new QLineEdit(editor.Tab());
    other->setGeometry(10, 70, 100, 20);
    QPushButton* apply = editor.CreateApplyButton();
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    field->setFocus();
    // Six presses go three times round two fields, so any further stop in the Tab order would turn
    // up. Each key goes to the widget that has the focus at that moment, as it would from a real
    // keyboard.
    for (int i = 0; i < 6; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QWidget* focused = QApplication::focusWidget();
      QVERIFY(focused == field || focused == other);
    }
    QTest::mouseClick(apply, Qt::LeftButton);  // a click still reaches it
  }

  void CloseBoxEndsWithoutSoundAndKeepsTheRom() {
    FrameFixture frame(EnemyEditorFrame());
    frame.window->show();
    frame.window->close();
    QVERIFY(!frame.window->isVisible());
    // The result is the same as after Close ROM, so it can't tell a caller which way the editor
    // ended; the workspace's loaded flag does.
    QCOMPARE(frame.window->result(), EditorWindow::kResult);
    QVERIFY(frame.recorders.sounds.played.empty());
    QVERIFY(frame.recorders.workspace.rom.loaded);
  }

  void CloseRomFromMenuAndToolbarClosesTheRomWithItsSound() {
    // Both ways have to give the same outcome, so each runs on a fresh fixture with the same
    // checks.
    for (bool fromToolbar : {false, true}) {
      FrameFixture frame(ItemEditorFrame());
      Workspace& workspace = frame.recorders.workspace;
      // A position other than the start, to show further down that closing the ROM leaves the list
      // position alone.
      workspace.enemyListPosition = 17;
      int refreshes = 0;
      // Set after the window was built, so the count of 1 below holds only if the window reads the
      // callback from the shared context when the command runs.
      frame.recorders.context.refreshStatusLine = [&] { ++refreshes; };
      frame.window->show();
      if (fromToolbar) {
        // Action 0 on the toolbar is Close ROM; in the File menu the same command is the last
        // entry, after Close.
        frame.window->Toolbar()->actions()[0]->trigger();
      } else {
        frame.menus.EditorFileMenu()->actions().last()->trigger();
      }
      QVERIFY(!frame.window->isVisible());
      QCOMPARE(frame.window->result(), EditorWindow::kResult);
      QCOMPARE(frame.recorders.sounds.played, std::vector<Sound>{Sound::RomClosed});
      // Closing resets the loaded flag, the kind and the size together, and the status line is
      // refreshed once.
      QVERIFY(!workspace.rom.loaded);
      QCOMPARE(workspace.rom.kind, RomKind::NoRom);
      QCOMPARE(workspace.rom.size, 0u);
      QCOMPARE(workspace.enemyListPosition, 17);
      QCOMPARE(refreshes, 1);
      QVERIFY(frame.window->MenuBar()->actions().isEmpty());
    }
  }

  void HelpFromMenuAndToolbarKeepsTheEditorOpen() {
    FrameFixture frame(PsiNamesEditorFrame());
    frame.window->show();
    frame.menus.HelpAction()->trigger();
    frame.window->Toolbar()->actions()[2]->trigger();
    // One call from the menu and one from the toolbar.
    QCOMPARE(frame.recorders.help.shown, 2);
    QVERIFY(frame.window->isVisible());
  }

  void F1IsHelpAndCtrlFIsFind() {
    FrameFixture frame(EnemyEditorFrame());
    frame.window->show();
    frame.window->activateWindow();
    // Shortcuts reach the active window only, so the keys below must wait for activation.
    QVERIFY(QTest::qWaitForWindowActive(frame.window.get()));
    QAction* find = frame.menus.EnemyViewMenu()->actions()[0];
    // Spies on the shared menu action, which shows that Ctrl+F runs the menu's own Find entry.
    QSignalSpy finds(find, &QAction::triggered);
    QTest::keyClick(frame.window.get(), Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(finds.count(), 1);
    QTest::keyClick(frame.window.get(), Qt::Key_F1);
    QCOMPARE(frame.recorders.help.shown, 1);
  }

  void HelpCanBeUsedBesideAnOpenEditor() {
    // The real help window over a main window with an editor open on it, as the
    // program runs them.
    GuiRecorders recorders;
    EditorMenus menus;
    testing::TempDir dir;
    QVERIFY(LoadRom(recorders.workspace, testing::RomFixture().EarthBound().WriteTo(dir.File("rom.smc")),
                    recorders.feedback));
    DesktopHelpLauncher help;
    // The context is put together by hand so that it holds the real help launcher in place of the
    // recorder.
    AppContext context{recorders.workspace, recorders.feedback, recorders.sounds,
                       recorders.fileDialogs, help, recorders.fonts, recorders.icons, {}, &menus,
                       &recorders.questions, nullptr, {}};
    QMainWindow mainWindow;
    mainWindow.show();
    EditorWindow editor(context, PsiNamesEditorFrame(), &mainWindow);

    QString pageAfterClick;
    // exec() below blocks until the editor closes, so the steps are queued first and run inside
    // its event loop, while the editor is modal. Closing the editor as the last step lets exec()
    // return.
    QTimer::singleShot(0, [&] {
      editor.RunCommand(static_cast<int>(EditorCommand::Help));
      HelpWindow* window = help.Window();
      QVERIFY(window && window->isVisible());
      QVERIFY(QTest::qWaitForWindowExposed(window));
      auto* contents = qobject_cast<QTreeWidget*>(window->Sidebar()->widget(0));
      // Without the recursive flag findItems looks at top-level entries only, and value(0) gives a
      // null pointer when nothing matches.
      QTreeWidgetItem* item =
          contents->findItems(QStringLiteral("Making and applying patches"), Qt::MatchExactly).value(0);
      QVERIFY(item != nullptr);
      // An item view takes its mouse events on the viewport, and visualItemRect is in viewport
      // coordinates, so the click lands in the middle of the entry.
      QTest::mouseClick(contents->viewport(), Qt::LeftButton, {},
                        contents->visualItemRect(item).center());
      pageAfterClick = window->CurrentPage().fileName();
      editor.close();
    });
    editor.exec();
    // The click reached the help window: it was not blocked by the editor.
    QCOMPARE(pageAfterClick, QStringLiteral("ips.html"));
    // Window modality blocks the windows the editor belongs to; application modality would block
    // the help window too.
    QCOMPARE(editor.windowModality(), Qt::WindowModal);
  }

  void SearchDialogFormsAndResults() {
    struct Case {
      SearchKind kind;
      QString label;
    };
    for (const Case& c : {Case{SearchKind::EnemyNames, "Search in Enemy Names:"},
                          Case{SearchKind::ItemNames, "Search in Item Names:"}}) {
      SearchDialog dialog(c.kind);
      QCOMPARE(dialog.windowTitle(), QString("Search"));
      QCOMPARE(dialog.findChild<QLabel*>()->text(), c.label);
      QVERIFY(dialog.OkButton()->isDefault());
      QVERIFY(dialog.Field()->text().isEmpty());
    }

    // Enter in the field acts as OK.
    {
      SearchDialog dialog(SearchKind::EnemyNames);
      // The timer fires once exec() runs its event loop. Passing the dialog as context drops the
      // call if the dialog is gone before then.
      QTimer::singleShot(0, &dialog, [&] {
        QTest::keyClicks(dialog.Field(), "Star");
        QTest::keyClick(dialog.Field(), Qt::Key_Return);
      });
      QCOMPARE(dialog.exec(), 1);
      QCOMPARE(dialog.SearchText(), QString("Star"));
    }
    // Cancel, Escape, the close box and Enter on a focused Cancel give 0.
    for (int way = 0; way < 4; ++way) {
      SearchDialog dialog(SearchKind::ItemNames);
      QTimer::singleShot(0, &dialog, [&] {
        // Text is typed first, so each way of cancelling has to give 0 although the field is
        // filled.
        QTest::keyClicks(dialog.Field(), "Ness");
        if (way == 0) dialog.CancelButton()->click();
        if (way == 1) QTest::keyClick(dialog.Field(), Qt::Key_Escape);
        if (way == 2) dialog.close();
        if (way == 3) {
          // OK is the default button, but with the focus on Cancel the Return key must press
          // Cancel.
          dialog.CancelButton()->setFocus();
          QTest::keyClick(dialog.CancelButton(), Qt::Key_Return);
        }
      });
      QCOMPARE(dialog.exec(), 0);
    }
  }

  void SearchDialogStandsBesideTheMainWindowsClientArea() {
    QMainWindow owner;
    // A menu gives the bar a height, so the client area starts below the top of the window and the
    // offset matters.
    owner.menuBar()->addMenu("&File");
    owner.setCentralWidget(new QWidget());
    owner.setGeometry(100, 80, 400, 300);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    // The dialog is never shown: its place is set as it is built, from where the owner stands
    // then. The owner therefore has to be placed and exposed first.
    SearchDialog dialog(SearchKind::EnemyNames, &owner);
    // 10 x 10 dialog units below the menu bar.
    const QPoint client = owner.mapToGlobal(QPoint(0, owner.menuBar()->height()));
    QCOMPARE(dialog.pos(), client + QPoint(17, 18));
  }

  void SearchFieldTakesOnlyWhatItShowsAndOkKeeps24Characters() {
    SearchDialog dialog(SearchKind::EnemyNames);
    dialog.show();
    // W is a wide letter, so the field is full well before 60 of them.
    QTest::keyClicks(dialog.Field(), QString(60, 'W'));
    const QString typed = dialog.Field()->text();
    QVERIFY(!typed.isEmpty());
    QVERIFY(typed.size() < 60);
    QVERIFY(dialog.Field()->fontMetrics().horizontalAdvance(typed) <=
            dialog.Field()->width());

    // setText gets round the limit on typing, which leaves the cut in SearchText to be tested: of
    // these 30 characters the first 24, "a" to "x", are kept.
    dialog.Field()->setText("abcdefghijklmnopqrstuvwxyz0123");
    QCOMPARE(dialog.SearchText(), QString("abcdefghijklmnopqrstuvwx"));
  }
};

TOBREL_QTEST_MAIN(EditorFrameTest)
#include "editor_frame_qtest.moc"
