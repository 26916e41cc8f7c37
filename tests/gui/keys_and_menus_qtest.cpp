// What the keyboard does across the program's windows: every menu item has a mnemonic of
// its own, Escape ends every dialog as its Cancel or Close does, and F1 opens the help
// page of the window it is pressed in.

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTest>

#include <functional>
#include <memory>

#include "core/enemies/enemy_list_order.h"
#include "core/items/item_list_order.h"
#include "core/session/rom_session.h"
#include "gui/changes_window.h"
#include "gui/conflicts_window.h"
#include "gui/editors/csv_import_dialog.h"
#include "gui/editors/editor_menus.h"
#include "gui/editors/enemy_editor.h"
#include "gui/editors/item_editor.h"
#include "gui/editors/misc_text_editor.h"
#include "gui/editors/psi_names_editor.h"
#include "gui/editors/search_dialog.h"
#include "gui/editors/teleport_editor.h"
#include "gui/help_window.h"
#include "gui/main_window.h"
#include "gui/patch/apply_patch_dialog.h"
#include "gui/patch/create_ips_dialog.h"
#include "gui/table/table_window.h"
#include "support/qt_test_registry.h"
#include "support/gui_recorders.h"
#include "support/rom_fixture.h"

using namespace tobrel;
using namespace tobrel::gui;

namespace {

// The main window over recorders with a ROM loaded, the editors' menus attached.
struct KeysAndMenusHarness {
  // Members are destroyed in reverse order, so the window goes first, while the menus, the
  // recorders' context and the folder it was built over still exist. Keep the window below them.
  testing::TempDir dir;
  testing::GuiRecorders recorders;
  EditorMenus menus;
  std::unique_ptr<MainWindow> window;
  std::string rom;

  KeysAndMenusHarness() {
    // The context gets its menus before the window is built from it, so the window's constructor
    // can already find them there.
    recorders.context.editorMenus = &menus;
    window = std::make_unique<MainWindow>(
        recorders.context,
        SettingsLocations{QString::fromStdString(dir.File("config/tobrel.ini")), {}});
    rom = testing::RomFixture().EarthBound().WriteTo(dir.File("rom.smc"));
    window->LoadRomFile(QString::fromStdString(rom));
  }
};

// Every item of `menu` (hidden ones too) has a mnemonic, and no two the same; "what"
// names the menu in a failure. "Make &EBP Patch…" and "&Exit" are both named so, and
// share E: pressed once it selects the first, again the next.
void CheckMnemonics(const QString& what, const QList<QAction*>& actions) {
  // Holds each mnemonic as one integer, key and modifier combined: "&Load ROM" gives Alt+L. A
  // failed check returns from this helper only; the test is marked as failed, but the caller goes
  // on.
  QSet<int> seen;
  for (QAction* action : actions) {
    if (action->isSeparator()) continue;
    // A doubled "&&" is a literal ampersand to Qt, not a mnemonic. An entry such as "&1 - …R&&D
    // hack.smc" therefore counts as Alt+1; with a lone "&" before the D it would be read
    // differently.
    const QKeySequence mnemonic = QKeySequence::mnemonic(action->text());
    QVERIFY2(!mnemonic.isEmpty(), qPrintable(what + ": " + action->text()));
    // The exception comes after the check for an empty mnemonic, so Exit must still have one. It
    // is neither compared nor put in the set, so it can't clash with an item on either side of it.
    if (action->text() == QStringLiteral("&Exit")) continue;
    QVERIFY2(!seen.contains(mnemonic[0].toCombined()),
             qPrintable(what + ": " + action->text() + " repeats a mnemonic"));
    seen.insert(mnemonic[0].toCombined());
  }
}

void CheckMenuBar(const QString& what, QMenuBar* bar) {
  // The bar's titles form one group and each menu under it another, so a letter may recur between
  // File and Edit but not within either. The check goes one level deep: the items of a submenu are
  // not visited.
  CheckMnemonics(what + " bar", bar->actions());
  for (QAction* action : bar->actions()) {
    if (action->menu() != nullptr)
      CheckMnemonics(what + " " + action->text(), action->menu()->actions());
  }
}

void PressIn(QWidget* window, Qt::Key key) {
  // The window is shown without exec(), so the test keeps control and can look at it after the
  // key. Keyboard focus belongs to the active window, hence the wait before the focus widget is
  // asked for.
  window->show();
  window->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window));
  // The key goes where a user's would, to the focused child. That also tests that the child lets
  // it through, since a key event it ignores travels up to its parents.
  QWidget* focus = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : window;
  QTest::keyClick(focus, key);
}

}  // namespace

