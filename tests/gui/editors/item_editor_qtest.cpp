// The item editor on real widgets over a small fixture ROM: what it shows, what Apply
// writes to the file, the list orders, Find and Dump To Text.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <deque>
#include <filesystem>

#include "core/demo/demo_rom.h"
#include "core/session/rom_session.h"
#include "gui/editors/editor_menus.h"
#include "gui/editors/item_editor.h"
#include "core/items/item_list_order.h"
#include "core/items/item_table.h"
#include "gui/editors/search_dialog.h"
#include "support/qt_test_registry.h"
#include "support/editor_fixture.h"
#include "support/gui_recorders.h"
#include "support/message_boxes.h"
#include "support/rom_fixture.h"
#include "support/table_offsets.h"

using namespace tobrel;
using namespace tobrel::gui;
using tobrel::testing::GuiRecorders;

namespace {

using tobrel::testing::ItemEntryAt;

using tobrel::testing::Choose;
using tobrel::testing::FileValue;
using tobrel::testing::OnNextMessageBox;
using tobrel::testing::OrderTexts;
using tobrel::testing::Text;

// Drives the item editor through its real widgets and compares what they show with what the file
// and the workspace hold. ItemEditorMakeRom builds an item table whose ROM, type and name orders
// all differ, so a position alone tells which order is in force. ItemEditorFixture loads that ROM
// and opens the editor, on a chosen item where a test asks for one; the tests then type, click or
// trigger menu actions and read the bytes back. Modal windows hold up the code that opens them, so
// whatever has to act inside one is queued beforehand. Sounds, questions, file dialogs and
// warnings go to recorders that tests fill with answers and inspect.
QString ItemEditorThreeDigits(int n) { return QString("%1").arg(n, 3, 10, QChar('0')); }

// A 25-character name: the field shows it in full, Apply keeps 24 characters.
const std::string kLongName = "Zeppelin Ticket of Winter";

// Item n is named "Item <255 - n>", so the name order runs against the ROM order.
// Three names hold "Cookie" and sort first: "Bag of Cookies" (22), "Choco Cookie" (21),
// "Cookie" (20). Items 0 to 9 have type 5, the rest type 0 but item 100 (type 2), which
// therefore stands at 100 in ROM order, 243 by type and last (253) by name.
testing::RomFixture ItemEditorMakeRom() {
  testing::RomFixture rom;
  rom.EarthBound();
  for (int i = 0; i < kItemCount; ++i) {
    // The zero padding makes text order agree with number order; unpadded, "Item 10" would sort
    // before "Item 2". Item 253 gets the lowest number, "Item 002".
    rom.PutGameString(ItemEntryAt(i), ("Item " + ItemEditorThreeDigits(255 - i)).toStdString(), 25);
    if (i < 10) rom.Put8(ItemEntryAt(i) + 25, 5);
  }
  // These overwrite names the loop has written, so they must come after it. "Item 233" to "Item
  // 235" therefore do not occur in the table.
  rom.PutGameString(ItemEntryAt(20), "Cookie", 25);
  rom.PutGameString(ItemEntryAt(21), "Choco Cookie", 25);
  rom.PutGameString(ItemEntryAt(22), "Bag of Cookies", 25);
  const std::uint32_t e = ItemEntryAt(100);
  // All 25 bytes of the name are used, so no 0 ends it and the type byte follows directly.
  rom.PutGameString(e, kLongName, 25);
  // Type at 25, cost as two bytes at 26, ownership at 28, effect as two bytes at 29. 0x25 is 0x20
  // + 0x04 + 0x01: permanent, Jeff and Ness.
  rom.Put8(e + 25, 2).Put16(e + 26, 1234).Put8(e + 28, 0x25).Put16(e + 29, 140);
  // 0xFD at 31 is a strength of -3 and 0xC8 at 33 an extra power of 200 - 256 = -56, so both
  // fields prove that they read signed bytes. The E.P. increase is at 32 and the special property
  // at 34.
  rom.Put8(e + 31, 0xFD).Put8(e + 32, 7).Put8(e + 33, 0xC8).Put8(e + 34, 9);
  rom.Put32(e + 35, 0x00C7A1B2);
  // An effect beyond the action list.
  rom.Put16(ItemEntryAt(101) + 29, 400);
  return rom;
}

// Turns an item number into its row in the list as it is sorted now. The result goes stale when
// the list is reordered or a rename moves an item, so look it up again after either.
int PositionOfItem(const Workspace& workspace, int index) {
  return ItemPositionOfIndex(workspace.items, index);
}

// Gives null when the field under that label is not a line edit. Callers use the result unchecked,
// so the label must match exactly, colon included.
QLineEdit* Edit(const ItemEditor& editor, const QString& label) {
  return qobject_cast<QLineEdit*>(editor.Field(label));
}

// Check boxes are looked up by their own caption, which has no colon; callers use the result
// unchecked here too.
QCheckBox* Check(const ItemEditor& editor, const QString& text) {
  return qobject_cast<QCheckBox*>(editor.Field(text));
}

// Checked reports in this order, so every expected list of captions in the tests has to be written
// in it too.
const QStringList kCheckBoxes = {"Infinite Use", "Permanent", "Chicken", "Ness",
                                 "Paula",        "Jeff",      "Poo"};

// The check boxes that are checked, in the order of kCheckBoxes.
QStringList Checked(const ItemEditor& editor) {
  QStringList checked;
  for (const QString& text : kCheckBoxes) {
    if (Check(editor, text)->isChecked()) checked << text;
  }
  return checked;
}

// A fixture ROM, loaded, with an item editor to open over it.
struct ItemEditorFixture : testing::EditorFixture<ItemEditor> {
  // The default argument builds a new ROM for each fixture, so bytes written in one test or loop
  // pass do not reach the next.
  explicit ItemEditorFixture(const testing::RomFixture& rom = ItemEditorMakeRom())
      : testing::EditorFixture<ItemEditor>(rom) {}
  // Opens the editor on the item numbered `index`.
  std::unique_ptr<ItemEditor> OpenOn(int index) {
    // The editor reads the remembered position as it opens, so it has to be set before Open. Tests
    // that later compare itemListPosition start from this value.
    recorders.workspace.itemListPosition = PositionOfItem(recorders.workspace, index);
    return Open();
  }
};

}  // namespace

