// The store editor and the store table window on real widgets over a fixture ROM: the
// store list and the slots' item boxes, Apply and Undo, the question about edits not
// applied, and a block pasted into the store table as one step.

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <memory>

#include "core/demo/demo_rom.h"
#include "core/session/rom_session.h"
#include "core/stores/store_table.h"
#include "gui/editors/editor_menus.h"
#include "gui/editors/store_editor.h"
#include "gui/main_window.h"
#include "gui/table/table_model.h"
#include "gui/table/table_window.h"
#include "support/editor_fixture.h"
#include "support/message_boxes.h"
#include "support/qt_test_helpers.h"
#include "support/qt_test_registry.h"
#include "support/table_offsets.h"

using namespace tobrel;
using namespace tobrel::gui;

namespace {

using Bytes = std::vector<std::uint8_t>;
using StoreEditorFixture = testing::EditorFixture<StoreEditor>;

// One byte per slot and seven slots to a store, so store 5 starts 35 bytes into the table. The
// store number is not checked; callers keep it from 0 to 65.
std::uint32_t StoreAt(int store) { return kStoreTableOffset + kStoreSlots * static_cast<std::uint32_t>(store); }

// Items named "Item 000" ... with item 88 "Cookie" and item 5 "Bat"; store 0 sells
// Cookie and Bat in slots 1 and 2, store 5 Bat in slot 3 and the number 254, which no
// item has, in slot 7.
testing::RomFixture StoreEditorRom() {
  testing::RomFixture rom = testing::NumberedRecordsRom();
  rom.PutGameString(testing::ItemEntryAt(88), "Cookie", kItemNameWidth)
      .PutGameString(testing::ItemEntryAt(5), "Bat", kItemNameWidth);
  // The slots in the comment above count from 1 and the offsets here from 0: slot 3 is + 2 and
  // slot 7 is + 6. A byte of 0 is an empty slot.
  rom.Put8(StoreAt(0), 88).Put8(StoreAt(0) + 1, 5).Put8(StoreAt(5) + 2, 5).Put8(StoreAt(5) + 6, 254);
  return rom;
}

// Copies the seven slot bytes of one store. `file` must reach past the end of that store, as the
// iterators are not checked.
Bytes StoreBytes(const Bytes& file, int store) {
  return {file.begin() + StoreAt(store), file.begin() + StoreAt(store) + kStoreSlots};
}

// The entry of `box` that shows `text`.
int EntryOf(QComboBox* box, const QString& text) { return box->findText(text); }

// Each test writes its own fixture ROM, so an edit applied in one is not seen by the next.
class StoreEditorTest : public QObject {
  Q_OBJECT

 private slots:
  void ShowsTheStoresAndTheirItemsByName() {
    StoreEditorFixture f(StoreEditorRom());
    auto editor = f.Open();
    QCOMPARE(editor->windowTitle(), QString("Store Editing"));
    QListWidget* list = editor->StoreList();
    QCOMPARE(list->count(), 66);
    QCOMPARE(list->item(0)->text(), QString("Store 0: Cookie, Bat"));
    QCOMPARE(list->item(1)->text(), QString("Store 1"));
    // The empty slots between the two are skipped in the text, and a number without an item is
    // shown instead of being dropped.
    QCOMPARE(list->item(5)->text(), QString("Store 5: Bat, Unknown (254)"));
    QCOMPARE(list->item(65)->text(), QString("Store 65"));
    QCOMPARE(editor->ShownStore(), 0);

    QComboBox* first = editor->SlotChoice(0);
    // "(none)" for 0 and the items 1 to 253 make 254 entries, so an item's number is also its
    // index and 254 is the first number without an entry.
    QCOMPARE(first->count(), 254);
    QCOMPARE(first->itemText(0), QString("(none)"));
    QCOMPARE(first->currentText(), QString("Cookie - [88]"));
    QCOMPARE(editor->SlotChoice(2)->currentText(), QString("(none)"));
    QVERIFY(editor->FieldNamed("Item 1") == first);

    // Moving the row is what makes the editor load the other store. Nothing was edited, so no
    // question comes up and no answer has to be prepared.
    list->setCurrentRow(5);
    QCOMPARE(editor->ShownStore(), 5);
    QCOMPARE(editor->SlotChoice(2)->currentText(), QString("Bat - [5]"));
    // No entry stands for 254, so nothing is selected, and the placeholder, which QComboBox shows
    // at index -1, carries the number.
    QCOMPARE(editor->SlotChoice(6)->currentIndex(), -1);
    QCOMPARE(editor->SlotChoice(6)->placeholderText(), QString("Unknown (254)"));
    QCOMPARE(f.recorders.workspace.storeListPosition, 5);
  }

