// The five editors from the keyboard: the Tab key's round through every input in
// reading order, Apply Changes by Alt+A and Ctrl+Return, and the long drop-down lists
// (enough rows, typing jumps to an entry).

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

#include "core/enemies/enemy_table.h"
#include "core/items/item_table.h"
#include "core/misc/psi_names.h"
#include "core/misc/teleports.h"
#include "gui/editors/enemy_editor.h"
#include "gui/editors/item_editor.h"
#include "gui/editors/misc_text_editor.h"
#include "gui/editors/psi_names_editor.h"
#include "gui/editors/teleport_editor.h"
#include "gui/widgets/sprite_list_delegate.h"
#include "support/qt_test_registry.h"
#include "support/editor_fixture.h"
#include "support/rom_fixture.h"

using namespace tobrel;
using namespace tobrel::gui;

namespace {

// Sends real key presses to the editors, opened over a ROM of numbered records, and checks where
// the focus, the data and the lists end up. KeyboardCases gives one row for each tab page: how to
// open the editor, which page to show, the inputs in the expected Tab order, and a field to type
// into. Two tests walk that table with a new fixture for each run; the other two look closely at
// the enemy and item lists. OpenActive comes before any key press, since focus and shortcuts need
// an active window.
struct KeyboardFixture : testing::EditorFixture<EnemyEditor> {
  KeyboardFixture() : testing::EditorFixture<EnemyEditor>(testing::NumberedRecordsRom()) {}
  // Opens `Editor` as the active window, which takes the keyboard.
  template <typename Editor>
  std::unique_ptr<Editor> OpenActive() {
    auto editor = Open<Editor>();
    editor->activateWindow();
    // The QVERIFY macros return without a value, which a function returning an editor can't do, so
    // a failure here ends the program.
    if (!QTest::qWaitForWindowActive(editor.get())) qFatal("editor did not become active");
    return editor;
  }
};

// The widget of `widgets` that holds the keyboard focus (an editable box's own field
// counts as the box), or nullptr.
QWidget* FocusedOf(const std::vector<QWidget*>& widgets) {
  // Climbs from the focused widget through its parents until it meets one of the list. An editable
  // box's line edit is not listed, but its parent, the box, is. No focus, or focus elsewhere,
  // falls through to nullptr.
  for (QWidget* focus = QApplication::focusWidget(); focus != nullptr; focus = focus->parentWidget()) {
    for (QWidget* widget : widgets) {
      if (widget == focus) return widget;
    }
  }
  return nullptr;
}

// Describes a widget in failure messages by class and position, which is enough to find it on the
// page; no focus reads "(none)".
QString NameOf(QWidget* widget) {
  if (widget == nullptr) return "(none)";
  return QString("%1 at %2,%3").arg(widget->metaObject()->className()).arg(widget->x()).arg(widget->y());
}

// One tab page under test. The widgets exist only once an editor is open, so the row holds
// functions that fetch them from the window. They cast that window to a concrete editor, so each
// has to name the same type that open creates.
struct KeyboardCase {
  QString name;
  std::function<std::unique_ptr<EditorWindow>(KeyboardFixture&)> open;
  int tab;
  // The inputs in the order the Tab key reaches them.
  std::function<std::vector<QWidget*>(EditorWindow&)> round;
  // A field to type into before applying.
  std::function<QLineEdit*(EditorWindow&)> typedField;
};

// Returns every editor as its base class, so that rows for different editors fit in one table.
template <typename Editor>
std::function<std::unique_ptr<EditorWindow>(KeyboardFixture&)> Opener() {
  return [](KeyboardFixture& fixture) -> std::unique_ptr<EditorWindow> { return fixture.OpenActive<Editor>(); };
}

std::vector<KeyboardCase> KeyboardCases() {
  // These casts are unchecked: they hold because the rows using them open an EnemyEditor or an
  // ItemEditor.
  auto enemy = [](EditorWindow& window) -> EnemyEditor& { return static_cast<EnemyEditor&>(window); };
  auto item = [](EditorWindow& window) -> ItemEditor& { return static_cast<ItemEditor&>(window); };
  // Builds the round for an enemy page: the enemy choice box, which stands above the pages' own
  // fields in the order, then the labelled fields. The labels are captured by value because the
  // returned function runs after this call is over.
  auto enemyFields = [enemy](QStringList labels) {
    return [enemy, labels](EditorWindow& window) {
      std::vector<QWidget*> widgets = {enemy(window).EnemyChoice()};
      for (const QString& label : labels) widgets.push_back(enemy(window).Field(label));
      return widgets;
    };
  };
  auto enemyHp = [enemy](EditorWindow& window) { return qobject_cast<QLineEdit*>(enemy(window).Field("HP:")); };
  return {
      {"enemy stats", Opener<EnemyEditor>(), 0,
       enemyFields({"Name:", "'The' flag", "HP:", "PP:", "Exp:", "Money:", "Speed:", "Offense:",
                    "Defense:", "Status:", "Level:", "Guts:", "IQ:", "Luck:", "Item:", "Item freq.:",
                    "Miss rate:", "Type:"}),
       enemyHp},
      {"enemy actions", Opener<EnemyEditor>(), 1,
       enemyFields({"Action 1:", "Argument 1:", "Action 2:", "Argument 2:", "Action 3:",
                    "Argument 3:", "Action 4:", "Argument 4:", "Order:", "Final action:",
                    "Final arg.:", "Start text:", "Death text:", "Max call:"}),
       [enemy](EditorWindow& window) { return qobject_cast<QLineEdit*>(enemy(window).Field("Max call:")); }},
      {"enemy gfx", Opener<EnemyEditor>(), 2,
       [enemy, enemyFields](EditorWindow& window) {
         // The picture buttons lie under the movement line, before the right column.
         std::vector<QWidget*> widgets = enemyFields({"Outside pic:", "Movement:"})(window);
         widgets.push_back(enemy(window).SavePictureButton());
         widgets.push_back(enemy(window).ReplacePictureButton());
         // enemyFields puts the enemy choice box first each time. It is already in the list from
         // the call above, so it is left out here; otherwise the round would expect it twice.
         for (QWidget* field : enemyFields({"Battle sprite:", "Palette:", "Death Sound:", "Music:"})(window)) {
           if (field != enemy(window).EnemyChoice()) widgets.push_back(field);
         }
         return widgets;
       },
       [enemy](EditorWindow& window) { return qobject_cast<QLineEdit*>(enemy(window).Field("Palette:")); }},
      {"enemy more", Opener<EnemyEditor>(), 3,
       enemyFields({"Gender:", "Run flag:", "Row:", "Mirror success:", "Fire:", "Freeze:", "Flash:",
                    "Paralysis:", "Hypnosis:"}),
       [enemy](EditorWindow& window) { return qobject_cast<QLineEdit*>(enemy(window).Field("Row:")); }},
      {"item", Opener<ItemEditor>(), 0,
       [item](EditorWindow& window) {
         std::vector<QWidget*> widgets = {item(window).ItemChoice()};
         for (const QString label : {"Name:", "Effect:", "Cost:", "Type:", "Strength:", "Extra Power:",
                                     "E.P. Increase:", "Special prop.:", "Desc. address:", "Ness", "Paula",
                                     "Jeff", "Poo", "Infinite Use", "Permanent", "Chicken"}) {
           widgets.push_back(item(window).Field(label));
         }
         return widgets;
       },
       [item](EditorWindow& window) { return qobject_cast<QLineEdit*>(item(window).Field("Cost:")); }},
      {"PSI names", Opener<PsiNamesEditor>(), 0,
       [](EditorWindow& window) {
         std::vector<QWidget*> widgets;
         for (int i = 0; i < kPsiNameCount; ++i) widgets.push_back(static_cast<PsiNamesEditor&>(window).NameField(i));
         return widgets;
       },
       [](EditorWindow& window) { return static_cast<PsiNamesEditor&>(window).NameField(3); }},
      {"teleports", Opener<TeleportEditor>(), 0,
       [](EditorWindow& window) {
         auto& editor = static_cast<TeleportEditor&>(window);
         std::vector<QWidget*> widgets;
         // Goes row by row: name, X and Y of one teleport before the name of the next.
         for (int row = 0; row < kTeleportCount; ++row) {
           widgets.insert(widgets.end(), {editor.NameField(row), editor.XField(row), editor.YField(row)});
         }
         return widgets;
       },
       [](EditorWindow& window) { return static_cast<TeleportEditor&>(window).XField(2); }},
      {"misc. text", Opener<MiscTextEditor>(), 0,
       [](EditorWindow& window) {
         auto& editor = static_cast<MiscTextEditor&>(window);
         // Three groups in turn, each with its list before the fields that belong to it: seven
         // stops in all.
         return std::vector<QWidget*>{editor.PhoneList(),   editor.PhoneNameField(), editor.PointerField(),
                                      editor.AilmentList(), editor.AilmentField(),   editor.BattleMenuList(),
                                      editor.BattleMenuField()};
       },
       [](EditorWindow& window) { return static_cast<MiscTextEditor&>(window).AilmentField(); }},
  };
}

}  // namespace