// Qt Test runs each private slot as a test of its own, so a new test only needs to be added as a
// slot.
class ItemEditorTest : public QObject {
  Q_OBJECT

 private slots:
  void OpensOnTheRememberedListPosition() {
    ItemEditorFixture fixture;
    Workspace& workspace = fixture.recorders.workspace;
    // Position 3 is the first row after the three "Cookie" names and holds "Item 002", which is
    // item 253.
    workspace.itemListPosition = 3;
    // Through the entry point, as the main window opens it; picking an item there is
    // what the next opening shows, whatever the way the editor was closed.
    QTimer::singleShot(0, [&] {
      auto* editor = qobject_cast<ItemEditor*>(QApplication::activeModalWidget());
      QVERIFY(editor != nullptr);
      QCOMPARE(editor->windowTitle(), QString("Item Editing"));
      QCOMPARE(editor->Client()->width(), 590);
      QCOMPARE(editor->Tab()->count(), 1);
      QCOMPARE(editor->Tab()->tabText(0), QString("Stats"));
      QCOMPARE(editor->MenuBar()->actions().size(), 4);
      QCOMPARE(editor->ItemChoice()->count(), 254);
      QCOMPARE(editor->ItemChoice()->itemText(0), QString("Bag of Cookies - [22]"));
      QCOMPARE(editor->ItemChoice()->currentIndex(), 3);
      // From position 3 up to the gap left by the renamed items, position p shows number p - 1: 3
      // gives "Item 002" and 17 gives "Item 016".
      QCOMPARE(Text(editor->Field("Name:")), QString("Item 002"));
      Choose(editor->ItemChoice(), 17);
      QCOMPARE(Text(editor->Field("Name:")), QString("Item 016"));
      // RunItemEditor returns only after the window is closed, so without this the test would
      // hang.
      editor->close();
    });
    // The lambda queued above runs inside the event loop that this call starts, which is why it
    // had to be queued first.
    RunItemEditor(fixture.recorders.context, nullptr);
    QCOMPARE(workspace.itemListPosition, 17);
    // Nothing sets the position between the two openings, so 17 can only come from the pick made
    // in the first window.
    auto again = fixture.Open();
    QCOMPARE(again->ItemChoice()->currentIndex(), 17);
    QCOMPARE(Text(again->Field("Name:")), QString("Item 016"));
    QVERIFY(fixture.recorders.sounds.played.empty());
  }

