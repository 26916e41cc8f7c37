// What the user sees in each window over real widgets: a ROM loaded read-only, the
// windows' own status lines, the table windows' cell checks and filter, the names
// screen readers hear, and the small courtesies of keys and message boxes.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>

#include <sys/stat.h>

#include <functional>
#include <memory>

#include "core/rom/checksum.h"
#include "core/session/rom_session.h"
#include "core/settings/settings_file.h"
#include "gui/conflicts_window.h"
#include "gui/editors/editor_menus.h"
#include "gui/editors/enemy_editor.h"
#include "gui/editors/item_editor.h"
#include "gui/editors/misc_text_editor.h"
#include "gui/editors/psi_names_editor.h"
#include "gui/editors/teleport_editor.h"
#include "gui/gui_feedback.h"
#include "gui/help_window.h"
#include "gui/main_window.h"
#include "gui/patch/create_ips_dialog.h"
#include "gui/read_only_rom.h"
#include "gui/table/table_model.h"
#include "gui/table/table_window.h"
#include "gui/widgets/sprite_list_delegate.h"
#include "support/editor_fixture.h"
#include "support/gui_recorders.h"
#include "support/qt_test_helpers.h"
#include "support/qt_test_registry.h"
#include "support/rom_fixture.h"

using namespace tobrel;
using namespace tobrel::gui;
using tobrel::testing::ReadFileBytes;
using tobrel::testing::ScreenshotPath;
using tobrel::testing::TempDir;

namespace {

// The main window over recorders, the editor menus attached, with the numbered fixture
// ROM written to a temporary folder (not yet loaded).
struct UserViewHarness {
  // Members are destroyed in reverse order of declaration, so the window goes first, while the
  // menus, the recorders behind its context and the temporary folder still exist. Keep the window
  // below the members it uses and this folder at the top.
  TempDir dir;
  testing::GuiRecorders recorders;
  EditorMenus menus;
  // Held by pointer because it can only be built in the constructor body, after the menus have
  // been put into the context.
  std::unique_ptr<MainWindow> window;
  std::string path;

  // The order matters: the context gets its menus before the window receives it. The settings path
  // points into the temporary folder, so a test leaves the user's own settings alone and can read
  // back what was saved there.
  UserViewHarness() {
    recorders.context.editorMenus = &menus;
    window = std::make_unique<MainWindow>(
        recorders.context,
        SettingsLocations{QString::fromStdString(dir.File("config/tobrel.ini")), {}});
    path = testing::NumberedRecordsRom().WriteTo(dir.File("rom.smc"));
  }
  // Can be called more than once on the same path: the read-only test loads again after a change
  // of permissions, and the Close ROM test loads again for each editor.
  void Load() { window->LoadRomFile(QString::fromStdString(path)); }
  // Actions are found by the command number kept in their data, not by text or position, so
  // rewording or reordering the toolbar doesn't break the tests. A command the toolbar lacks gives
  // nullptr, which callers check before use.
  QAction* MainToolbarAction(MainCommand command) const {
    for (QAction* action : window->Toolbar()->actions()) {
      if (action->data().toInt() == static_cast<int>(command)) return action;
    }
    return nullptr;
  }
  QAction* FileMenuAction(MainCommand command) const {
    for (QAction* action : window->FileMenu()->actions()) {
      if (action->data().toInt() == static_cast<int>(command)) return action;
    }
    return nullptr;
  }
};

}  // namespace

// QtTest runs the private slots one after another in the order declared. Each slot builds its own
// harness, so ROM, settings and recorders start fresh, but the clipboard belongs to the whole
// process and carries over from one slot to the next.
class UserViewTest : public QObject {
  Q_OBJECT

 private slots:
  void ReadOnlyRomIsShownButNeverWritten();
  void ResultsShowInTheWindowThatRanThem();
  void ACellKeepsAValueItsFieldCantTake();
  void CloseRomFromTheToolbarAsksAboutTypedValues();
  void EveryControlOfEveryEditorHasAName();
  void KeysAndMessageBoxesStayWithTheirWindow();
  void SmallerCourtesies();
};