class EditorKeyboardTest : public QObject {
  Q_OBJECT

 private slots:
  void TabStepsThroughEveryInputInReadingOrder() {
    for (const KeyboardCase& c : KeyboardCases()) {
      KeyboardFixture fixture;
      std::unique_ptr<EditorWindow> editor = c.open(fixture);
      // The page has to be in front first, since widgets on a hidden page can't take the focus.
      editor->Tab()->setCurrentIndex(c.tab);
      const std::vector<QWidget*> round = c.round(*editor);
      // A label that finds no field is reported under the case's name before anything uses the
      // pointer.
      for (QWidget* widget : round) QVERIFY2(widget != nullptr, qPrintable(c.name));
      round.front()->setFocus();
      QCOMPARE(FocusedOf(round), round.front());
      // Once round, and back to the first.
      for (std::size_t step = 1; step <= round.size(); ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // The remainder wraps the last step to the start: with the seven inputs of the misc. text
        // page, step 7 expects input 0.
        QWidget* expected = round[step % round.size()];
        QVERIFY2(FocusedOf(round) == expected,
                 qPrintable(QString("%1, step %2: %3 instead of %4")
                                .arg(c.name)
                                .arg(step)
                                .arg(NameOf(QApplication::focusWidget()))
                                .arg(NameOf(expected))));
      }
      // Shift+Tab goes back the same way.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
      // The focus was back on the first input, so one step backwards wraps to the last.
      QCOMPARE(FocusedOf(round), round.back());
    }
  }