  void ShowsEveryFieldOfTheItem() {
    ItemEditorFixture fixture;
    auto editor = fixture.OpenOn(100);
    // The texts the editor should derive from the bytes put into item 100: signed values for
    // Strength and Extra Power, plain decimals for the other numbers and "$" with hex digits for
    // the address.
    const std::vector<std::pair<QString, QString>> expected = {
        {"Name:", QString::fromStdString(kLongName)},
        {"Effect:", "Hand-Aid"},
        {"Cost:", "1234"},
        {"Type:", "2"},
        {"Strength:", "-3"},
        {"Extra Power:", "-56"},
        {"E.P. Increase:", "7"},
        {"Special prop.:", "9"},
        {"Desc. address:", "$C7A1B2"},
    };
    for (const auto& [label, text] : expected) {
      QWidget* field = editor->Field(label);
      QVERIFY2(field != nullptr, qPrintable(label));
      QCOMPARE(Text(field), text);
    }
    auto* effect = qobject_cast<QComboBox*>(editor->Field("Effect:"));
    // The entries run from 0 to 318 and the index equals the stored effect number, so effect 400
    // of item 101 falls outside the list.
    QCOMPARE(effect->count(), 319);
    QCOMPARE(effect->currentIndex(), 140);
    // 0x25: bit 7 clear, one permanent bit, Jeff and Ness.
    QCOMPARE(Checked(*editor), (QStringList{"Infinite Use", "Permanent", "Ness", "Jeff"}));

    QCOMPARE(effect->placeholderText(), QString());
    // An effect the list has no entry for shows as itself, with no entry selected or added.
    Choose(editor->ItemChoice(), PositionOfItem(fixture.recorders.workspace, 101));
    QCOMPARE(effect->currentIndex(), -1);
    QCOMPARE(effect->currentText(), QString());
    QCOMPARE(effect->placeholderText(), QString("Unknown (400)"));
    QCOMPARE(effect->count(), 319);
    // Going back to an item with a listed effect must clear the placeholder, or "Unknown (400)"
    // would linger from item 101.
    Choose(editor->ItemChoice(), PositionOfItem(fixture.recorders.workspace, 100));
    QCOMPARE(effect->placeholderText(), QString());

    // The check boxes from other ownership bytes.
    const std::vector<std::pair<std::uint8_t, QStringList>> owners = {
        {0x80, {}},
        {0x00, {"Infinite Use"}},
        {0x40, {"Infinite Use", "Permanent"}},
        {0x90, {"Chicken"}},
        {0x7F, kCheckBoxes},
        {0xFF, {"Permanent", "Chicken", "Ness", "Paula", "Jeff", "Poo"}},
    };
    const int position = editor->ItemChoice()->currentIndex();
    // Bit 7 clear means infinite use, and either of 0x40 and 0x20 means permanent. 0x10 is
    // Chicken, 0x08 Poo, 0x04 Jeff, 0x02 Paula and 0x01 Ness. So 0x90 checks Chicken alone: bit 7
    // is set and only 0x10 remains.
    for (const auto& [ownership, checked] : owners) {
      // The byte is changed in the workspace alone, not in the file; ShowItem then has to refill
      // the boxes from the workspace.
      fixture.recorders.workspace.items[static_cast<std::size_t>(position)].ownership = ownership;
      editor->ShowItem(position);
      QVERIFY2(Checked(*editor) == checked, qPrintable(QString::number(ownership, 16)));
    }
  }

  void TheNameFieldShowsALongNameFromItsStart() {
    // Wide letters, so that the name is wider than its field in any font.
    testing::RomFixture rom = ItemEditorMakeRom();
    // With 24 characters the name survives Apply uncut, so it is still wider than its field when
    // it is shown again.
    rom.PutGameString(ItemEntryAt(100), std::string(24, 'W'), 25);
    ItemEditorFixture fixture(rom);
    auto editor = fixture.OpenOn(100);
    // Widths count only once the window is up and laid out, so wait for that before measuring.
    QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
    QLineEdit* name = Edit(*editor, "Name:");
    // A precondition of the test: if the name fitted its field, a cursor at 0 would say nothing
    // about which part is visible.
    QVERIFY(name->fontMetrics().horizontalAdvance(name->text()) > name->width());
    // QLineEdit::setText leaves the cursor at the end, which scrolls a long text to its tail, so
    // the editor has to move the cursor back each time it fills the field.
    QCOMPARE(name->cursorPosition(), 0);
    // QPixmap::save does not create directories, so the folder must exist first.
    QDir().mkpath(TOBREL_SCREENSHOT_DIR);
    QVERIFY(editor->grab().save(TOBREL_SCREENSHOT_DIR "/16_name_from_start_item.png"));
    // Shown again after Apply and after picking it again.
    name->setCursorPosition(10);
    editor->ApplyButton()->click();
    QCOMPARE(name->cursorPosition(), 0);
    // Picking another item first makes the next pick a real change that fills the field anew.
    Choose(editor->ItemChoice(), 0);
    Choose(editor->ItemChoice(), PositionOfItem(fixture.recorders.workspace, 100));
    QCOMPARE(name->cursorPosition(), 0);
  }