// Opens one write-protected ROM and goes through the main window, an editor and a table window in
// turn. Each must show the ROM but offer no way to write it. The last part lifts the protection
// and loads again, to show that the state follows the file and isn't kept from the first load.
void UserViewTest::ReadOnlyRomIsShownButNeverWritten() {
  UserViewHarness h;
  ::chmod(h.path.c_str(), 0444);
  // Taken before loading, so the comparison near the end covers the load itself as well as the
  // commands tried after it.
  const std::vector<std::uint8_t> before = ReadFileBytes(h.path);
  h.window->show();
  QVERIFY(QTest::qWaitForWindowExposed(h.window.get()));
  h.Load();
  // A read-only file is no error: it loads without a warning box, and the title carries the news
  // instead.
  QVERIFY(h.recorders.feedback.warnings.empty());
  QVERIFY(h.recorders.workspace.rom.loaded);
  QCOMPARE(h.window->windowTitle(), QStringLiteral("Tobrel! - rom.smc (read-only)"));
  const QString tip = QString::fromUtf8(kReadOnlyRomTip);
  // The wording is pinned once here against a literal; the later checks compare with the constant,
  // so a changed text fails in this one place.
  QCOMPARE(tip, QStringLiteral("The ROM file is read-only."));
  for (QAction* action :
       {h.MainToolbarAction(MainCommand::Prank), h.FileMenuAction(MainCommand::FixChecksum)}) {
    QVERIFY(action != nullptr);
    QVERIFY(!action->isEnabled());
    QCOMPARE(action->toolTip(), tip);
  }
  // Reading commands stay.
  QVERIFY(h.FileMenuAction(MainCommand::MakeIps)->isEnabled());
  QVERIFY(h.FileMenuAction(MainCommand::RomInformation)->isEnabled());
  QVERIFY(h.window->grab().save(ScreenshotPath("read_only_main_window.png")));

  {
    // The block ends the editor's life before the table part starts. Being a child of the main
    // window, it must also be gone before the harness deletes that window.
    EnemyEditor editor(h.recorders.context, h.window.get());
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QVERIFY(!editor.ApplyButton()->isEnabled());
    QCOMPARE(editor.ApplyButton()->toolTip(), tip);
    QCOMPARE(editor.StatusLineText(), tip);
    QCOMPARE(editor.windowTitle(), QStringLiteral("Enemy Editing (read-only)"));
    QVERIFY(!editor.ReplacePictureButton()->isEnabled());
    QCOMPARE(editor.ReplacePictureButton()->toolTip(), tip);
    // This relies on the last entry of the picture menu being one that writes. Saving a picture
    // only reads the ROM, so its button stays enabled.
    QVERIFY(!editor.PictureMenu()->actions().back()->isEnabled());
    QVERIFY(editor.SavePictureButton()->isEnabled());
    // Without this flag the loop would pass when the menu has no import entry at all, having
    // checked nothing. The paste check below is guarded the same way.
    bool sawImport = false;
    for (QAction* action : h.menus.EditorFileMenu()->actions()) {
      if (CommandIdOf(action) != static_cast<int>(EditorCommand::ImportCsv)) continue;
      sawImport = true;
      QVERIFY(!action->isEnabled());
      QCOMPARE(action->toolTip(), tip);
    }
    QVERIFY(sawImport);
    // Import from the menu's command id does nothing either.
    editor.RunCommand(static_cast<int>(EditorCommand::ImportCsv));
    // A disabled action stops the mouse but not a direct RunCommand. That no file dialog was asked
    // for shows the command gave up before its first step.
    QVERIFY(h.recorders.fileDialogs.calls.empty());
    QVERIFY(editor.grab().save(ScreenshotPath("read_only_enemy_editor.png")));
    editor.close();
  }

  h.window->RunCommand(MainCommand::EnemyTable);
  TableWindow* table = h.window->TableWindowOf(CsvTable::Enemies);
  QVERIFY(table != nullptr);
  // With no edit triggers neither typing nor a double click opens a cell editor, so the grid can
  // still be read and selected but not changed.
  QCOMPARE(table->View()->editTriggers(), QAbstractItemView::NoEditTriggers);
  QCOMPARE(table->windowTitle(), QStringLiteral("Enemy Table (read-only)"));
  bool sawPaste = false;
  for (QAction* action : table->EditMenu()->actions()) {
    // The paste action is recognised by its shortcut, since the check is about what the standard
    // paste key reaches.
    if (action->shortcut() != QKeySequence(QKeySequence::Paste)) continue;
    sawPaste = true;
    QVERIFY(!action->isEnabled());
    QCOMPARE(action->toolTip(), tip);
  }
  QVERIFY(sawPaste);
  // Called directly, past the disabled menu entry. It has to return without a warning box, and the
  // file comparison below shows that it wrote nothing.
  table->PasteAtCurrentCell();
  QVERIFY(h.recorders.feedback.warnings.empty());

  // The quiz, by its command, writes nothing.
  h.window->RunCommand(MainCommand::Prank);
  // No question was even put, so the command stops before it starts, not at the moment of writing.
  QVERIFY(h.recorders.questions.asked.empty());
  QVERIFY(ReadFileBytes(h.path) == before);

  // Made writable and loaded again, everything is back.
  ::chmod(h.path.c_str(), 0644);
  h.Load();
  QCOMPARE(h.window->windowTitle(), QStringLiteral("Tobrel! - rom.smc"));
  QVERIFY(h.MainToolbarAction(MainCommand::Prank)->isEnabled());
  QCOMPARE(h.MainToolbarAction(MainCommand::Prank)->toolTip(), QStringLiteral("???"));
  // The window is looked up again rather than reached through the earlier pointer, so the checks
  // don't depend on the same window object surviving the second load.
  QVERIFY(h.window->TableWindowOf(CsvTable::Enemies) != nullptr);
  QVERIFY(h.window->TableWindowOf(CsvTable::Enemies)->View()->editTriggers() !=
          QAbstractItemView::NoEditTriggers);
  QCOMPARE(h.window->TableWindowOf(CsvTable::Enemies)->windowTitle(),
           QStringLiteral("Enemy Table"));
}

