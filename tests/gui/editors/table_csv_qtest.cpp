// File > Export Table to CSV… and Import Table from CSV… in the editors, on real
// widgets: the file written, the confirmation that shows what will change, and the
// editor showing its record again after the import.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <fstream>
#include <memory>

#include "core/items/item_list_order.h"
#include "core/items/item_table.h"
#include "core/session/rom_session.h"
#include "gui/editors/csv_import_dialog.h"
#include "gui/editors/editor_menus.h"
#include "gui/editors/item_editor.h"
#include "gui/editors/misc_text_editor.h"
#include "support/qt_test_registry.h"
#include "support/gui_recorders.h"
#include "support/rom_fixture.h"
#include "support/table_offsets.h"

using namespace tobrel;
using namespace tobrel::gui;
using tobrel::testing::GuiRecorders;

namespace {

using tobrel::testing::ItemEntryAt;

// Answers the import confirmation that comes up next: notes what it shows and presses
// Import or Cancel.
void OnNextImportDialog(QString& shown, bool import) {
  // The dialog blocks its caller in an event loop of its own, so this has to be called before the
  // import command: the zero timer then fires inside that loop. `shown` is held by reference and
  // has to outlive the answer.
  QTimer::singleShot(0, [&shown, import] {
    auto* dialog = qobject_cast<CsvImportDialog*>(QApplication::activeModalWidget());
    // The cast gives null both when no modal widget is up and when it is another kind, so the
    // function arms itself again and tries on the next turn of the event loop.
    if (dialog == nullptr) {
      OnNextImportDialog(shown, import);
      return;
    }
    // Read before a button is pressed, while the dialog is sure to exist.
    shown = dialog->Changes()->toPlainText();
    if (import) {
      dialog->ImportButton()->click();
    } else {
      dialog->reject();
    }
  });
}

// A loaded ROM in a temporary directory, whose items are named "Item 0", "Item 1" and so on. `dir`
// is declared first and so destroyed last, after the recorders whose workspace was loaded from a
// file in it.
struct TableCsvFixture {
  TableCsvFixture() {
    testing::RomFixture rom;
    rom.EarthBound();
    for (int i = 0; i < kItemCount; ++i) rom.PutGameString(ItemEntryAt(i), "Item " + std::to_string(i), 25);
    // Gives item 7 a cost of 18, the two-byte number 26 bytes into its entry; the tests look for
    // this value in the exported row and in the Cost field.
    rom.Put16(ItemEntryAt(7) + 26, 18);
    // Set here so that the context has its menus before a test builds an editor from it.
    recorders.context.editorMenus = &menus;
    path = rom.WriteTo(dir.Path() / "rom.smc");
    // A failed QVERIFY only returns from the function it stands in, so in a constructor the test
    // would go on without a ROM; qFatal stops the program.
    if (!LoadRom(recorders.workspace, path, recorders.feedback)) qFatal("fixture ROM did not load");
  }
  void RunFileCommand(EditorWindow& editor, EditorCommand command) { editor.RunCommand(static_cast<int>(command)); }
  // Writes in binary mode so that "\r\n" reaches the file unchanged on every platform. The stream
  // is a temporary and closes at the end of its statement, so the file is complete when the path
  // is returned. Each call overwrites the same in.csv.
  QString WriteCsv(const std::string& text) {
    const std::string csv = (dir.Path() / "in.csv").string();
    std::ofstream(csv, std::ios::binary) << text;
    return QString::fromStdString(csv);
  }

  testing::TempDir dir;
  GuiRecorders recorders;
  EditorMenus menus;
  std::string path;
};

}  // namespace

// Each test builds its own fixture, hands the recorded file dialogs the path to return, and runs
// the menu command directly. Results are read from the file on disk as well as from the widgets.
class TableCsvTest : public QObject {
  Q_OBJECT

 private slots:
  void ExportWritesTheEditorsTable() {
    TableCsvFixture fixture;
    ItemEditor editor(fixture.recorders.context, nullptr);
    const std::string out = (fixture.dir.Path() / "items.csv").string();
    // The file dialog is a recorder: it returns this path, and the calls checked below show which
    // kind of dialog was asked for.
    fixture.recorders.fileDialogs.answers = {QString::fromStdString(out)};
    fixture.RunFileCommand(editor, EditorCommand::ExportCsv);
    QCOMPARE(fixture.recorders.fileDialogs.calls.at(0).kind, FileDialogKind::Csv);
    QVERIFY(fixture.recorders.fileDialogs.calls.at(0).save);
    const std::vector<std::uint8_t> bytes = testing::ReadFileBytes(out);
    const std::string text(bytes.begin(), bytes.end());
    // rfind with position 0 can only match at the very start, so this is a "starts with" test for
    // the header row.
    QVERIFY(text.rfind("index,name,effect,cost,", 0) == 0);
    // The leading line break ties the match to the start of a row, and the 18 is the cost the
    // fixture stored.
    QVERIFY(text.find("\r\n7,Item 7,0,18,") != std::string::npos);
  }

