// After an Apply whose stored values differ from what was typed, the status line says
// which: the first such field by the editor's name for it, then how many more.

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>

#include "gui/editors/enemy_editor.h"
#include "gui/editors/item_editor.h"
#include "gui/editors/misc_text_editor.h"
#include "gui/editors/psi_names_editor.h"
#include "gui/editors/teleport_editor.h"
#include "support/qt_test_registry.h"
#include "support/editor_fixture.h"

using namespace tobrel;
using namespace tobrel::gui;

namespace {

// qobject_cast gives null when the field is some other kind of widget, and the cases below use the
// result unchecked, so a label passed to Field() there has to name a line edit.
QLineEdit* Edit(QWidget* field) { return qobject_cast<QLineEdit*>(field); }

}  // namespace

class StoredValueNotesTest : public QObject {
  Q_OBJECT

 private slots:
  void TheStatusLineNamesValuesNotStoredAsTyped() {
    struct Case {
      QString what;
      // The fixture type is the same for every case, and its Open template picks the editor, so
      // different editors fit one signature.
      std::function<std::unique_ptr<EditorWindow>(testing::EditorFixture<EnemyEditor>&)> open;
      std::function<void(EditorWindow&)> type;
      QString note;  // empty: none is shown
    };
    const std::vector<Case> cases = {
        {"enemy, one field",
         [](auto& f) -> std::unique_ptr<EditorWindow> { return f.template Open<EnemyEditor>(); },
         [](EditorWindow& e) { Edit(static_cast<EnemyEditor&>(e).Field("Speed:"))->setText("-5"); },
         "Speed \"-5\" was stored as 251"},
        {"enemy, three fields: the first in the editor's order",
         [](auto& f) -> std::unique_ptr<EditorWindow> { return f.template Open<EnemyEditor>(); },
         [](EditorWindow& e) {
           // Typed as Speed, IQ, HP, while the expected note begins with HP: the order is the
           // editor's, not that of typing. Speed and IQ make up the "2 more".
           auto& enemy = static_cast<EnemyEditor&>(e);
           Edit(enemy.Field("Speed:"))->setText("-5");
           Edit(enemy.Field("IQ:"))->setText("abc");
           // 70000 is above 65535, the largest two-byte number, and is held at that limit rather
           // than wrapped. The "-5" of the case above does wrap in its single byte: 256 - 5 = 251.
           Edit(enemy.Field("HP:"))->setText("70000");
         },
         "HP \"70000\" was stored as 65535, and 2 more"},
        {"enemy, stored as typed",
         [](auto& f) -> std::unique_ptr<EditorWindow> { return f.template Open<EnemyEditor>(); },
         [](EditorWindow& e) { Edit(static_cast<EnemyEditor&>(e).Field("HP:"))->setText("70"); },
         QString()},
        {"item",
         [](auto& f) -> std::unique_ptr<EditorWindow> { return f.template Open<ItemEditor>(); },
         [](EditorWindow& e) {
           auto& item = static_cast<ItemEditor&>(e);
           // Wraps within one byte: 256 - 200 = 56.
           Edit(item.Field("Strength:"))->setText("-200");
         },
         "Strength \"-200\" was stored as 56"},
        {"PSI name",
         [](auto& f) -> std::unique_ptr<EditorWindow> { return f.template Open<PsiNamesEditor>(); },
         [](EditorWindow& e) {
           // The typed text has 30 characters and the expected stored name is its first 24, so the
           // note has to quote both texts, not numbers.
           static_cast<PsiNamesEditor&>(e).NameField(3)->setText("A name far too long to be kept");
         },
         "PSI Name \"A name far too long to be kept\" was stored as \"A name far too long to b\""},
        {"teleport",
         [](auto& f) -> std::unique_ptr<EditorWindow> { return f.template Open<TeleportEditor>(); },
         [](EditorWindow& e) { static_cast<TeleportEditor&>(e).XField(2)->setText("70000"); },
         "X \"70000\" was stored as 65535"},
        {"misc text",
         [](auto& f) -> std::unique_ptr<EditorWindow> { return f.template Open<MiscTextEditor>(); },
         [](EditorWindow& e) {
           auto& misc = static_cast<MiscTextEditor&>(e);
           // Text that is no pointer is stored as zero, and the note shows it as the editor writes
           // pointers, "$0". The battle menu text is cut as well and counts as the "1 more".
           misc.PointerField()->setText("abc");
           misc.BattleMenuField()->setText("Much too long for it");
         },
         "Pointer \"abc\" was stored as $0, and 1 more"},
    };
    for (const Case& c : cases) {
      // A new ROM for each case, so that values applied by one case can't make another's input
      // match what is stored.
      testing::EditorFixture<EnemyEditor> fixture(testing::NumberedRecordsRom());
      QStringList mainNotes;
      // Put in place before the editor opens, so a note that reaches the main window at any point
      // of the editor's life is caught.
      fixture.recorders.context.showStatusNote = [&mainNotes](const QString& note) {
        mainNotes << note;
      };
      std::unique_ptr<EditorWindow> editor = c.open(fixture);
      c.type(*editor);
      editor->ApplyButton()->click();
      // A value stored differently is reported by the note alone; a warning here would mean the
      // Apply raised a message as well.
      QVERIFY2(fixture.recorders.feedback.warnings.empty(), qPrintable(c.what));
      // In the editor's own status line, where the user looks; a value stored as typed
      // says what was written.
      const QString line = editor->StatusLineText();
      if (c.note.isEmpty()) {
        QVERIFY2(line.startsWith("Written: "), qPrintable(c.what + ": " + line));
      } else {
        QVERIFY2(line == c.note, qPrintable(c.what + ": " + line));
      }
      QVERIFY2(mainNotes.isEmpty(), qPrintable(c.what));
      // The editor has to be destroyed before the callback is tried below, since the check is
      // about what its end leaves behind.
      editor.reset();
      // The main window's line is the program's again once the editor has ended.
      fixture.recorders.context.showStatusNote(QStringLiteral("after"));
      // Comparing the whole list also shows that the editor sent nothing here while it was being
      // destroyed.
      QCOMPARE(mainNotes, QStringList{"after"});
    }
  }
};

TOBREL_QTEST_MAIN(StoredValueNotesTest)
#include "stored_value_notes_qtest.moc"