// Follows one rule through three windows: the result of a job appears in the status line of the
// window that ran it, and the other windows' lines stay as they were. The main window's line is
// therefore noted before each foreign action and compared afterwards.
void UserViewTest::ResultsShowInTheWindowThatRanThem() {
  UserViewHarness h;
  h.window->show();
  QVERIFY(QTest::qWaitForWindowExposed(h.window.get()));
  h.Load();
  const QString mainLine = h.window->StatusLineText();

  {
    EnemyEditor editor(h.recorders.context, h.window.get());
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    auto* hp = qobject_cast<QLineEdit*>(editor.FieldNamed(QStringLiteral("HP")));
    QVERIFY(hp != nullptr);
    // The two lookups, by plain name and by label with its colon, must lead to the same widget.
    QCOMPARE(hp, qobject_cast<QLineEdit*>(editor.Field(QStringLiteral("HP:"))));
    // Noted before the first Apply, as the reference both for the mark appearing and for it going
    // away again.
    const QColor plain = hp->palette().color(QPalette::Base);
    hp->setText(QStringLiteral("99999"));
    editor.ApplyButton()->click();
    // 99999 lies above 65535, the largest value two bytes can hold, so the value is cut to that
    // limit and the note tells the user both numbers.
    const QString note = QStringLiteral("HP \"99999\" was stored as 65535");
    QCOMPARE(editor.StatusLineText(), note);
    QCOMPARE(h.window->StatusLineText(), mainLine);
    // The field is marked until it is edited again.
    QVERIFY(hp->palette().color(QPalette::Base) != plain);
    QCOMPARE(hp->toolTip(), note);
    QVERIFY(editor.grab().save(ScreenshotPath("editor_status_line.png")));
    hp->setFocus();
    // Real key presses are used because QLineEdit emits textEdited for them but not for setText.
    // Mark and tooltip must both be gone after this edit.
    QTest::keyClick(hp, Qt::Key_End);
    QTest::keyClick(hp, Qt::Key_Backspace);
    QCOMPARE(hp->palette().color(QPalette::Base), plain);
    QCOMPARE(hp->toolTip(), QString());

    // Every action ends with a line of its own; none is left from the one before.
    hp->setText(QStringLiteral("65535"));
    // The ROM already holds 65535 from the Apply above, so there is no difference to write, and
    // the line says so instead of repeating the older note.
    editor.ApplyButton()->click();
    QCOMPARE(editor.StatusLineText(), QStringLiteral("Nothing was written."));
    hp->setText(QStringLiteral("120"));
    editor.ApplyButton()->click();
    // Read straight after the write, while the top undo step is the one just made. The copy is
    // kept because the history's own undo label moves on once the step is undone, yet all three
    // messages must name the same step.
    const QString label = QString::fromStdString(h.recorders.workspace.door.History().UndoLabel());
    QCOMPARE(editor.StatusLineText(), QStringLiteral("Written: %1.").arg(label));
    editor.RunCommand(static_cast<int>(EditorCommand::Undo));
    QCOMPARE(editor.StatusLineText(), QStringLiteral("Undone: %1.").arg(label));
    editor.RunCommand(static_cast<int>(EditorCommand::Redo));
    QCOMPARE(editor.StatusLineText(), QStringLiteral("Redone: %1.").arg(label));
    QVERIFY(h.recorders.feedback.warnings.empty());
    editor.close();
  }

  // The main window's own jobs: Fix Checksum says what it did.
  h.window->RunCommand(MainCommand::FixChecksum);
  const std::optional<ChecksumState> state = CheckChecksum(h.recorders.workspace.rom);
  // Checked before the value is used below: the optional is empty if no checksum could be
  // determined.
  QVERIFY(state && state->Valid());
  // Builds the expected text as four upper-case digits: a computed value of 0x0A3F gives "a3f",
  // then "A3F", then "0A3F" after padding. The pattern below checks the same form without relying
  // on this formatting.
  const QString hex =
      QString::number(state->computed, 16).toUpper().rightJustified(4, QLatin1Char('0'));
  QCOMPARE(h.window->StatusLineText(), QStringLiteral("Checksum fixed: $%1.").arg(hex));
  QVERIFY(h.window->StatusLineText().contains(
      QRegularExpression(QStringLiteral("^Checksum fixed: \\$[0-9A-F]{4}\\.$"))));
  // The second run finds the checksum the first one left, so this also shows that the fix reached
  // the loaded ROM.
  h.window->RunCommand(MainCommand::FixChecksum);
  QCOMPARE(h.window->StatusLineText(), QStringLiteral("The checksum was already right."));

  // A table window's edits report in the table window.
  h.window->RunCommand(MainCommand::EnemyTable);
  TableWindow* table = h.window->TableWindowOf(CsvTable::Enemies);
  QVERIFY(table != nullptr);
  // Taken after the table has opened, so that whatever opening it puts in the main window's line
  // doesn't count against the paste.
  const QString before = h.window->StatusLineText();
  table->View()->setCurrentIndex(table->View()->model()->index(4, table->Model().ColumnOf("hp")));
  // The newline only ends the row, as spreadsheets write it; the block is one cell and not two
  // rows, hence "1 enemy".
  QApplication::clipboard()->setText(QStringLiteral("70\n"));
  table->PasteAtCurrentCell();
  QCOMPARE(table->StatusLineText(), QStringLiteral("Written: Paste into 1 enemy."));
  QCOMPARE(h.window->StatusLineText(), before);
  table->CopySelection();
  QCOMPARE(table->StatusLineText(), QStringLiteral("Copied 1 cell."));
}