  void ControlsStandWhereTheLayoutPutsThem() {
    ItemEditorFixture fixture;
    auto editor = fixture.Open();
    QWidget* client = editor->Client();
    // Maps a widget's corner to the client area, so that widgets with different parents can be
    // compared in one coordinate system.
    auto inClient = [client](QWidget* widget) {
      return QRect(widget->mapTo(client, QPoint(0, 0)), widget->size());
    };
    QCOMPARE(editor->ItemChoice()->parentWidget(), client);
    QCOMPARE(editor->ItemChoice()->geometry().topLeft(), QPoint(104, 89));
    QCOMPARE(editor->ItemChoice()->width(), 250);
    // The "Item:" label on the group box lines up with the item choice on the window.
    QCOMPARE(inClient(editor->Label("Item:")).topLeft(), QPoint(10, 89));
    QCOMPARE(editor->StatsGroup()->geometry(), QRect(5, 32, 575, 370));
    QCOMPARE(editor->StatsGroup()->title(), QString("Item Stats:"));
    QCOMPARE(editor->ApplyButton()->geometry(), QRect(465, 385, 100, 30));
    QCOMPARE(editor->ApplyButton()->text(), QString("&Apply Changes"));
    // Every field beside its label; the check boxes in their two small group boxes.
    const std::vector<std::pair<QString, QPoint>> fields = {
        {"Name:", {100, 45}},           {"Effect:", {99, 66}},
        {"Cost:", {100, 90}},           {"Type:", {100, 111}},
        {"Strength:", {100, 132}},      {"Extra Power:", {100, 153}},
        {"E.P. Increase:", {100, 174}}, {"Special prop.:", {100, 195}},
        {"Desc. address:", {100, 216}},
    };
    // pos() is relative to the parent, so the parent is checked before the position.
    for (const auto& [label, at] : fields) {
      QCOMPARE(editor->Field(label)->parentWidget(), editor->StatsGroup());
      QCOMPARE(editor->Field(label)->pos(), at);
      QLabel* text = editor->Label(label);
      QCOMPARE(text->parentWidget(), editor->StatsGroup());
      // A label starts at 5 and is 90 wide, so it ends at 95, left of the nearest field at 99.
      QCOMPARE(text->x(), 5);
      // The whole text shows, and it stays clear of the field.
      QVERIFY2(text->sizeHint().width() <= text->width() && text->width() == 90, qPrintable(label));
    }
    // Positions are relative to each small group box, which is why {5, 20} stands for both
    // "Infinite Use" and "Ness".
    const std::vector<std::tuple<QString, QString, QPoint>> boxes = {
        {"Infinite Use", "Misc. options", {5, 20}}, {"Permanent", "Misc. options", {5, 40}},
        {"Chicken", "Misc. options", {5, 60}},      {"Ness", "Who can use?", {5, 20}},
        {"Paula", "Who can use?", {5, 40}},         {"Jeff", "Who can use?", {5, 60}},
        {"Poo", "Who can use?", {5, 80}},
    };
    for (const auto& [text, group, at] : boxes) {
      auto* parent = qobject_cast<QGroupBox*>(editor->Field(text)->parentWidget());
      QVERIFY(parent != nullptr);
      QCOMPARE(parent->title(), group);
      QCOMPARE(parent->parentWidget(), editor->StatsGroup());
      QCOMPARE(editor->Field(text)->pos(), at);
    }
  }