  void AltAAndCtrlReturnApplyFromAnyField() {
    struct Key {
      Qt::Key key;
      Qt::KeyboardModifiers modifiers;
      bool applies;
    };
    // Keypad Enter arrives as a key of its own with the keypad modifier, so it has its own row.
    // Plain Return is the counter-example: it must write nothing.
    const std::vector<Key> keys = {{Qt::Key_Return, Qt::ControlModifier, true},
                                   {Qt::Key_A, Qt::AltModifier, true},
                                   {Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier, true},
                                   {Qt::Key_Return, Qt::NoModifier, false}};
    for (const KeyboardCase& c : KeyboardCases()) {
      for (const Key& key : keys) {
        // A new ROM and history for each key, so an earlier apply can't leave an undo step behind
        // that makes the next one look successful.
        KeyboardFixture fixture;
        std::unique_ptr<EditorWindow> editor = c.open(fixture);
        QCOMPARE(editor->ApplyButton()->text(), QString("&Apply Changes"));
        editor->Tab()->setCurrentIndex(c.tab);
        QLineEdit* field = c.typedField(*editor);
        field->setFocus();
        field->setText("7");
        // Taken after the typing, so a difference found later comes from the key press.
        const std::vector<std::uint8_t> before = fixture.Bytes();
        QTest::keyClick(field, key.key, key.modifiers);
        const QString what = QString("%1, key %2").arg(c.name).arg(key.key);
        // A mnemonic presses the button as a click seen on screen, a moment later.
        QTRY_VERIFY2(fixture.recorders.workspace.door.History().CanUndo() == key.applies, qPrintable(what));
        // Comparing with the expected flag checks both directions: an applying key has to change
        // the bytes, any other has to leave them as they were.
        QVERIFY2((fixture.Bytes() != before) == key.applies, qPrintable(what));
        // Applying, unlike closing, keeps the editor open.
        QVERIFY2(editor->isVisible(), qPrintable(what));
      }
    }
  }