class KeysAndMenusTest : public QObject {
  Q_OBJECT

 private slots:
  void EveryMenuItemHasAMnemonicOfItsOwn() {
    KeysAndMenusHarness h;
    // Recent entries whose names hold an "&" keep the entry's own mnemonic.
    for (const char* name : {"R&D hack.smc", "a&b.smc"}) {
      h.window->LoadRomFile(
          QString::fromStdString(testing::RomFixture().EarthBound().WriteTo(h.dir.File(name))));
    }
    CheckMenuBar("main window", h.window->menuBar());

    // The editors' menus, the View menus in each list order as it rewrites them.
    QMenuBar bar;
    for (EditorMenuBar kind : {EditorMenuBar::Enemy, EditorMenuBar::Item}) {
      // One bar serves both kinds in turn. The first kind's menus are detached before the second's
      // are attached, so that each set is checked alone.
      h.menus.Attach(&bar, kind);
      CheckMenuBar("editor", &bar);
      EditorMenus::Detach(&bar);
    }
    // The View texts depend on the list order, so the items are rewritten and checked again for
    // each of the three orders.
    for (ListOrder order : {ListOrder::Original, ListOrder::ByName, ListOrder::ByGameOrder}) {
      std::array<ViewMenuItem, 3> enemyItems;
      std::array<ViewMenuItem, 3> itemItems;
      const auto enemyEntries = EnemyViewMenuEntries(order);
      const auto itemEntries = ItemViewMenuEntries(order);
      for (std::size_t i = 0; i < 3; ++i) {
        enemyItems[i] = {enemyEntries[i].commandId, QString::fromUtf8(enemyEntries[i].text.data()),
                         enemyEntries[i].checked};
        itemItems[i] = {itemEntries[i].commandId, QString::fromUtf8(itemEntries[i].text.data()),
                        itemEntries[i].checked};
      }
      EditorMenus::SetOrderItems(h.menus.EnemyViewMenu(), enemyItems);
      EditorMenus::SetOrderItems(h.menus.ItemViewMenu(), itemItems);
      CheckMnemonics("enemy View", h.menus.EnemyViewMenu()->actions());
      CheckMnemonics("item View", h.menus.ItemViewMenu()->actions());
    }

    // The editor has no parent, so the unique_ptr is its one owner and deletes it at the end of
    // the test.
    auto editor = std::make_unique<EnemyEditor>(h.recorders.context, nullptr);
    CheckMnemonics("picture menu", editor->PictureMenu()->actions());

    // This relies on the ROM loaded by the harness: the table commands need one. The window stays
    // owned elsewhere, so the pointer is only looked at.
    h.window->RunCommand(MainCommand::EnemyTable);
    TableWindow* table = h.window->TableWindowOf(CsvTable::Enemies);
    QVERIFY(table != nullptr);
    CheckMenuBar("table window", table->menuBar());
  }

  void EscapeEndsEveryDialogAsCancelOrClose() {
    KeysAndMenusHarness h;
    // A comparison that succeeded and found nothing, so the Changes window has a valid result to
    // show without a second ROM.
    RomDiff none;
    none.ok = true;
    struct Case {
      QString what;
      // The cases hold factories, not dialogs, so each dialog is built only when its turn comes
      // and is destroyed before the next takes the focus.
      std::function<std::unique_ptr<QDialog>()> make;
    };
    AppContext& context = h.recorders.context;
    const std::vector<Case> cases = {
        {"Create IPS", [&] { return std::make_unique<CreateIpsDialog>(context); }},
        {"Create BPS Patch",
         [&] { return std::make_unique<CreateIpsDialog>(context, nullptr, PatchKind::Bps); }},
        {"Apply Patch", [&] { return std::make_unique<ApplyPatchDialog>(context); }},
        {"Changes",
         [&] {
           // The inner lambda takes its own copy of the empty result, so it doesn't depend on the
           // life of the local variable.
           return std::make_unique<ChangesWindow>(
               context, [none] { return none; }, nullptr);
         }},
        {"Check Patches for Conflicts", [&] { return std::make_unique<ConflictsWindow>(context); }},
        {"Search", [] { return std::make_unique<SearchDialog>(SearchKind::EnemyNames); }},
        {"Import Table from CSV",
         [] { return std::make_unique<CsvImportDialog>(QStringList{"1 difference"}, nullptr); }},
    };
    for (const Case& c : cases) {
      std::unique_ptr<QDialog> dialog = c.make();
      PressIn(dialog.get(), Qt::Key_Escape);
      // The visibility check proves that the key ended the dialog. The result check adds which way
      // it ended: 0 is QDialog::Rejected, what Cancel gives, where an accepted dialog would have
      // 1.
      QVERIFY2(!dialog->isVisible(), qPrintable(c.what));
      QVERIFY2(dialog->result() == 0, qPrintable(c.what));
    }
    // No file dialog was opened on the way, nothing asked or warned.
    QVERIFY(h.recorders.fileDialogs.calls.empty());
    QVERIFY(h.recorders.questions.asked.empty());
    QVERIFY(h.recorders.feedback.warnings.empty());
  }