  void ApplyWritesWhatTheFieldsSayAndShowsWhatTheFileHolds() {
    // `offset` counts from the start of the item's entry and `width` is in bytes. `shown` is the
    // field's text after Apply, which can differ from what was typed.
    struct Case {
      QString label;
      QString typed;
      std::uint32_t offset;
      int width;
      std::uint32_t stored;
      QString shown;
    };
    // Values beyond a field's range are limited, not refused: 70000 as a cost is stored as 65525
    // and 200 as a strength as 127. -1 passes the upper limit and is stored with all bits set,
    // 65535 or 255. Text counts up to its first character that is not a digit, so "  42x" gives 42
    // and "abc" gives 0. An address without "$" is decimal: 300 shows as $12C.
    const std::vector<Case> cases = {
        {"Cost:", "70000", 26, 2, 65525, "65525"},
        {"Cost:", "65535", 26, 2, 65525, "65525"},
        {"Cost:", "-1", 26, 2, 65535, "65535"},
        {"Type:", "256", 25, 1, 255, "255"},
        {"Type:", "-1", 25, 1, 255, "255"},
        {"Strength:", "100", 31, 1, 100, "100"},
        {"Strength:", "200", 31, 1, 127, "127"},
        {"Strength:", "-128", 31, 1, 0x80, "-128"},
        {"Extra Power:", "200", 33, 1, 200, "-56"},
        {"E.P. Increase:", "300", 32, 1, 255, "255"},
        {"Special prop.:", "abc", 34, 1, 0, "0"},
        {"Special prop.:", "  42x", 34, 1, 42, "42"},
        {"Desc. address:", "$C80000", 35, 4, 13107200, "$C80000"},
        {"Desc. address:", "300", 35, 4, 300, "$12C"},
        {"Desc. address:", "$", 35, 4, 0, "$0"},
    };
    for (const Case& c : cases) {
      // A new fixture per case, so that a value stored by one case cannot make the next one pass.
      ItemEditorFixture fixture;
      auto editor = fixture.OpenOn(100);
      QLineEdit* field = Edit(*editor, c.label);
      field->setText(c.typed);
      QTest::mouseClick(editor->ApplyButton(), Qt::LeftButton);
      const std::vector<std::uint8_t> bytes = fixture.Bytes();
      QVERIFY2(FileValue(bytes, ItemEntryAt(100) + c.offset, c.width) == c.stored,
               qPrintable(c.label + " " + c.typed));
      // Apply refills the field from the stored value: 200 typed as extra power comes back as -56,
      // the same byte read as signed.
      QCOMPARE(field->text(), c.shown);
    }
  }

  void ApplyWritesTheCheckBoxesAsOneOwnershipByte() {
    struct Case {
      QStringList checked;
      std::uint8_t stored;
    };
    // Nothing checked still stores 0x80, since a clear bit 7 means infinite use. "Permanent" sets
    // both of its bits: 0x80 + 0x40 + 0x20 = 0xE0. Chicken and Poo give 0x80 + 0x10 + 0x08 = 0x98.
    const std::vector<Case> cases = {
        {{}, 0x80},
        {{"Infinite Use"}, 0x00},
        {{"Permanent"}, 0xE0},
        {{"Chicken", "Poo"}, 0x98},
        {kCheckBoxes, 0x7F},
    };
    for (const Case& c : cases) {
      ItemEditorFixture fixture;
      auto editor = fixture.OpenOn(100);
      // Item 100 opens with four boxes checked, so each box is set or cleared explicitly.
      for (const QString& text : kCheckBoxes)
        Check(*editor, text)->setChecked(c.checked.contains(text));
      editor->ApplyButton()->click();
      QVERIFY2(fixture.Bytes()[ItemEntryAt(100) + 28] == c.stored, qPrintable(c.checked.join(',')));
      QCOMPARE(Checked(*editor), c.checked);
    }
  }

  void ApplyUntouchedWritesTheShownValuesBack() {
    ItemEditorFixture fixture;
    Workspace& workspace = fixture.recorders.workspace;
    auto editor = fixture.OpenOn(100);
    // Taken before Apply, as the reference for the comparison byte by byte.
    const std::vector<std::uint8_t> before = fixture.Bytes();
    editor->ApplyButton()->click();
    const std::vector<std::uint8_t> after = fixture.Bytes();
    const std::uint32_t e = ItemEntryAt(100);
    // The 25-character name keeps 24; one permanent bit becomes both; nothing else moves.
    QCOMPARE(after[e + 24], std::uint8_t{0});
    // 0x25 with 0x40 added is 0x65: reading accepts either permanent bit, writing sets both.
    QCOMPARE(after[e + 28], std::uint8_t{0x65});
    for (std::uint32_t b = 0; b < kItemEntrySize; ++b) {
      // Bytes 24 and 28 are the two that Apply is expected to change, both checked above.
      if (b == 24 || b == 28) continue;
      QVERIFY2(after[e + b] == before[e + b], qPrintable(QString("byte %1").arg(b)));
    }
    QCOMPARE(Text(editor->Field("Name:")), QString::fromStdString(kLongName.substr(0, 24)));
    // The shortened name, "Zeppelin Ticket of Winte", still sorts last, so the item keeps position
    // 253.
    QCOMPARE(editor->ItemChoice()->currentIndex(), 253);
    // The item with no effect the list can show keeps its stored effect.
    Choose(editor->ItemChoice(), PositionOfItem(workspace, 101));
    // No effect is selected here, so Apply must take the effect from the stored item; the list
    // index would be -1.
    editor->ApplyButton()->click();
    QCOMPARE(FileValue(fixture.Bytes(), ItemEntryAt(101) + 29, 2), 400u);
    QCOMPARE(qobject_cast<QComboBox*>(editor->Field("Effect:"))->placeholderText(), QString("Unknown (400)"));
    // Picking item 101 moved the remembered position, and Apply leaves it there.
    QCOMPARE(workspace.itemListPosition, PositionOfItem(workspace, 101));
  }