  void TheScreenshotShowsTheDemoRomsStores() {
    testing::TempDir demoDir;
    const std::string demo = demoDir.File("demo.smc");
    QVERIFY(WriteDemoRom(demo, OutputGuard{}, DemoRomForm::Headered).empty());
    // Starts from a fixture of size 0, whose bytes are then replaced by the whole demo file.
    testing::RomFixture rom(0);
    rom.Bytes() = testing::ReadFileBytes(demo);
    StoreEditorFixture f(rom);
    auto editor = f.Open();
    editor->StoreList()->setCurrentRow(4);
    // Store 4 sells seven items (3 + 4 % 5 slots filled); every slot names one.
    for (int slot = 0; slot < kStoreSlots; ++slot) QVERIFY(editor->SlotChoice(slot)->currentIndex() > 0);
    QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
    QVERIFY(editor->grab().save(testing::ScreenshotPath("store_editor.png")));
  }

  void ApplyWritesTheShownStoreAsOneStepAndUndoTakesItBack() {
    StoreEditorFixture f(StoreEditorRom());
    auto editor = f.Open();
    editor->StoreList()->setCurrentRow(5);
    QComboBox* third = editor->SlotChoice(2);
    // findText gives -1 for a text that is not there, which would clear the choice; the byte check
    // after Apply would then fail.
    third->setCurrentIndex(EntryOf(third, "Cookie - [88]"));
    editor->SlotChoice(0)->setCurrentIndex(EntryOf(editor->SlotChoice(0), "Item 012 - [12]"));
    QVERIFY(editor->ShowsUnappliedEdits());
    editor->ApplyButton()->click();
    // Slot 7 keeps its 254 although its box has no entry selected: applying must not turn an
    // unknown number into 0.
    QCOMPARE(StoreBytes(f.Bytes(), 5), (Bytes{12, 0, 88, 0, 0, 0, 254}));
    QCOMPARE(QString::fromStdString(f.recorders.workspace.door.History().UndoLabel()), QString("Edit store 5"));
    QCOMPARE(editor->StatusLineText(), QString("Written: Edit store 5."));
    // Three slots are filled now, yet the text names the first two; the 254 in slot 7 no longer
    // shows.
    QCOMPARE(editor->StoreList()->item(5)->text(), QString("Store 5: Item 012, Cookie"));
    QVERIFY(!editor->ShowsUnappliedEdits());

    editor->RunCommand(static_cast<int>(EditorCommand::Undo));
    // Two slots were edited but applied together, so a single Undo brings back both.
    QCOMPARE(StoreBytes(f.Bytes(), 5), (Bytes{0, 0, 5, 0, 0, 0, 254}));
    QCOMPARE(editor->ShownStore(), 5);
    // `third` was fetched before Apply and Undo and still shows the right item, so the editor
    // refills its boxes and does not create new ones.
    QCOMPARE(third->currentText(), QString("Bat - [5]"));
    QCOMPARE(editor->StoreList()->item(5)->text(), QString("Store 5: Bat, Unknown (254)"));
  }

  void AnotherStoreAsksAboutEditsNotApplied() {
    StoreEditorFixture f(StoreEditorRom());
    auto editor = f.Open();
    const Bytes before = f.Bytes();
    editor->SlotChoice(3)->setCurrentIndex(EntryOf(editor->SlotChoice(3), "Cookie - [88]"));

    // Cancel stays on store 0 with the edit; Discard drops it; Apply writes it first.
    QStringList seen;
    // The reply is arranged first because the message box opens inside setCurrentRow and holds it
    // up until it is answered.
    testing::OnNextMessageBox(seen, QMessageBox::Cancel);
    editor->StoreList()->setCurrentRow(1);
    QCOMPARE(seen, QStringList{"Store Editing: Apply the changes to Store 0 first?"});
    QCOMPARE(editor->ShownStore(), 0);
    // The list had already moved to row 1 when the question came, so Cancel has to move it back to
    // match the store shown.
    QCOMPARE(editor->StoreList()->currentRow(), 0);
    QCOMPARE(editor->SlotChoice(3)->currentText(), QString("Cookie - [88]"));

    testing::OnNextMessageBox(seen, QMessageBox::Discard);
    // The edit survived Cancel, so the same move asks again; this time the edit goes and the ROM
    // stays untouched.
    editor->StoreList()->setCurrentRow(1);
    QCOMPARE(editor->ShownStore(), 1);
    QCOMPARE(f.Bytes(), before);

    editor->StoreList()->setCurrentRow(0);
    editor->SlotChoice(3)->setCurrentIndex(EntryOf(editor->SlotChoice(3), "Cookie - [88]"));
    testing::OnNextMessageBox(seen, QMessageBox::Apply);
    // The write goes to store 0, the one being left, and store 2 is shown after it.
    editor->StoreList()->setCurrentRow(2);
    QCOMPARE(editor->ShownStore(), 2);
    QCOMPARE(StoreBytes(f.Bytes(), 0), (Bytes{88, 5, 0, 88, 0, 0, 0}));
    // `seen` collects across the three prepared answers. Going back to row 0 after Discard added
    // no question, as nothing was pending.
    QCOMPARE(seen.size(), 3);
  }