// Follows one cell through refusal, correction and abandonment. A value out of range must stay in
// its open editor, whether the user presses Enter or clicks elsewhere, and must reach neither the
// file nor the history. Only a value in range or Escape closes the editor.
void UserViewTest::ACellKeepsAValueItsFieldCantTake() {
  UserViewHarness h;
  h.window->show();
  h.Load();
  h.window->RunCommand(MainCommand::EnemyTable);
  TableWindow* table = h.window->TableWindowOf(CsvTable::Enemies);
  QVERIFY(table != nullptr);
  QVERIFY(QTest::qWaitForWindowExposed(table));
  const std::vector<std::uint8_t> before = ReadFileBytes(h.path);
  QTableView* view = table->View();
  const QModelIndex cell = view->model()->index(3, table->Model().ColumnOf("hp"));
  view->setCurrentIndex(cell);
  view->edit(cell);
  // While a cell is being edited, indexWidget returns its editor, and nullptr once it has closed.
  // The rest of the test uses this to tell whether the editor is still open.
  auto* edit = qobject_cast<QLineEdit*>(view->indexWidget(cell));
  QVERIFY(edit != nullptr);
  edit->selectAll();
  QTest::keyClicks(edit, QStringLiteral("99999"));
  // The field takes all five digits while typing; the range is judged only when the value is
  // handed over.
  QCOMPARE(edit->text(), QStringLiteral("99999"));
  const QString refusal = QStringLiteral("hp: \"99999\" is not a whole number from 0 to 65535");

  // Enter: the editor stays with the value, and the window says why.
  QTest::keyClick(edit, Qt::Key_Return);
  // Handing over a value may be queued to the event loop. Without letting it run, the checks below
  // could pass just because nothing had happened yet.
  QApplication::processEvents();
  // The same pointer is expected, so the editor was kept and not closed and opened again with the
  // text put back.
  QCOMPARE(view->indexWidget(cell), edit);
  QCOMPARE(edit->text(), QStringLiteral("99999"));
  QCOMPARE(table->StatusLineText(), refusal);
  QVERIFY(table->grab().save(ScreenshotPath("table_cell_refused.png")));

  // Clicking away keeps it too.
  table->ShowStatus(QString());
  // The status line was emptied just before, so the refusal found after the click must come from
  // the click and can't be left over from Enter.
  const QModelIndex other = view->model()->index(8, table->Model().ColumnOf("hp"));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(other).center());
  QApplication::processEvents();
  QCOMPARE(view->indexWidget(cell), edit);
  QCOMPARE(edit->text(), QStringLiteral("99999"));
  QCOMPARE(table->StatusLineText(), refusal);
  QVERIFY(ReadFileBytes(h.path) == before);
  // A refused value leaves no undo step either, so Undo can't step back to something that never
  // happened.
  QVERIFY(h.recorders.workspace.door.History().Steps().empty());

  // Mended, it is written; Escape on a bad value gives it up.
  edit->setFocus();
  edit->selectAll();
  // Everything is selected first, so the typed digits replace the bad value; otherwise they would
  // be added to it.
  QTest::keyClicks(edit, QStringLiteral("777"));
  QTest::keyClick(edit, Qt::Key_Return);
  QApplication::processEvents();
  QCOMPARE(view->indexWidget(cell), nullptr);
  QCOMPARE(view->model()->data(cell).toString(), QStringLiteral("777"));
  // Exactly one step: the two refusals before it left none behind.
  QCOMPARE(h.recorders.workspace.door.History().Steps().size(), std::size_t{1});
  view->setCurrentIndex(cell);
  view->edit(cell);
  // Fetched afresh, because the earlier editor closed with the accepted value and its pointer must
  // not be used any more.
  edit = qobject_cast<QLineEdit*>(view->indexWidget(cell));
  QVERIFY(edit != nullptr);
  edit->selectAll();
  // Below the lower end of the range 0 to 65535, so Enter would refuse it too; Escape must still
  // get the user out.
  QTest::keyClicks(edit, QStringLiteral("-4"));
  QTest::keyClick(edit, Qt::Key_Escape);
  QApplication::processEvents();
  QCOMPARE(view->indexWidget(cell), nullptr);
  QCOMPARE(view->model()->data(cell).toString(), QStringLiteral("777"));
  // Still the one step from 777: giving up an edit is not recorded as a change.
  QCOMPARE(h.recorders.workspace.door.History().Steps().size(), std::size_t{1});
}