  // The list is in name order, so a new name can move the item. The editor must sort again and
  // then select the same item, not the same row.
  void ApplyOfARenamedItemFollowsItToItsNewPlace() {
    ItemEditorFixture fixture;
    Workspace& workspace = fixture.recorders.workspace;
    auto editor = fixture.OpenOn(100);
    const int opened = workspace.itemListPosition;
    QCOMPARE(opened, 253);
    auto* effect = qobject_cast<QComboBox*>(editor->Field("Effect:"));
    // 318 is the last entry of the list, the highest effect that can be picked.
    Choose(effect, 318);
    Edit(*editor, "Name:")->setText("Apple Pie of the Long Winter Night");
    editor->ApplyButton()->click();
    const std::vector<std::uint8_t> bytes = fixture.Bytes();
    QCOMPARE(FileValue(bytes, ItemEntryAt(100) + 29, 2), 318u);
    const std::string stored = "Apple Pie of the Long Wi";
    for (std::uint32_t i = 0; i < 25; ++i) {
      // A game character is stored as its code plus 48, and the bytes after the text are 0. The
      // text has 24 characters, so byte 24 is the closing 0.
      const std::uint8_t want = i < stored.size() ? static_cast<std::uint8_t>(stored[i] + 48) : 0;
      QCOMPARE(bytes[ItemEntryAt(100) + i], want);
    }
    // "Apple" sorts before "Bag of Cookies", so the item moves from the last row to the first.
    QCOMPARE(editor->ItemChoice()->currentIndex(), 0);
    QCOMPARE(editor->ItemChoice()->currentText(), QString("Apple Pie of the Long Wi - [100]"));
    QCOMPARE(Text(editor->Field("Name:")), QString::fromStdString(stored));
    QCOMPARE(effect->currentText(), QString("You can't use the "));
    // Apply leaves the remembered position alone.
    QCOMPARE(workspace.itemListPosition, opened);
  }

  void EveryNameByteSurvivesTheNameField() {
    // Names made of every game character 1..255, 24 to a name, applied untouched.
    // Character 208 is stored as 0, which ends a name, so it cannot stand inside one.
    std::string all;
    for (int c = 1; c <= 255; ++c) {
      // 208 + 48 is 256, which is 0 in a byte. Leaving it out makes 254 characters.
      if (c != 208) all.push_back(static_cast<char>(c));
    }
    testing::RomFixture rom = ItemEditorMakeRom();
    std::vector<std::string> names;
    // 254 characters in steps of 24 give 11 names, ten full ones and a last one of 14. 24 is as
    // many as Apply keeps, with a 0 in byte 24.
    for (std::size_t first = 0; first < all.size(); first += 24) {
      names.push_back(all.substr(first, 24));
      // The name has just been added, so size() - 1 is its item number, 0 to 10.
      rom.PutGameString(ItemEntryAt(static_cast<int>(names.size()) - 1), names.back(), 25);
    }
    ItemEditorFixture fixture(rom);
    Workspace& workspace = fixture.recorders.workspace;
    // In ROM order list position i is item i, which the loops below rely on. The setting and the
    // list itself have to change together, before the editor opens.
    workspace.itemListOrder = ListOrder::Original;
    ApplyItemListOrder(workspace.items, ListOrder::Original);
    const std::vector<std::uint8_t> before = fixture.Bytes();
    auto editor = fixture.Open();
    for (std::size_t i = 0; i < names.size(); ++i) {
      Choose(editor->ItemChoice(), static_cast<int>(i));
      editor->ApplyButton()->click();
    }
    const std::vector<std::uint8_t> after = fixture.Bytes();
    for (std::size_t i = 0; i < names.size(); ++i) {
      const std::uint32_t name = ItemEntryAt(static_cast<int>(i));
      for (std::uint32_t b = 0; b < 25; ++b) {
        QVERIFY2(after[name + b] == before[name + b],
                 qPrintable(QString("item %1 byte %2").arg(i).arg(b)));
      }
      // The workspace must hold the same characters as the file, including those above 127.
      QCOMPARE(workspace.items[i].name, names[i]);
    }
  }