  void LongListsShowTwentyRows() {
    KeyboardFixture fixture;
    auto enemy = fixture.OpenActive<EnemyEditor>();
    auto* enemyEditor = enemy.get();
    struct Case {
      int tab;
      QComboBox* box;
    };
    // Enemy 0's first action calls for help, so its argument box lists the enemies.
    testing::Choose(enemyEditor->ActionBox(0), 62);
    const std::vector<Case> cases = {
        {0, enemyEditor->EnemyChoice()},
        {0, qobject_cast<QComboBox*>(enemyEditor->Field("Item:"))},
        {1, enemyEditor->ActionBox(2)},
        {1, enemyEditor->ArgumentBox(0)},
        {1, qobject_cast<QComboBox*>(enemyEditor->Field("Final action:"))},
        {2, qobject_cast<QComboBox*>(enemyEditor->Field("Music:"))},
    };
    for (const Case& c : cases) {
      // The box's page must be in front before its list can open over it.
      enemyEditor->Tab()->setCurrentIndex(c.tab);
      c.box->showPopup();
      QWidget* popup = c.box->view()->window();
      QVERIFY(QTest::qWaitForWindowExposed(popup));
      const QAbstractItemView* view = c.box->view();
      // The height of the first row stands for all rows; the viewport is the part of the list seen
      // without scrolling, so it has to hold 20 of them.
      const int rowHeight = view->sizeHintForRow(0);
      QVERIFY2(view->viewport()->height() >= 20 * rowHeight,
               qPrintable(QString("%1: %2 rows").arg(c.box->currentText()).arg(view->viewport()->height() / rowHeight)));
      c.box->hidePopup();
    }
    // Destroys the enemy editor before the item editor opens on the same workspace. enemyEditor
    // and the boxes in cases point into it, so neither may be used below.
    enemy.reset();
    auto item = fixture.OpenActive<ItemEditor>();
    for (QComboBox* box : {item->ItemChoice(), qobject_cast<QComboBox*>(item->Field("Effect:"))}) {
      // For these boxes the limit on visible rows is checked without opening the list.
      QVERIFY(box->maxVisibleItems() >= 20);
    }
  }

  void TypingInALongListJumpsToAMatchingEntry() {
    KeyboardFixture fixture;
    fixture.recorders.workspace.enemyListPosition = 5;
    auto editor = fixture.OpenActive<EnemyEditor>();

    // A box that can't be typed in finds the entry by its start, as a pick.
    QComboBox* choice = editor->EnemyChoice();
    choice->setFocus();
    QTest::keyClicks(choice, "Enemy 12");
    QCOMPARE(choice->currentText(), QString("Enemy 120 - [120]"));
    // The Name field follows, which shows that the jump loads the record as a pick with the mouse
    // would, and does not merely change the box's text.
    QCOMPARE(testing::Text(editor->Field("Name:")), QString("Enemy 120"));
    // Keys typed within this interval count as one search text; the extra 50 ms makes sure the
    // next typing starts afresh.
    QTest::qWait(QApplication::keyboardInputInterval() + 50);
    editor->Tab()->setCurrentIndex(1);
    QComboBox* action = editor->ActionBox(0);
    action->setFocus();
    QTest::keyClicks(action, "Call");
    QCOMPARE(action->currentText(), QString("Call for help"));
    // The pick took effect as well: the argument box was refilled with "(none)" and 230 more
    // entries.
    QCOMPARE(editor->ArgumentBox(0)->count(), 231);
    // A space typed first opens the list, as it always did.
    QTest::qWait(QApplication::keyboardInputInterval() + 50);
    // The wait just before lets the search for "Call" lapse, so this space is not taken as a
    // further letter of it.
    QTest::keyClick(action, Qt::Key_Space);
    QVERIFY(action->view()->isVisible());
    // Saving does not create folders, so the folder is made first; mkpath also succeeds when it
    // already exists.
    QDir().mkpath(TOBREL_SCREENSHOT_DIR);
    QVERIFY(action->view()->window()->grab().save(TOBREL_SCREENSHOT_DIR "/17_long_list.png"));
    action->hidePopup();
    // Closing the list without choosing keeps the earlier pick.
    QCOMPARE(action->currentText(), QString("Call for help"));

    // An editable box offers the entries holding the typed text; picking one selects it.
    QComboBox* argument = editor->ArgumentBox(0);
    argument->setFocus();
    argument->lineEdit()->clear();
    // The text comes from the middle of the entries, so a search by their start would find
    // nothing.
    QTest::keyClicks(argument->lineEdit(), "y 20");
    QCompleter* completer = argument->completer();
    QVERIFY(completer->popup()->isVisible());
    QCOMPARE(completer->completionCount(), 10);  // "Enemy 200" to "Enemy 209"
    // The keys go to the completer's popup: the first Down marks "Enemy 200", the second "Enemy
    // 201", and Return takes the marked entry.
    QTest::keyClick(completer->popup(), Qt::Key_Down);
    QTest::keyClick(completer->popup(), Qt::Key_Down);
    QTest::keyClick(completer->popup(), Qt::Key_Return);
    QCOMPARE(argument->currentText(), QString("Enemy 201 - [201]"));
    QCOMPARE(argument->currentIndex(), 202);  // after "(none)"
  }
};

TOBREL_QTEST_MAIN(EditorKeyboardTest)
#include "editor_keyboard_qtest.moc"