// Clicks the real toolbar button with an unapplied value in the editor. Cancel must leave editor,
// ROM and typed text untouched; Discard must close both. The four other editors then get the
// Cancel round.
void UserViewTest::CloseRomFromTheToolbarAsksAboutTypedValues() {
  UserViewHarness h;
  h.window->show();
  h.Load();
  EnemyEditor editor(h.recorders.context, h.window.get());
  editor.show();
  QVERIFY(QTest::qWaitForWindowExposed(&editor));
  QAction* closeRom = nullptr;
  for (QAction* action : editor.Toolbar()->actions()) {
    if (CommandIdOf(action) == static_cast<int>(EditorCommand::CloseRom)) closeRom = action;
  }
  QVERIFY(closeRom != nullptr);
  auto* hp = qobject_cast<QLineEdit*>(editor.FieldNamed(QStringLiteral("HP")));
  QVERIFY(hp != nullptr);
  // Typed by key, as a user would, so the field counts as changed but not yet applied.
  hp->setFocus();
  hp->selectAll();
  QTest::keyClicks(hp, QStringLiteral("4321"));

  // Answers the question with `button`, noting what it asked.
  QStringList asked;
  // Has to be armed before the click, since the click returns only once the modal question is
  // closed. The list is captured by reference and must outlive the returned object; the button is
  // copied. Any modal that is not a message box is left unanswered.
  auto answerWith = [&asked](QMessageBox::StandardButton button) {
    return std::make_unique<testing::OnNextModal>([&asked, button](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      if (box == nullptr) return;
      asked << box->text();
      box->button(button)->click();
    });
  };
  auto cancel = answerWith(QMessageBox::Cancel);
  QTest::mouseClick(editor.Toolbar()->widgetForAction(closeRom), Qt::LeftButton);
  QCOMPARE(asked, QStringList{"Apply the changes to Enemy 000 first?"});
  QVERIFY(editor.isVisible());
  QVERIFY(h.recorders.workspace.rom.loaded);
  QCOMPARE(hp->text(), QStringLiteral("4321"));

  auto discard = answerWith(QMessageBox::Discard);
  QTest::mouseClick(editor.Toolbar()->widgetForAction(closeRom), Qt::LeftButton);
  // Two questions so far, one cancelled and one discarded. The loop below starts from this count.
  QCOMPARE(asked.size(), 2);
  QVERIFY(!editor.isVisible());
  QVERIFY(!h.recorders.workspace.rom.loaded);

  // Every editor asks so, from its toolbar.
  AppContext& context = h.recorders.context;
  // Kept as functions so that each editor is built only after the ROM has been loaded again; the
  // Discard above has just closed it.
  const std::vector<std::function<std::unique_ptr<EditorWindow>()>> others = {
      [&context] { return std::make_unique<ItemEditor>(context, nullptr); },
      [&context] { return std::make_unique<PsiNamesEditor>(context, nullptr); },
      [&context] { return std::make_unique<TeleportEditor>(context, nullptr); },
      [&context] { return std::make_unique<MiscTextEditor>(context, nullptr); },
  };
  for (const auto& open : others) {
    h.Load();
    std::unique_ptr<EditorWindow> other = open();
    other->show();
    QLineEdit* typed = nullptr;
    // Takes the first field the user could type in. The edit field inside a combo box is passed
    // over, as its text chooses a record or an entry and is not a typed value.
    for (QLineEdit* edit : other->Client()->findChildren<QLineEdit*>()) {
      if (edit->isVisible() && edit->isEnabled() &&
          qobject_cast<QComboBox*>(edit->parentWidget()) == nullptr) {
        typed = edit;
        break;
      }
    }
    QVERIFY(typed != nullptr);
    // One more character makes the text differ from the stored one. The field must have room for
    // it, because QLineEdit cuts setText at its maximum length.
    typed->setText(typed->text() + QStringLiteral("7"));
    QAction* close = nullptr;
    for (QAction* action : other->Toolbar()->actions()) {
      if (CommandIdOf(action) == static_cast<int>(EditorCommand::CloseRom)) close = action;
    }
    QVERIFY(close != nullptr);
    auto keep = answerWith(QMessageBox::Cancel);
    QTest::mouseClick(other->Toolbar()->widgetForAction(close), Qt::LeftButton);
    // The list holds two questions on entering each round, so three means exactly one was asked
    // here. The last is removed below to restore the count. On failure the window title tells
    // which editor it was.
    QVERIFY2(asked.size() == 3, qPrintable(other->windowTitle()));
    QVERIFY(asked.back().startsWith(QStringLiteral("Apply the changes to ")));
    QVERIFY(h.recorders.workspace.rom.loaded);
    asked.removeLast();
    // Cancel left the typed value pending, so the round ends through Dismiss and not through
    // close().
    other->Dismiss();
  }
}

namespace {

// A control the user reaches: a button, a field, a choice, a list, the tabs.
bool IsControl(QWidget* widget) {
  // Walks all ancestors, not just the direct parent, because the popup list sits deeper inside the
  // combo box. The walk starts at the parent, so the combo box itself still counts. A spin box's
  // inner field is not skipped and so needs a name too.
  for (QWidget* up = widget->parentWidget(); up != nullptr; up = up->parentWidget()) {
    if (qobject_cast<QComboBox*>(up) != nullptr) return false;  // its own edit field and popup
  }
  return qobject_cast<QAbstractButton*>(widget) != nullptr ||
         qobject_cast<QComboBox*>(widget) != nullptr ||
         qobject_cast<QLineEdit*>(widget) != nullptr ||
         qobject_cast<QAbstractSpinBox*>(widget) != nullptr ||
         qobject_cast<QAbstractItemView*>(widget) != nullptr ||
         qobject_cast<QTabBar*>(widget) != nullptr || qobject_cast<QTextEdit*>(widget) != nullptr;
}

// What a screen reader announces a widget as; empty when that is only the title of the
// group box around it, which says nothing of the field.
QString AccessibleName(QWidget* widget) {
  // Widgets without an accessible interface give an empty name and so count as unnamed.
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
  const QString name =
      accessible == nullptr ? QString() : accessible->text(QAccessible::Name).trimmed();
  // On Linux Qt gives a choice's shown entry as its name and leaves naming it to its label
  // (its buddy); elsewhere it uses the name set on it. Both are set together.
  if (qobject_cast<QComboBox*>(widget) != nullptr) return widget->accessibleName();
  // A name set on the widget itself is accepted even if it equals the group's title, since someone
  // chose it; only an inherited name goes on to the test below.
  if (!widget->accessibleName().isEmpty()) return name;
  // Qt falls back to the title of the enclosing group box when a field has no label of its own. A
  // nameless field in a group titled "Stats" would be announced as "Stats", so that counts as no
  // name. Both sides are trimmed before they are compared.
  for (QWidget* up = widget->parentWidget(); up != nullptr; up = up->parentWidget()) {
    if (auto* group = qobject_cast<QGroupBox*>(up);
        group != nullptr && group->title().trimmed() == name)
      return {};
  }
  return name;
}

}  // namespace