  void OrderCommandsKeepTheItemShownAndRewriteTheViewMenu() {
    ItemEditorFixture fixture;
    Workspace& workspace = fixture.recorders.workspace;
    auto editor = fixture.OpenOn(100);
    // The leading number in each menu text is the command, and " *" marks the order in force.
    QMenu* view = fixture.menus.ItemViewMenu();
    QCOMPARE(OrderTexts(view), (QStringList{"18 List by &Original Order", "16 List by Item &Name *",
                                            "17 List by &Type"}));
    struct Case {
      int command;
      int position;
      QStringList texts;
    };
    // Going 18, 17, 16 makes each pass a real change, since the list opens in name order.
    const std::vector<Case> cases = {
        {18, 100, {"18 List by &Original Order *", "16 List by Item &Name", "17 List by &Type"}},
        {17, 243, {"18 List by &Original Order", "16 List by Item &Name", "17 List by &Type *"}},
        {16, 253, {"18 List by &Original Order", "16 List by Item &Name *", "17 List by &Type"}},
    };
    for (const Case& c : cases) {
      // Cleared in each pass, so that the check below sees just the one sound of this command.
      fixture.recorders.sounds.played.clear();
      // Typing not applied gives way to the stored values when the user discards it.
      Edit(*editor, "Cost:")->setText("999");
      QStringList asked;
      // The answer is armed before the trigger, because the message box is modal and trigger()
      // does not return until it is closed.
      OnNextMessageBox(asked, QMessageBox::Discard);
      // The order commands stand at menu places 2, 3 and 4 as 18, 16 and 17. The actions are read
      // anew in each pass because a command rewrites the menu.
      view->actions()[c.command == 18 ? 2 : c.command == 16 ? 3 : 4]->trigger();
      QCOMPARE(asked, QStringList{"Item Editing: Apply the changes to " + QString::fromStdString(kLongName) +
                                  " first?"});
      QCOMPARE(fixture.recorders.sounds.played, std::vector<Sound>{Sound::ListOrderChanged});
      // The ListOrder values are the command numbers themselves, so the cast can be compared
      // directly.
      QCOMPARE(static_cast<int>(workspace.itemListOrder), c.command);
      QCOMPARE(editor->ItemChoice()->currentIndex(), c.position);
      QCOMPARE(editor->ItemChoice()->currentText(), QString::fromStdString(kLongName) + " - [100]");
      QCOMPARE(Text(editor->Field("Cost:")), QString("1234"));
      QCOMPARE(OrderTexts(view), c.texts);
    }
    // The toolbar's buttons run the same commands: image 7 lists by type.
    editor->Toolbar()->actions()[5]->trigger();
    QCOMPARE(static_cast<int>(workspace.itemListOrder), 17);
    QCOMPARE(editor->ItemChoice()->currentIndex(), 243);
    // The ten items of type 5 come after item 100. Item 9 leads them because its name has the
    // lowest number, 255 - 9 = 246.
    QCOMPARE(editor->ItemChoice()->itemText(244), QString("Item 246 - [9]"));
    // The remembered position is not the order commands' to change.
    QCOMPARE(workspace.itemListPosition, 253);
  }

