// Edits not yet applied in the enemy and item editors: before another record, another
// list order, Find or the end of the editor the user is asked whether to apply them
// first, and each answer does what it says.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "core/enemies/enemy_table.h"
#include "core/items/item_table.h"
#include "gui/editors/enemy_editor.h"
#include "gui/editors/item_editor.h"
#include "gui/editors/misc_text_editor.h"
#include "gui/editors/psi_names_editor.h"
#include "gui/editors/teleport_editor.h"
#include "gui/editors/search_dialog.h"
#include "gui/table/table_window.h"
#include "support/qt_test_registry.h"
#include "support/editor_fixture.h"

using namespace tobrel;
using namespace tobrel::gui;

namespace {

using UnappliedEditsFixture = testing::EditorFixture<EnemyEditor>;

// Also used as a record number in the offset calculations. That works because the fixture's list
// has record 5 at position 5, as the expected names "Enemy 005" and "Item 005" show.
constexpr int kShown = 5;  // the list position the editors open on
constexpr int kOther = 7;  // the one the user picks next

// While it lives, answers every message box with `answer` and cancels every search
// dialog, noting each as "Title: text" or "search".
class ModalAnswerer {
 public:
  // A modal box blocks the code that opened it, so this has to exist before the action under test;
  // the timer then fires every 5 ms inside the box's own event loop. The handler uses `this`, but
  // its connection ends with the member timer, so it can't run once the object is gone.
  explicit ModalAnswerer(QMessageBox::StandardButton answer) {
    QObject::connect(&m_timer, &QTimer::timeout, [this, answer] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        // Noted before the click, because the click closes the box. The box has to offer the
        // button asked for, as button() gives null for one it lacks.
        seen << box->windowTitle() + ": " + box->text();
        box->button(answer)->click();
      } else if (auto* search = qobject_cast<SearchDialog*>(modal)) {
        // A search dialog is cancelled whatever `answer` is; its entry in `seen` is how the "find"
        // trigger knows that the search was reached.
        seen << "search";
        search->CancelButton()->click();
      }
    });
    m_timer.start(5);
  }

  // In the order the dialogs came up. Declared before the timer, so it is destroyed after it.
  QStringList seen;

 private:
  QTimer m_timer;
};

// What the tests need to know about one record editor, so that the same loops can run over enemies
// and items. The functions of a case cast to its concrete editor type, so they may only be given
// an editor made by that case's own `open`.
struct UnappliedEditCase {
  QString name;
  QString caption;
  std::function<std::unique_ptr<RecordEditorWindow>(UnappliedEditsFixture&)> open;
  std::function<QLineEdit*(RecordEditorWindow&)> field;  // a two-byte number field
  // Where the number of `field` lies in the file for a record number, so that a test can check the
  // stored value without going through the editor.
  std::function<std::uint32_t(int index)> fieldOffset;
  std::function<QString(RecordEditorWindow&)> shownName;
  std::function<ListOrder(const Workspace&)> order;
  QString recordText;  // the name of record kShown
};

std::vector<UnappliedEditCase> UnappliedEditCases() {
  return {
      {"enemy", "Enemy Editing",
       [](UnappliedEditsFixture& fixture) -> std::unique_ptr<RecordEditorWindow> {
         // Set before Open, because the editor picks the record it shows when it is created.
         fixture.recorders.workspace.enemyListPosition = kShown;
         return fixture.Open<EnemyEditor>();
       },
       [](RecordEditorWindow& editor) {
         return qobject_cast<QLineEdit*>(static_cast<EnemyEditor&>(editor).Field("HP:"));
       },
       [](int index) { return kEnemyTableOffset + kEnemyEntrySize * static_cast<std::uint32_t>(index) + 33; },
       [](RecordEditorWindow& editor) {
         // Taken from the name field, not the list, so it tells whether the record's contents were
         // loaded and not merely whether the list moved.
         return testing::Text(static_cast<EnemyEditor&>(editor).Field("Name:"));
       },
       [](const Workspace& workspace) { return workspace.enemyListOrder; }, "Enemy 005"},
      {"item", "Item Editing",
       [](UnappliedEditsFixture& fixture) -> std::unique_ptr<RecordEditorWindow> {
         fixture.recorders.workspace.itemListPosition = kShown;
         return fixture.Open<ItemEditor>();
       },
       [](RecordEditorWindow& editor) {
         return qobject_cast<QLineEdit*>(static_cast<ItemEditor&>(editor).Field("Cost:"));
       },
       [](int index) { return kItemTableOffset + kItemEntrySize * static_cast<std::uint32_t>(index) + kItemCostField; },
       [](RecordEditorWindow& editor) {
         return testing::Text(static_cast<ItemEditor&>(editor).Field("Name:"));
       },
       [](const Workspace& workspace) { return workspace.itemListOrder; }, "Item 005"},
  };
}