// Gathers all unnamed controls of the five editors before failing, so a single run lists
// everything to be named. A few exact names are compared as well, since a name that is present can
// still be the wrong one.
void UserViewTest::EveryControlOfEveryEditorHasAName() {
  UserViewHarness h;
  h.window->show();
  h.Load();
  // The name appears in the report and also selects the extra checks below. Renaming an entry
  // without changing those comparisons would silently drop its checks.
  struct EditorCase {
    const char* name;
    std::function<std::unique_ptr<EditorWindow>()> open;
  };
  AppContext& context = h.recorders.context;
  const std::vector<EditorCase> editors = {
      {"enemy", [&context] { return std::make_unique<EnemyEditor>(context, nullptr); }},
      {"item", [&context] { return std::make_unique<ItemEditor>(context, nullptr); }},
      {"PSI names", [&context] { return std::make_unique<PsiNamesEditor>(context, nullptr); }},
      {"teleports", [&context] { return std::make_unique<TeleportEditor>(context, nullptr); }},
      {"misc. text", [&context] { return std::make_unique<MiscTextEditor>(context, nullptr); }},
  };
  QStringList unnamed;
  for (const EditorCase& c : editors) {
    std::unique_ptr<EditorWindow> editor = c.open();
    editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
    // Each page in turn, so that the fields of every tab are shown.
    for (int tab = 0; tab < std::max(1, editor->Tab()->count()); ++tab) {
      // Controls on a page that isn't in front are not visible and would be passed over, so each
      // page is brought forward first. The lower bound of 1 gives an editor without tabs its one
      // pass: 0 tabs still means one round, 3 tabs mean rounds 0, 1 and 2.
      editor->Tab()->setCurrentIndex(tab);
      for (QWidget* widget : editor->findChildren<QWidget*>()) {
        if (!widget->isVisible() || !IsControl(widget) || !AccessibleName(widget).isEmpty())
          continue;
        const QString entry = QStringLiteral("%1: %2 at (%3, %4)")
                                  .arg(QString::fromLatin1(c.name),
                                       QString::fromLatin1(widget->metaObject()->className()))
                                  .arg(widget->geometry().x())
                                  .arg(widget->geometry().y());
        // Controls outside the tabs are met again on each page; they are listed once.
        if (!unnamed.contains(entry)) unnamed << entry;
      }
    }
    if (std::string(c.name) == "teleports") {
      // Fields are numbered from 0 in the code but from 1 for the listener, so index 2 is
      // announced as "X 3", and index 11 below as "PSI Name 12".
      QCOMPARE(AccessibleName(static_cast<TeleportEditor&>(*editor).XField(2)),
               QStringLiteral("X 3"));
    }
    if (std::string(c.name) == "PSI names") {
      QCOMPARE(AccessibleName(static_cast<PsiNamesEditor&>(*editor).NameField(11)),
               QStringLiteral("PSI Name 12"));
    }
    if (std::string(c.name) == "enemy") {
      // Fields are announced by their own labels, not by the group box around them.
      QCOMPARE(AccessibleName(static_cast<EnemyEditor&>(*editor).Field(QStringLiteral("HP:"))),
               QStringLiteral("HP"));
      QCOMPARE(AccessibleName(static_cast<EnemyEditor&>(*editor).EnemyChoice()),
               QStringLiteral("Enemy"));
      QVERIFY(editor->grab().save(ScreenshotPath("accessible_names_enemy_editor.png")));
    }
    editor->close();
  }
  // The individual entries go to the log first, because the check below reports only their number
  // and then ends the test.
  for (const QString& entry : unnamed) qWarning("no accessible name: %s", qPrintable(entry));
  QVERIFY2(unnamed.isEmpty(),
           qPrintable(QStringLiteral("%1 controls without a name").arg(unnamed.size())));

  // The main window's tree and toolbar, and the table window's grid and filter.
  QCOMPARE(AccessibleName(h.window->Tree()), QStringLiteral("Editors"));
  for (QAction* action : h.window->Toolbar()->actions()) {
    // Separators have a widget in the toolbar too, but nothing to announce, so they are left out.
    if (QWidget* button = h.window->Toolbar()->widgetForAction(action);
        button != nullptr && !action->isSeparator()) {
      QVERIFY2(!AccessibleName(button).isEmpty(), qPrintable(action->toolTip()));
    }
  }
  h.window->RunCommand(MainCommand::ItemTable);
  TableWindow* table = h.window->TableWindowOf(CsvTable::Items);
  QVERIFY(table != nullptr);
  QCOMPARE(AccessibleName(table->View()), QStringLiteral("Item Table"));
  QCOMPARE(AccessibleName(table->Filter()), QStringLiteral("Filter"));
}