  void FindStepsThroughTheHits() {
    struct Case {
      QString text;
      std::deque<bool> answers;
      std::vector<int> shown;  // item numbers shown when "Continue Search?" was asked
      bool notFound;
    };
    // The search minds case, so "cookie" finds nothing. After a hit, yes goes on and ends in "not
    // found" once the hits run out, while no stops without that message. The three "Cookie" hits
    // come in name order: 22, 21, 20. An empty text does nothing at all.
    const std::vector<Case> cases = {
        {"cookie", {}, {}, true},
        {"Choco", {true}, {21}, true},
        {"Cookie", {true, true, true}, {22, 21, 20}, true},
        {"Cookie", {true, false}, {22, 21}, false},
        {"", {}, {}, false},
    };
    for (const Case& c : cases) {
      ItemEditorFixture fixture;
      Workspace& workspace = fixture.recorders.workspace;
      // Position 7 lies after all the hits, which stand at 0 to 2, so the search cannot be limited
      // to the rows below the item shown.
      workspace.itemListPosition = 7;
      auto editor = fixture.Open();
      fixture.recorders.questions.answers = c.answers;
      std::vector<int> shown;
      QStringList boxes;
      // Armed only where a message box is expected, and before the search starts.
      if (c.notFound) OnNextMessageBox(boxes);
      // Queued before the Find command, whose modal dialog would otherwise keep the test waiting.
      QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<SearchDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog != nullptr);
        dialog->Field()->setText(c.text);
        dialog->OkButton()->click();
      });
      fixture.recorders.questions.asked.clear();
      // Connected after opening, so that only changes made by the search are recorded. A combo box
      // reports -1 when nothing is selected, and that is skipped.
      QObject::connect(editor->ItemChoice(), &QComboBox::currentIndexChanged, [&](int position) {
        if (position >= 0)
          shown.push_back(workspace.items[static_cast<std::size_t>(position)].index);
      });
      fixture.menus.ItemViewMenu()->actions()[0]->trigger();
      QCOMPARE(shown, c.shown);
      // One question for each hit; a failed search asks nothing.
      QCOMPARE(fixture.recorders.questions.asked.size(), c.shown.size());
      for (const auto& question : fixture.recorders.questions.asked) {
        QCOMPARE(question.text, QString("Continue Search?"));
        QCOMPARE(question.title, QString("Search found"));
      }
      QCOMPARE(boxes, c.notFound ? QStringList{"Done: String not found"} : QStringList{});
      // The last hit stays shown; without one the item shown before.
      const int position = editor->ItemChoice()->currentIndex();
      const int last = c.shown.empty() ? workspace.items[7].index : c.shown.back();
      QCOMPARE(static_cast<int>(workspace.items[static_cast<std::size_t>(position)].index), last);
      QCOMPARE(Text(editor->Field("Name:")),
               QString::fromStdString(workspace.items[static_cast<std::size_t>(position)].name));
      QCOMPARE(workspace.itemListPosition, 7);
    }
  }

  void DumpToTextWritesTheReportToTheChosenFile() {
    ItemEditorFixture fixture;
    auto editor = fixture.Open();
    const QString report = QString::fromStdString(fixture.dir.File("items.txt"));
    // The recorder hands this path out in place of a real file dialog.
    fixture.recorders.fileDialogs.answers = {report};
    fixture.menus.ItemViewMenu()->actions()[6]->trigger();
    QCOMPARE(fixture.recorders.fileDialogs.calls.size(), std::size_t{1});
    QCOMPARE(fixture.recorders.fileDialogs.calls[0].kind, FileDialogKind::Text);
    QVERIFY(fixture.recorders.fileDialogs.calls[0].save);
    const std::string text = testing::ReadFileText(report.toStdString());
    // Four lines besides the items and twelve for each of the 254 items: 4 + 3048 = 3052.
    QCOMPARE(std::count(text.begin(), text.end(), '\n'), 4 + 254 * 12);
    // rfind with position 0 matches only at the very start of the text.
    QVERIFY(text.rfind("EarthBound item info dump generated by Tobrel\n", 0) == 0);
    // In name order the first block is the alphabetically first item.
    const std::string firstBlock = "Item #:        22\nName:          Bag of Cookies\n";
    QCOMPARE(text.substr(text.find("Item #:"), firstBlock.size()), firstBlock);
    QVERIFY(fixture.recorders.feedback.warnings.empty());

    // Cancelled: nothing is written.
    std::filesystem::remove(report.toStdString());
    // 20 is the dump command's number. The one queued answer has been used, so this dialog ends
    // without a file name.
    editor->RunCommand(20);
    QVERIFY(!std::filesystem::exists(report.toStdString()));
    QVERIFY(fixture.recorders.feedback.warnings.empty());

    // A file that cannot be made is named in a warning.
    const QString nowhere = QString::fromStdString(fixture.dir.File("missing/items.txt"));
    // The folder "missing" was never made, so the file cannot be opened for writing.
    fixture.recorders.fileDialogs.answers = {nowhere};
    editor->RunCommand(20);
    QCOMPARE(fixture.recorders.feedback.warnings.size(), std::size_t{1});
    QVERIFY(QString::fromStdString(fixture.recorders.feedback.warnings[0].text).contains(nowhere));
  }

  void Screenshot() {
    // On the demo image, whose items have names and values of every kind.
    testing::TempDir dir;
    GuiRecorders recorders;
    EditorMenus menus;
    // The editor gets its menus through the context, so this must be set before the editor is
    // created. Declared earlier than the editor, `menus` also outlives it.
    recorders.context.editorMenus = &menus;
    const std::string path = (dir.Path() / "demo.smc").string();
    // WriteDemoRom returns an error text, empty on success, so a failure shows its reason in the
    // test output.
    QCOMPARE(QString::fromStdString(WriteDemoRom(path, OutputGuard{}, DemoRomForm::Headered)), QString());
    QVERIFY(LoadRom(recorders.workspace, path, recorders.feedback));
    recorders.workspace.itemListPosition = 40;
    auto editor = std::make_unique<ItemEditor>(recorders.context, nullptr);
    editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
    // Lets events that are still pending run before the window is grabbed.
    QTest::qWait(20);
    QDir().mkpath(TOBREL_SCREENSHOT_DIR);
    QVERIFY(editor->grab().save(TOBREL_SCREENSHOT_DIR "/item_editor.png"));
  }
};

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// its meta-object code has to be compiled with it.
TOBREL_QTEST_MAIN(ItemEditorTest)
#include "item_editor_qtest.moc"