  void F1OpensTheHelpPageOfItsWindow() {
    KeysAndMenusHarness h;
    struct Case {
      QString page;
      std::function<std::unique_ptr<QWidget>()> open;
    };
    AppContext& context = h.recorders.context;
    const std::vector<Case> cases = {
        {"enemies.html", [&] { return std::make_unique<EnemyEditor>(context, nullptr); }},
        {"items.html", [&] { return std::make_unique<ItemEditor>(context, nullptr); }},
        {"psi.html", [&] { return std::make_unique<PsiNamesEditor>(context, nullptr); }},
        {"teleports.html", [&] { return std::make_unique<TeleportEditor>(context, nullptr); }},
        {"text.html", [&] { return std::make_unique<MiscTextEditor>(context, nullptr); }},
    };
    // A reference, so it shows the pages added by each key press below.
    auto& pages = h.recorders.help.pages;
    for (const Case& c : cases) {
      std::unique_ptr<QWidget> editor = c.open();
      PressIn(editor.get(), Qt::Key_F1);
      // The emptiness test must come first, because back() on an empty list is undefined.
      QVERIFY2(!pages.empty() && pages.back() == c.page, qPrintable(c.page));
      // F1 must leave the editor open, unlike Escape in the dialogs above.
      QVERIFY(editor->isVisible());
    }
    h.window->RunCommand(MainCommand::ItemTable);
    PressIn(h.window->TableWindowOf(CsvTable::Items), Qt::Key_F1);
    QCOMPARE(pages.back(), QString("tables.html"));
    // The main window's is the contents page.
    PressIn(h.window.get(), Qt::Key_F1);
    QCOMPARE(pages.back(), QString());
    // Five editors, the table window and the main window make 5 + 2 = 7 pages. A larger count
    // would mean that one key press had opened help twice, which the checks of the last page can't
    // see.
    QCOMPARE(pages.size(), cases.size() + 2);

    // The program's help window opens on the page asked for.
    DesktopHelpLauncher help;
    // From here on the real launcher is used instead of the recorder. The second call names no
    // page and must go to index.html, although the window already stands on another page.
    help.ShowHelp(nullptr, "teleports.html");
    QCOMPARE(help.Window()->CurrentPage().fileName(), QString("teleports.html"));
    help.ShowHelp(nullptr);
    QCOMPARE(help.Window()->CurrentPage().fileName(), QString("index.html"));
  }

  void TheHelpNamesTheKeysAndTheStoredValueNote() {
    QFile page(QStringLiteral(":/help/what.html"));
    QVERIFY(page.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(page.readAll());
    // The words are sought in the page's HTML source, so tags and quotes must match it exactly.
    // The 251 is what -5 becomes in an unsigned byte: 256 - 5 = 251.
    for (const char* words :
         {"<b>F1</b>", "<b>Ctrl+W</b>", "<b>Escape</b>", "Ctrl+C",
          "Apply the changes to NAME first?", "<i>Speed \"-5\" was stored as 251</i>"}) {
      QVERIFY2(text.contains(QString::fromUtf8(words)), words);
    }
  }
};

// The class uses Q_OBJECT inside a .cpp file, so the moc output has to be included after it, as
// below; without it the program would not link.
TOBREL_QTEST_MAIN(KeysAndMenusTest)
#include "keys_and_menus_qtest.moc"