// Needs a real active window: each window is activated and waited for before its keys are tried,
// because shortcuts and focus depend on which window is in front.
void UserViewTest::KeysAndMessageBoxesStayWithTheirWindow() {
  UserViewHarness h;
  h.window->show();
  QVERIFY(QTest::qWaitForWindowExposed(h.window.get()));
  h.Load();
  h.window->RunCommand(MainCommand::EnemyTable);
  TableWindow* table = h.window->TableWindowOf(CsvTable::Enemies);
  QVERIFY(table != nullptr);
  table->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(table));
  table->View()->setFocus();

  // A message box of the program opens over the window in front, centred on it, and
  // gives the keyboard back to that window's control when it closes.
  MessageBoxFeedback boxes(h.recorders.sounds);
  // The owner is the main window while the table is the active one. The two differ on purpose, so
  // the parent check below shows which of them the box chose.
  boxes.SetOwner(h.window.get());
  QWidget* over = nullptr;
  QPoint boxCentre;
  // Armed before Warn, which blocks until the box is closed. Parent and position are noted inside
  // the handler because the box may be gone once Warn returns.
  testing::OnNextModal close([&](QWidget* modal) {
    over = modal->parentWidget();
    boxCentre = modal->frameGeometry().center();
    static_cast<QMessageBox*>(modal)->button(QMessageBox::Ok)->click();
  });
  boxes.Warn("Something to say", "Warning");
  QCOMPARE(over, static_cast<QWidget*>(table));
  // The sideways and up-and-down offsets are added together: 12 and 20 make 32 and pass, 25 and 20
  // make 45 and fail. The slack leaves room for window frames and rounding.
  QVERIFY((boxCentre - table->frameGeometry().center()).manhattanLength() < 40);
  // The window system hands activation back in its own time, so both checks are retried until they
  // hold or time out.
  QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(table));
  QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(table->View()));

  // Ctrl+W and Escape close a table window and the help window.
  QTest::keyClick(table->View(), Qt::Key_W, Qt::ControlModifier);
  // Closing may need a few turns of the event loop. From here on the table pointer must not be
  // used.
  QTRY_VERIFY(h.window->TableWindowOf(CsvTable::Enemies) == nullptr);
  h.window->RunCommand(MainCommand::ItemTable);
  TableWindow* items = h.window->TableWindowOf(CsvTable::Items);
  QVERIFY(items != nullptr);
  items->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(items));
  items->View()->setFocus();
  QTest::keyClick(items->View(), Qt::Key_Escape);
  QTRY_VERIFY(h.window->TableWindowOf(CsvTable::Items) == nullptr);
  // A fresh help window for each key, since the first one is closed by its key. W needs Ctrl,
  // Escape no modifier.
  for (int key : {static_cast<int>(Qt::Key_W), static_cast<int>(Qt::Key_Escape)}) {
    HelpWindow help;
    help.show();
    help.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&help));
    QTest::keyClick(&help, static_cast<Qt::Key>(key),
                    key == Qt::Key_W ? Qt::ControlModifier : Qt::NoModifier);
    QVERIFY(!help.isVisible());
  }

  // The question about typed values has a key for each answer.
  {
    EnemyEditor editor(h.recorders.context, h.window.get());
    editor.show();
    // The unapplied value is what makes Close ROM ask; without it no box would appear and the list
    // of buttons would stay empty.
    qobject_cast<QLineEdit*>(editor.FieldNamed(QStringLiteral("HP")))
        ->setText(QStringLiteral("12"));
    QStringList buttons;
    testing::OnNextModal answer([&buttons](QWidget* modal) {
      auto* box = static_cast<QMessageBox*>(modal);
      for (QAbstractButton* button : box->buttons()) buttons << button->text();
      box->button(QMessageBox::Cancel)->click();
    });
    editor.RunCommand(static_cast<int>(EditorCommand::CloseRom));
    // Platforms arrange the buttons of a message box differently, so they are sorted before
    // comparison. The ampersand marks each answer's key, and the three letters must differ.
    buttons.sort();
    QCOMPARE(buttons, (QStringList{"&Apply", "&Cancel", "&Discard"}));
    editor.Dismiss();
  }

  // The list orders: one at a time, each item with one underlined letter.
  for (QMenu* view : {h.menus.EnemyViewMenu(), h.menus.ItemViewMenu()}) {
    const QList<QAction*> actions = view->actions();
    // Actions 2 to 4 are the list orders. They must share one exclusive group, so that checking
    // one unchecks the others.
    QActionGroup* group = actions[2]->actionGroup();
    QVERIFY(group != nullptr);
    QVERIFY(group->isExclusive());
    for (int i = 2; i <= 4; ++i) {
      QCOMPARE(actions[i]->actionGroup(), group);
      const QString text = actions[i]->text();
      // A doubled ampersand shows a literal one and underlines nothing, so both its characters are
      // taken off the count. "Name && &Type" has three ampersands and one pair: 3 - 2 = 1
      // underlined letter.
      QCOMPARE(text.count(QLatin1Char('&')) - 2 * text.count(QStringLiteral("&&")), qsizetype{1});
    }
  }
  QCOMPARE(h.menus.ItemViewMenu()->actions()[4]->text(), QStringLiteral("List by &Type"));
  // The three entries go to actions 2, 3 and 4 in order, and the flag says which is checked. The
  // last label carries two marks on purpose: only the one before "Type" may remain, and the entry
  // flagged true must end up checked at index 3.
  EditorMenus::SetOrderItems(h.menus.ItemViewMenu(), {{{18, "List by &Original Order", false},
                                                       {16, "List by Item &Name", true},
                                                       {17, "&List by &Type", false}}});
  QCOMPARE(h.menus.ItemViewMenu()->actions()[4]->text(), QStringLiteral("List by &Type"));
  QVERIFY(h.menus.ItemViewMenu()->actions()[3]->isChecked());
}