// The editor's File > "&Close" (Ctrl+W).
QAction* FileMenuClose(EditorWindow& editor) {
  QMenu* file = editor.MenuBar()->actions().value(0)->menu();
  for (QAction* action : file->actions()) {
    // Found by command id and not by caption, so a test can check the caption and shortcut of the
    // action it gets.
    if (CommandIdOf(action) == static_cast<int>(EditorCommand::Close)) return action;
  }
  // Null when the File menu has no such command.
  return nullptr;
}

// What the user does that leaves the shown record, and whether it went ahead.
struct Trigger {
  QString name;
  std::function<void(RecordEditorWindow&)> run;
  // Has to be false before `run`, since a Cancel answer is checked by expecting false. `seen` is
  // passed for the one trigger whose only trace is a dialog.
  std::function<bool(RecordEditorWindow&, const Workspace&, const UnappliedEditCase&, const QStringList& seen)> wentOn;
};

// The six ways of leaving a record that are tried on both editors. Each pairs an action with a
// sign of success that can be read afterwards from the editor, the workspace or the dialogs seen.
std::vector<Trigger> Triggers() {
  return {
      {"pick", [](RecordEditorWindow& editor) { testing::Choose(editor.RecordChoice(), kOther); },
       [](RecordEditorWindow& editor, const Workspace&, const UnappliedEditCase& c, const QStringList&) {
         // Works for both editors, because the names "Enemy 007" and "Item 007" share their
         // ending. The list and the name field have to agree, so a list that moved without its
         // record being loaded doesn't pass.
         return editor.RecordChoice()->currentIndex() == kOther && c.shownName(editor).endsWith(" 007");
       }},
      {"order", [](RecordEditorWindow& editor) { editor.RunCommand(17); },
       [](RecordEditorWindow&, const Workspace& workspace, const UnappliedEditCase& c, const QStringList&) {
         // The command number and the value of the order it selects are the same, 17, so the
         // workspace can be compared with the number directly.
         return static_cast<int>(c.order(workspace)) == 17;
       }},
      {"find", [](RecordEditorWindow& editor) { editor.RunCommand(12); },
       [](RecordEditorWindow&, const Workspace&, const UnappliedEditCase&, const QStringList& seen) {
         // The dialog has already been cancelled by the answerer, so its entry is the only sign
         // that Find went ahead.
         return seen.contains("search");
       }},
      {"close box", [](RecordEditorWindow& editor) { editor.close(); },
       [](RecordEditorWindow& editor, const Workspace&, const UnappliedEditCase&, const QStringList&) {
         return !editor.isVisible();
       }},
      {"File > Close", [](RecordEditorWindow& editor) { FileMenuClose(editor)->trigger(); },
       [](RecordEditorWindow& editor, const Workspace&, const UnappliedEditCase&, const QStringList&) {
         return !editor.isVisible();
       }},
      {"close ROM", [](RecordEditorWindow& editor) { editor.RunCommand(15); },
       [](RecordEditorWindow&, const Workspace& workspace, const UnappliedEditCase&, const QStringList&) {
         // The sign is the workspace losing its ROM, not the window closing.
         return !workspace.rom.loaded;
       }},
  };
}

}  // namespace