  void ImportShowsTheChangesThenWritesAndShowsTheRecordAgain() {
    TableCsvFixture fixture;
    // Has to come before the editor is built, which opens on this position. It is a place in the
    // list, not an item number, so index 7 is converted first.
    fixture.recorders.workspace.itemListPosition = ItemPositionOfIndex(fixture.recorders.workspace.items, 7);
    ItemEditor editor(fixture.recorders.context, nullptr);
    editor.show();
    auto* cost = qobject_cast<QLineEdit*>(editor.Field("Cost:"));
    QCOMPARE(cost->text(), QString("18"));

    // Cancel writes nothing.
    fixture.recorders.fileDialogs.answers = {fixture.WriteCsv("index,cost\r\n7,40\r\n")};
    QString shown;
    // Armed before the command, which does not return until the confirmation has been answered.
    OnNextImportDialog(shown, false);
    // The whole file is kept, so the comparison after Cancel would show a changed byte anywhere,
    // not just in the cost.
    const std::vector<std::uint8_t> before = testing::ReadFileBytes(fixture.path);
    fixture.RunFileCommand(editor, EditorCommand::ImportCsv);
    // Only the differing field is listed, with its old and new value, and the last line gives the
    // total.
    QCOMPARE(shown, QString("item 7 \"Item 7\": cost 18 -> 40\n1 difference"));
    QCOMPARE(testing::ReadFileBytes(fixture.path), before);
    QCOMPARE(cost->text(), QString("18"));
    QCOMPARE(editor.StatusLineText(), QString("Nothing was imported."));

    // Import writes it, and the editor shows item 7 with its new value.
    fixture.recorders.fileDialogs.answers = {fixture.WriteCsv("index,cost\r\n7,40\r\n")};
    // `shown` is reused; this time the answer is Import, on a CSV file with the same contents.
    OnNextImportDialog(shown, true);
    fixture.RunFileCommand(editor, EditorCommand::ImportCsv);
    // 40 fits in the first of the two cost bytes, so looking at that byte is enough.
    QCOMPARE(testing::ReadFileBytes(fixture.path).at(ItemEntryAt(7) + 26), std::uint8_t{40});
    QCOMPARE(editor.ItemChoice()->currentText(), QString("Item 7 - [7]"));
    QCOMPARE(cost->text(), QString("40"));
    QVERIFY(fixture.recorders.feedback.warnings.empty());
    // The result in the editor's own status line, the line before it gone.
    QCOMPARE(editor.StatusLineText(), QString("1 record changed"));
    // Item 7 goes from 40 to 41, and items 8 and 9 get costs other than the ones they had, so all
    // three rows count as changed and the message takes its plural form.
    fixture.recorders.fileDialogs.answers = {
        fixture.WriteCsv("index,cost\r\n7,41\r\n8,42\r\n9,43\r\n")};
    OnNextImportDialog(shown, true);
    fixture.RunFileCommand(editor, EditorCommand::ImportCsv);
    QCOMPARE(editor.StatusLineText(), QString("3 records changed"));
  }

  void AFileThatCantBeImportedIsNamedInAWarning() {
    TableCsvFixture fixture;
    ItemEditor editor(fixture.recorders.context, nullptr);
    // The row has three fields under a two-field header. No answer to a confirmation is armed,
    // because the file has to be refused before one comes up.
    fixture.recorders.fileDialogs.answers = {fixture.WriteCsv("index,cost\r\n7,40,1\r\n")};
    const std::vector<std::uint8_t> before = testing::ReadFileBytes(fixture.path);
    fixture.RunFileCommand(editor, EditorCommand::ImportCsv);
    QCOMPARE(fixture.recorders.feedback.warnings.size(), std::size_t{1});
    QVERIFY(QString::fromStdString(fixture.recorders.feedback.warnings[0].text)
                .endsWith("in.csv: line 2: 3 fields, but the header has 2"));
    QCOMPARE(testing::ReadFileBytes(fixture.path), before);
  }
};

TOBREL_QTEST_MAIN(TableCsvTest)
#include "table_csv_qtest.moc"