  void CtrlReturnAppliesAndCtrlWAsksBeforeClosing() {
    StoreEditorFixture f(StoreEditorRom());
    auto editor = f.Open();
    editor->activateWindow();
    // Key shortcuts depend on the active window, so the test waits for activation before it sends
    // keys.
    QVERIFY(QTest::qWaitForWindowActive(editor.get()));
    QComboBox* slot = editor->SlotChoice(6);
    slot->setFocus();
    slot->setCurrentIndex(EntryOf(slot, "Bat - [5]"));
    QTest::keyClick(slot, Qt::Key_Return, Qt::ControlModifier);
    // Retries while events are processed, so the write need not be finished when keyClick returns.
    QTRY_COMPARE(StoreBytes(f.Bytes(), 0), (Bytes{88, 5, 0, 0, 0, 0, 5}));

    // Index 0 is "(none)", an edit left unapplied so that closing has something to ask about.
    slot->setCurrentIndex(0);
    QStringList seen;
    testing::OnNextMessageBox(seen, QMessageBox::Discard);
    QTest::keyClick(editor.get(), Qt::Key_W, Qt::ControlModifier);
    QCOMPARE(seen, QStringList{"Store Editing: Apply the changes to Store 0 first?"});
    QVERIFY(!editor->isVisible());
    // Slot 7 still holds the 5 applied earlier: Discard dropped the pending "(none)" and kept what
    // was already written.
    QCOMPARE(StoreBytes(f.Bytes(), 0), (Bytes{88, 5, 0, 0, 0, 0, 5}));
  }

  void TheStoreTablePastesABlockOfSevenByThreeAsOneStep() {
    testing::TempDir dir;
    testing::GuiRecorders recorders;
    EditorMenus menus;
    // The menus are set before the main window is built from this context, and are declared ahead
    // of it so that they outlive it.
    recorders.context.editorMenus = &menus;
    MainWindow window(recorders.context, SettingsLocations{QString::fromStdString(dir.File("config/tobrel.ini")), {}});
    const std::string path = StoreEditorRom().WriteTo(dir.File("rom.smc"));
    window.show();
    window.LoadRomFile(QString::fromStdString(path));
    window.RunCommand(MainCommand::StoreTable);
    TableWindow* table = window.TableWindowOf(CsvTable::Stores);
    QVERIFY(table != nullptr);
    QCOMPARE(table->windowTitle(), QString("Store Table"));
    QAbstractItemModel* grid = table->View()->model();
    QCOMPARE(grid->rowCount(), 66);
    QCOMPARE(grid->columnCount(), 7);
    QCOMPARE(grid->headerData(2, Qt::Horizontal).toString(), QString("Item 3"));
    // The tooltip gives the column's other name, "item3", beside the "Item 3" in the heading.
    QCOMPARE(grid->headerData(2, Qt::Horizontal, Qt::ToolTipRole).toString(), QString("item3"));
    QCOMPARE(grid->index(0, 0).data().toString(), QString("Cookie - [88]"));
    QCOMPARE(grid->index(5, 6).data().toString(), QString("Unknown (254)"));

    // The current cell is the top left corner of the paste, so the three lines land in stores 10,
    // 11 and 12.
    table->View()->setCurrentIndex(grid->index(10, 0));
    // Tabs part the slots and line ends the stores. The last line end adds no fourth row, as the
    // step's label of 3 stores confirms.
    QApplication::clipboard()->setText("1\t2\t3\t4\t5\t6\t7\n8\t9\t10\t11\t12\t13\t14\n0\t0\t0\t0\t0\t0\t88\n");
    table->PasteAtCurrentCell();
    const Bytes after = testing::ReadFileBytes(path);
    QCOMPARE(StoreBytes(after, 10), (Bytes{1, 2, 3, 4, 5, 6, 7}));
    QCOMPARE(StoreBytes(after, 11), (Bytes{8, 9, 10, 11, 12, 13, 14}));
    QCOMPARE(StoreBytes(after, 12), (Bytes{0, 0, 0, 0, 0, 0, 88}));
    // A reference, not a copy, so the size checked after the refused paste is the current one.
    const EditHistory& history = recorders.workspace.door.History();
    QCOMPARE(history.Steps().size(), std::size_t{1});
    QCOMPARE(QString::fromStdString(history.UndoLabel()), QString("Paste into 3 stores"));
    QCOMPARE(grid->index(12, 6).data().toString(), QString("Cookie - [88]"));

    // A value no item has refuses the whole block.
    QApplication::clipboard()->setText("1\t254\n");
    // The current cell is still store 10, Item 1, so 254 falls on Item 2. The grid can show a 254
    // already in the ROM, as in store 5, but does not let one be pasted.
    table->PasteAtCurrentCell();
    QCOMPARE(testing::ReadFileBytes(path), after);
    QCOMPARE(history.Steps().size(), std::size_t{1});
    QCOMPARE(QString::fromStdString(recorders.feedback.warnings.back().text),
             QString("Nothing was pasted: Store 10, column Item 2: \"254\" is not a whole number from 0 to 253"));
  }
};

}  // namespace

// Stands outside the unnamed namespace, whose class can still be named here because it is the same
// source file.
TOBREL_QTEST_MAIN(StoreEditorTest)
#include "store_editor_qtest.moc"