// Most tests here follow one pattern: type into a field without applying, create a ModalAnswerer,
// then do something that would lose the typing. The question, the file's bytes and the editor's
// state are then checked separately, so asking correctly but storing wrongly still fails.
class UnappliedEditsTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs every combination: 2 editors, 6 triggers and 3 answers make 36 runs.
  void EachAnswerDoesWhatItSays() {
    struct Answer {
      QMessageBox::StandardButton button;
      bool applied;
      bool goesOn;
    };
    // Apply and Discard both let the action continue and differ only in whether the file changes;
    // Cancel stops the action and stores nothing.
    const std::vector<Answer> answers = {{QMessageBox::Apply, true, true},
                                         {QMessageBox::Discard, false, true},
                                         {QMessageBox::Cancel, false, false}};
    for (const UnappliedEditCase& c : UnappliedEditCases()) {
      for (const Trigger& trigger : Triggers()) {
        for (const Answer& answer : answers) {
          const QString what = QString("%1, %2, answer %3").arg(c.name, trigger.name).arg(answer.button);
          // Made anew for each run, because a run may change the stored value, the list order or
          // even close the ROM.
          UnappliedEditsFixture fixture(testing::NumberedRecordsRom());
          const Workspace& workspace = fixture.recorders.workspace;
          std::unique_ptr<RecordEditorWindow> editor = c.open(fixture);
          QLineEdit* field = c.field(*editor);
          // setText changes the field only. 4321 is 16 * 256 + 225, so both bytes of the number
          // have to be stored for the check below to pass.
          field->setText("4321");
          const std::uint32_t offset = c.fieldOffset(kShown);
          ModalAnswerer answerer(answer.button);
          trigger.run(*editor);

          // value(0) gives an empty string when nothing was asked, so that case fails with a
          // message instead of reading past the end. Only the first entry is compared, as "find"
          // adds a "search" after the question.
          QVERIFY2(answerer.seen.value(0) == c.caption + ": Apply the changes to " + c.recordText + " first?",
                   qPrintable(what + ": " + answerer.seen.join(" | ")));
          // 0 is what the numbered ROM holds here, so after Discard or Cancel the file has to be
          // as it was.
          QVERIFY2(testing::FileValue(fixture.Bytes(), offset, 2) == (answer.applied ? 4321u : 0u), qPrintable(what));
          QVERIFY2(trigger.wentOn(*editor, workspace, c, answerer.seen) == answer.goesOn, qPrintable(what));
          if (!answer.goesOn) {
            // Still on the same record, with the edit in its field.
            QVERIFY2(editor->RecordChoice()->currentIndex() == kShown, qPrintable(what));
            QVERIFY2(field->text() == "4321", qPrintable(what));
            QVERIFY2(editor->isVisible() && workspace.rom.loaded, qPrintable(what));
          }
        }
      }
    }
  }

  // The counterpart of the test above: the question depends on whether the fields differ from the
  // record, not on whether something was typed.
  void NothingIsAskedWithoutEdits() {
    for (const UnappliedEditCase& c : UnappliedEditCases()) {
      for (const Trigger& trigger : Triggers()) {
        UnappliedEditsFixture fixture(testing::NumberedRecordsRom());
        std::unique_ptr<RecordEditorWindow> editor = c.open(fixture);
        // Typed and typed back, or edits already applied: the fields match the record.
        QLineEdit* field = c.field(*editor);
        field->setText("99");
        // Back to the stored 0, so there is no difference left although the field was changed
        // twice.
        field->setText("0");
        // One trigger is enough for the other way to match: Apply stores the 12, and the record
        // then equals the field again.
        if (trigger.name == "pick") {
          field->setText("12");
          editor->ApplyButton()->click();
        }
        // Cancel is the strictest answer here: were a question to come up, it would also stop the
        // trigger, and the wentOn check would fail as well.
        ModalAnswerer answerer(QMessageBox::Cancel);
        trigger.run(*editor);
        const QString what = c.name + ", " + trigger.name;
        // Only the apply question ends in " first?", so the "search" entry that Find leaves behind
        // is not taken for one.
        const bool asked = std::any_of(answerer.seen.begin(), answerer.seen.end(),
                                       [](const QString& text) { return text.endsWith(" first?"); });
        QVERIFY2(!asked, qPrintable(what + ": " + answerer.seen.join(" | ")));
        QVERIFY2(trigger.wentOn(*editor, fixture.recorders.workspace, c, answerer.seen), qPrintable(what));
      }
    }
  }

  // These editors show their table as a whole, so the question names the table and not a record,
  // and what is tried is closing the window and closing the ROM. 3 editors, 3 answers and 2 ways
  // make 18 runs.
  void TheWholeTableEditorsAskBeforeTheyEnd() {
    struct Case {
      QString question;
      std::function<std::unique_ptr<EditorWindow>(UnappliedEditsFixture&)> open;
      std::function<QLineEdit*(EditorWindow&)> field;
    };
    const std::vector<Case> cases = {
        {"PSI Name Editing: Apply the changes to the PSI names first?",
         [](UnappliedEditsFixture& fixture) -> std::unique_ptr<EditorWindow> { return fixture.Open<PsiNamesEditor>(); },
         [](EditorWindow& editor) { return static_cast<PsiNamesEditor&>(editor).NameField(2); }},
        {"Teleport Editing: Apply the changes to the teleports first?",
         [](UnappliedEditsFixture& fixture) -> std::unique_ptr<EditorWindow> { return fixture.Open<TeleportEditor>(); },
         [](EditorWindow& editor) { return static_cast<TeleportEditor&>(editor).YField(4); }},
        {"Misc. Text Editing: Apply the changes to the misc. text first?",
         [](UnappliedEditsFixture& fixture) -> std::unique_ptr<EditorWindow> { return fixture.Open<MiscTextEditor>(); },
         [](EditorWindow& editor) { return static_cast<MiscTextEditor&>(editor).AilmentField(); }},
    };
    struct Answer {
      QMessageBox::StandardButton button;
      bool applied;
      bool ends;
    };
    const std::vector<Answer> answers = {{QMessageBox::Apply, true, true},
                                         {QMessageBox::Discard, false, true},
                                         {QMessageBox::Cancel, false, false}};
    for (const Case& c : cases) {
      for (const Answer& answer : answers) {
        for (bool closeRom : {false, true}) {
          const QString what = QString("%1, answer %2, %3").arg(c.question).arg(answer.button).arg(closeRom);
          UnappliedEditsFixture fixture(testing::NumberedRecordsRom());
          std::unique_ptr<EditorWindow> editor = c.open(fixture);
          // Taken after opening and before typing. Each editor stores its field in a different
          // place, so the whole file is compared and no offset is needed.
          const std::vector<std::uint8_t> before = fixture.Bytes();
          c.field(*editor)->setText("12");
          ModalAnswerer answerer(answer.button);
          // Command 15 closes the ROM, as in Triggers(), and is expected to end the editor along
          // with it.
          if (closeRom) {
            editor->RunCommand(15);
          } else {
            editor->close();
          }
          // Compares the complete list, so a second question would fail too, for instance when
          // closing the ROM goes on to close the editor.
          QVERIFY2(answerer.seen == QStringList{c.question}, qPrintable(what + ": " + answerer.seen.join(" | ")));
          QVERIFY2((fixture.Bytes() != before) == answer.applied, qPrintable(what));
          QVERIFY2(editor->isVisible() != answer.ends, qPrintable(what));
          // The ROM may only go when its closing was asked for and not cancelled. Closing just the
          // editor leaves it loaded for every answer.
          QVERIFY2(fixture.recorders.workspace.rom.loaded == (!closeRom || !answer.ends), qPrintable(what));
          if (!answer.ends) QVERIFY2(c.field(*editor)->text() == "12", qPrintable(what));
        }
      }
    }
    // Without edits nothing is asked.
    for (const Case& c : cases) {
      UnappliedEditsFixture fixture(testing::NumberedRecordsRom());
      std::unique_ptr<EditorWindow> editor = c.open(fixture);
      ModalAnswerer answerer(QMessageBox::Cancel);
      editor->close();
      // The list has to be quite empty, so a box of any other kind fails as well.
      QVERIFY(answerer.seen.isEmpty());
      QVERIFY(!editor->isVisible());
    }
  }

  // The question comes before the file dialog. An Apply therefore stays stored even though the
  // import itself is then given up, and a Cancel means that no file is asked for.
  void ImportingATableAsksFirst() {
    struct Case {
      QMessageBox::StandardButton answer;
      bool applied;
      bool fileAsked;
    };
    for (const Case& c : std::vector<Case>{{QMessageBox::Apply, true, true},
                                           {QMessageBox::Discard, false, true},
                                           {QMessageBox::Cancel, false, false}}) {
      UnappliedEditsFixture fixture(testing::NumberedRecordsRom());
      fixture.recorders.workspace.enemyListPosition = kShown;
      auto editor = fixture.Open<EnemyEditor>();
      qobject_cast<QLineEdit*>(editor->Field("HP:"))->setText("4321");
      ModalAnswerer answerer(c.answer);
      editor->RunCommand(static_cast<int>(EditorCommand::ImportCsv));  // the file dialog is cancelled
      QCOMPARE(answerer.seen.size(), 1);
      // The HP of record 5: its entry starts at the table offset plus 5 entry sizes, and the
      // number lies 33 bytes into it.
      QCOMPARE(testing::FileValue(fixture.Bytes(), kEnemyTableOffset + kEnemyEntrySize * kShown + 33, 2),
               c.applied ? 4321u : 0u);
      QCOMPARE(fixture.recorders.fileDialogs.calls.size(), c.fileAsked ? std::size_t{1} : std::size_t{0});
    }
  }

  void CloseIsCtrlWInTheFileMenu() {
    UnappliedEditsFixture fixture(testing::NumberedRecordsRom());
    auto editor = fixture.Open<TeleportEditor>();
    QAction* close = FileMenuClose(*editor);
    QVERIFY(close != nullptr);
    QCOMPARE(close->text(), QString("&Close"));
    QCOMPARE(close->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_W));
    editor->activateWindow();
    // Qt matches shortcuts against the active window, so the key press would do nothing if it were
    // sent before the window system has activated the editor.
    QVERIFY(QTest::qWaitForWindowActive(editor.get()));
    QTest::keyClick(editor.get(), Qt::Key_W, Qt::ControlModifier);
    QVERIFY(!editor->isVisible());
  }

  // Follows one HP value through the history. The first Apply makes the step 0 to 12; later steps
  // depend on the ones before, so the blocks can't be reordered. Each has its own answerer in a
  // scope, so that two are never alive at once and `seen` starts empty.
  void UndoAndRedoAskAboutUnappliedEditsFirst() {
    UnappliedEditsFixture fixture(testing::NumberedRecordsRom());
    Workspace& workspace = fixture.recorders.workspace;
    workspace.enemyListPosition = kShown;
    auto editor = fixture.Open<EnemyEditor>();
    auto* hp = qobject_cast<QLineEdit*>(editor->Field("HP:"));
    const std::uint32_t offset = kEnemyTableOffset + kEnemyEntrySize * kShown + 33;
    // Reads the file afresh on each call, so it shows what undo and redo really wrote.
    auto fileHp = [&] { return testing::FileValue(fixture.Bytes(), offset, 2); };
    // The Edit menu has Undo first and Redo second; the test relies on these places.
    QAction* undo = fixture.menus.EditMenu()->actions()[0];
    QAction* redo = fixture.menus.EditMenu()->actions()[1];
    const QString question = "Enemy Editing: Apply the changes to Enemy 005 first?";
    hp->setText("12");
    editor->ApplyButton()->click();

    // Cancel: nothing undone, the typing kept.
    hp->setText("4321");
    {
      // Cancel has to stop the undo itself, not just keep the typing: the file stays at 12 while
      // the field shows 4321.
      ModalAnswerer answerer(QMessageBox::Cancel);
      undo->trigger();
      QCOMPARE(answerer.seen, QStringList{question});
    }
    QCOMPARE(fileHp(), 12u);
    QCOMPARE(hp->text(), QString("4321"));
    // Discard: the typing goes, the step is undone.
    {
      // The step from 0 to 12 is taken back, and the field follows the file to 0, so the discarded
      // 4321 is gone from both.
      ModalAnswerer answerer(QMessageBox::Discard);
      undo->trigger();
      QCOMPARE(answerer.seen, QStringList{question});
    }
    QCOMPARE(fileHp(), 0u);
    QCOMPARE(hp->text(), QString("0"));
    // Redo asks as well.
    hp->setText("77");
    {
      // Redo brings back 12, and the discarded 77 leaves no step behind: had it been stored, the
      // step to be redone would have been lost.
      ModalAnswerer answerer(QMessageBox::Discard);
      redo->trigger();
      QCOMPARE(answerer.seen, QStringList{question});
    }
    QCOMPARE(fileHp(), 12u);
    QCOMPARE(hp->text(), QString("12"));
    // Apply: the typing becomes a step of its own, and that step is the one undone; Redo
    // brings it back.
    hp->setText("4321");
    {
      // 4321 is stored as a step from 12 and undone at once, so the file ends at 12 again and not
      // at the 0 from before the first step.
      ModalAnswerer answerer(QMessageBox::Apply);
      undo->trigger();
      QCOMPARE(answerer.seen, QStringList{question});
    }
    QCOMPARE(fileHp(), 12u);
    QCOMPARE(hp->text(), QString("12"));
    {
      // Field and file both hold 12, so nothing may be asked. If a question did come, Cancel would
      // stop the redo and the file would not reach 4321.
      ModalAnswerer answerer(QMessageBox::Cancel);
      redo->trigger();
      QVERIFY(answerer.seen.isEmpty());  // nothing typed, nothing asked
    }
    QCOMPARE(fileHp(), 4321u);

    // A table window's Undo beside the editor asks the editor first.
    hp->setText("5");
    TableWindowHooks hooks;
    // The hook is how the table window learns of the editor's typing: it has no link to the editor
    // but this function, whose false answer has to hold the undo back.
    hooks.mayChange = [&editor] { return editor->MayGiveWayToChange(); };
    // Declared after the editor, so it is destroyed first and its hook never refers to an editor
    // that has gone.
    TableWindow table(fixture.recorders.context, CsvTable::Enemies, hooks);
    {
      ModalAnswerer answerer(QMessageBox::Cancel);
      table.EditMenu()->actions()[0]->trigger();
      QCOMPARE(answerer.seen, QStringList{question});
    }
    QCOMPARE(fileHp(), 4321u);
    QCOMPARE(hp->text(), QString("5"));
  }

  // Picking another entry in a list inside the editor would replace the typed text, so it has to
  // ask just as a change of record does.
  void AMiscTextListPickAppliesTheShownEntriesFirst() {
    UnappliedEditsFixture fixture(testing::NumberedRecordsRom());
    auto editor = fixture.Open<MiscTextEditor>();
    editor->AilmentField()->setText("Dizzy");
    {
      // Cancel: the list stays on the shown entry, with the typing.
      ModalAnswerer answerer(QMessageBox::Cancel);
      // The pick of entry 3 is refused, so the list has to show entry 0 again; otherwise the kept
      // "Dizzy" would seem to belong to entry 3.
      testing::Choose(editor->AilmentList(), 3);
      QCOMPARE(answerer.seen.size(), 1);
      QCOMPARE(editor->AilmentList()->currentIndex(), 0);
      QCOMPARE(editor->AilmentField()->text(), QString("Dizzy"));
    }
    // Created only after the first answerer's scope has ended; with both alive, either could
    // answer the box.
    ModalAnswerer answerer(QMessageBox::Apply);
    testing::Choose(editor->AilmentList(), 3);
    QCOMPARE(answerer.seen.size(), 1);
    // The text goes to entry 0, the one shown while it was typed, and not to the picked entry 3.
    // Building the QString from c_str() stops at the first zero byte, so padding after the name
    // would not count.
    QCOMPARE(QString(fixture.recorders.workspace.ailmentNames[0].text.c_str()), QString("Dizzy"));
    QCOMPARE(editor->AilmentList()->currentIndex(), 3);
    // Shows that the Apply made on the way to the new entry can be undone like any other.
    QVERIFY(fixture.recorders.workspace.door.History().CanUndo());
  }

  void ApplyFirstThenShowsThePickedRecordWhereverItMoved() {
    // Renaming the shown enemy moves it in the name order; the pick still means the
    // enemy the user picked.
    UnappliedEditsFixture fixture(testing::NumberedRecordsRom());
    Workspace& workspace = fixture.recorders.workspace;
    workspace.enemyListPosition = kShown;
    auto editor = fixture.Open<EnemyEditor>();
    // "Zed" sorts after the "Enemy ..." names, so the Apply moves record 5 to the end and the
    // records behind it each move up one place.
    qobject_cast<QLineEdit*>(editor->Field("Name:"))->setText("Zed");
    ModalAnswerer answerer(QMessageBox::Apply);
    // Picked at position 7, but once record 5 has moved away, Enemy 007 stands at position 6.
    // Going by the old position would show its neighbour, so the pick has to be remembered as a
    // record.
    testing::Choose(editor->EnemyChoice(), kOther);
    QCOMPARE(answerer.seen.size(), 1);
    QCOMPARE(workspace.enemies.back().index, 5);
    QCOMPARE(editor->EnemyChoice()->currentText(), QString("Enemy 007 - [7]"));
    QCOMPARE(testing::Text(editor->Field("Name:")), QString("Enemy 007"));
    // The workspace has to keep the position after the move, as an editor opened later starts from
    // it.
    QCOMPARE(workspace.enemyListPosition, editor->EnemyChoice()->currentIndex());
    QVERIFY(workspace.door.History().CanUndo());
  }
};

TOBREL_QTEST_MAIN(UnappliedEditsTest)
#include "unapplied_edits_qtest.moc"