void UserViewTest::SmallerCourtesies() {
  UserViewHarness h;
  h.window->show();
  h.Load();
  // The recent list is in the settings file as soon as it changes.
  RecentRomList saved;
  // Read while the window is still open, so the list can't have been written by closing the
  // program.
  QVERIFY(ReadSettingsFile(h.dir.File("config/tobrel.ini"), saved));
  QCOMPARE(saved.Entry(1), h.path);

  // Counts read as counts: "1 column", not "1 columns".
  h.window->RunCommand(MainCommand::EnemyTable);
  TableWindow* table = h.window->TableWindowOf(CsvTable::Enemies);
  QVERIFY(table != nullptr);
  const int hp = table->Model().ColumnOf("hp");
  // Starts on the second-last enemy, which leaves two rows for a block of three. The whole block
  // is refused; the rows that would fit are not pasted on their own.
  table->View()->setCurrentIndex(table->View()->model()->index(kEnemyCount - 2, hp));
  QApplication::clipboard()->setText(QStringLiteral("1\n2\n3\n"));
  table->PasteAtCurrentCell();
  // Must come before the text check: a failed QCOMPARE leaves the test, so the first warning is
  // looked at only when there is one. The column count in that text includes the current column:
  // with 10 columns and hp at index 3 it is 7.
  QCOMPARE(h.recorders.feedback.warnings.size(), std::size_t{1});
  QCOMPARE(
      QString::fromStdString(h.recorders.feedback.warnings[0].text),
      QStringLiteral(
          "Nothing was pasted: the block of 3 rows and 1 column reaches past the grid, which has "
          "2 rows and %1 columns from the current cell.")
          .arg(table->View()->model()->columnCount() - hp));
  QCOMPARE(table->StatusLineText(), QStringLiteral("Nothing was pasted."));

  // The picture's save dialog suggests the sprite's name.
  {
    EnemyEditor editor(h.recorders.context, h.window.get());
    editor.show();
    editor.Tab()->setCurrentIndex(2);
    const int number = editor.OutsidePictureBox()->currentIndex();
    // The dialog is looked at only if the click opened one, which shows as a longer list of calls.
    // The number is padded to three digits, so picture 7 suggests "sprite-007.png", in the folder
    // that holds the ROM.
    const std::size_t before = h.recorders.fileDialogs.calls.size();
    editor.SavePictureButton()->click();
    if (h.recorders.fileDialogs.calls.size() > before) {
      QCOMPARE(
          h.recorders.fileDialogs.calls.back().presetPath,
          QString::fromStdString(h.dir.File(
              QStringLiteral("sprite-%1.png").arg(number, 3, 10, QLatin1Char('0')).toStdString())));
    }
    editor.Dismiss();
  }

  // Check Patches for Conflicts takes several patches from one Add….
  {
    ConflictsWindow conflicts(h.recorders.context, h.window.get());
    // One answer with three paths, separated by newlines, stands for choosing several files at
    // once. It must become three rows in the order given, so the middle path is at index 1.
    h.recorders.fileDialogs.answers = {QStringLiteral("/p/one.ips\n/p/two.bps\n/p/three.ips")};
    conflicts.AddPatchButton()->click();
    QCOMPARE(conflicts.PatchList()->count(), 3);
    QCOMPARE(conflicts.PatchList()->item(1)->text(), QStringLiteral("/p/two.bps"));
  }

  // Make IPS of two equal images writes the empty patch and says it changes nothing.
  const std::string copy = testing::NumberedRecordsRom().WriteTo(h.dir.File("copy.smc"));
  const std::string patch = h.dir.File("nothing.ips");
  // Runs inside the dialog's own event loop, and Done lets RunCommand return. The copy comes from
  // the same fixture as the loaded ROM, which the refused paste left unchanged, so the images are
  // equal. A failed QVERIFY here leaves only this handler, not the test.
  testing::OnNextModal creator([&](QWidget* modal) {
    auto* dialog = qobject_cast<CreateIpsDialog*>(modal);
    QVERIFY(dialog != nullptr);
    dialog->SourceField()->setText(QString::fromStdString(copy));
    dialog->PatchField()->setText(QString::fromStdString(patch));
    dialog->CreateButton()->click();
    dialog->DoneButton()->click();
  });
  h.window->RunCommand(MainCommand::MakeIps);
  // An IPS file with no records is just its five-byte header "PATCH" and its three-byte end mark
  // "EOF": 5 + 3 = 8.
  QCOMPARE(ReadFileBytes(patch).size(), std::size_t{8});
  QCOMPARE(h.window->StatusLineText(),
           QStringLiteral("The two images are the same; the patch changes nothing."));

  // The help says where the settings file is.
  QFile page(QStringLiteral(":/help/recent.html"));
  // The pages are Qt resources built into the program, so this reads the text users get and no
  // file on disk.
  QVERIFY(page.open(QIODevice::ReadOnly));
  const QString help = QString::fromUtf8(page.readAll());
  QVERIFY(help.contains(QStringLiteral("~/.config/Tobrel/tobrel.ini")));
  QVERIFY(!help.contains(QStringLiteral("<code>tobrel.ini</code> beside the program")));
  // And what the editors' status lines, read-only images and the names for screen readers are.
  QFile what(QStringLiteral(":/help/what.html"));
  QVERIFY(what.open(QIODevice::ReadOnly));
  const QString whatText = QString::fromUtf8(what.readAll());
  // The ids are anchors that links can jump to; the other strings are messages as the program
  // words them. Whoever rewords such a message has to change the help page as well, or this check
  // fails and prints the words it didn't find.
  for (const char* words : {"id=\"status-lines\"", "id=\"read-only\"", "id=\"accessibility\"",
                            "The ROM file is read-only.",
                            "ROM is read-only, so nothing was written.", "Checksum fixed: $"}) {
    QVERIFY2(whatText.contains(QString::fromUtf8(words)), words);
  }
}

// The test class with its Q_OBJECT lives in this source file, so the output of moc has to be
// included after it; without that include its meta-object would be undefined when linking.
TOBREL_QTEST_MAIN(UserViewTest)
#include "user_view_qtest.moc"
