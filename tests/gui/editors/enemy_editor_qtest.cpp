// The enemy editor on real widgets over a small fixture ROM: what it shows, what
// Apply writes to the file, the argument boxes, the list orders, Find, Dump To Text
// and Close ROM.

#include <QAction>
#include <QPainter>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QAbstractItemView>
#include <QTest>
#include <QToolBar>
#include <QTimer>

#include <algorithm>
#include <filesystem>

#include "core/demo/demo_rom.h"
#include "core/session/rom_session.h"
#include "gui/editors/editor_menus.h"
#include "gui/editors/enemy_editor.h"
#include "core/enemies/enemy_list_order.h"
#include "core/enemies/enemy_table.h"
#include "core/items/item_table.h"
#include "gui/widgets/sprite_list_delegate.h"
#include "support/qt_test_registry.h"
#include "support/editor_fixture.h"
#include "support/gui_recorders.h"
#include "support/message_boxes.h"
#include "support/rom_fixture.h"

using namespace tobrel;
using namespace tobrel::gui;
using tobrel::testing::GuiRecorders;

namespace {

using tobrel::testing::Choose;
using tobrel::testing::FileValue;
using tobrel::testing::OnNextMessageBox;
using tobrel::testing::OrderTexts;
using tobrel::testing::Text;

// File offset of an enemy's entry; the tests add a field's place within the entry to it, so HP of
// enemy 100 is EnemyOffset(100) + 33. The index is the ROM number, not a list position, and must
// not be negative, since the cast to unsigned would turn it into a huge offset.
std::uint32_t EnemyOffset(int index) {
  return kEnemyTableOffset + kEnemyEntrySize * static_cast<std::uint32_t>(index);
}

// Pads with zeros to three digits, so that 7 becomes "007" and sorting the names as text gives the
// same order as sorting the numbers.
QString EnemyEditorThreeDigits(int n) { return QString("%1").arg(n, 3, 10, QChar('0')); }

// Enemies are named so that the name order differs from the ROM order ("Mob 229" is
// enemy 0), with three names holding "Star" at the end of the name order; items are
// named so that item number n stands at position 253 - n.
testing::RomFixture EnemyEditorMakeRom() {
  testing::RomFixture rom;
  // The base image comes first, because the puts below overwrite parts of it.
  rom.EarthBound();
  for (int i = 0; i < kEnemyCount; ++i) {
    // Byte 0 of an entry is the 'The' flag, so the name starts at byte 1. Its 25 bytes hold up to
    // 24 characters and an ending 0. Enemy 229 becomes "Mob 000" and leads the name order.
    rom.PutGameString(EnemyOffset(i) + 1, ("Mob " + EnemyEditorThreeDigits(229 - i)).toStdString(), 25);
  }
  // In name order these three end the list as "Ness Star", "Star Dust", "Starman" (enemies 60, 40,
  // 12): N follows M, and a space sorts before "m". The Find test relies on that sequence.
  rom.PutGameString(EnemyOffset(12) + 1, "Starman", 25);
  rom.PutGameString(EnemyOffset(40) + 1, "Star Dust", 25);
  rom.PutGameString(EnemyOffset(60) + 1, "Ness Star", 25);
  for (int i = 0; i < kItemCount; ++i) {
    // Item 5 is named "Item 250" and so stands at position 253 - 5 = 248, the row the argument box
    // test picks.
    rom.PutGameString(kItemTableOffset + kItemEntrySize * static_cast<std::uint32_t>(i),
                      ("Item " + EnemyEditorThreeDigits(255 - i)).toStdString(), 25);
  }
  // Enemy 100: one value in every field.
  const std::uint32_t e = EnemyOffset(100);
  // The flag is 2 rather than 1, to show that a nonzero flag appears checked and is written back
  // as 1.
  rom.Put8(e + 0, 2).Put8(e + 27, 1).Put16(e + 28, 33).Put16(e + 30, 7).Put16(e + 33, 1234);
  // The experience value lies above 2147483647, the largest signed 32-bit number, so it shows
  // correctly only if it is handled as unsigned all the way.
  rom.Put16(e + 35, 56).Put32(e + 37, 3000000000u).Put16(e + 41, 120).Put16(e + 43, 9);
  rom.Put32(e + 45, 0x00C7A1B2).Put32(e + 49, 0xEF0000).Put8(e + 53, 4).Put8(e + 54, 21);
  rom.Put8(e + 55, 158).Put16(e + 56, 77).Put16(e + 58, 300).Put8(e + 60, 55).Put8(e + 61, 44);
  rom.Put8(e + 62, 31).Put8(e + 85, 33).Put8(e + 68, 3).Put8(e + 69, 2);
  // The five bytes from 63 on are the resistances, Fire to Hypnosis. The last one is 7, which has
  // no entry in its list.
  rom.Put8(e + 26, 2).Put8(e + 32, 12).PutBytes(e + 63, {0, 1, 2, 3, 7}).Put8(e + 84, 5);
  rom.Put8(e + 91, 1).Put8(e + 93, 45);
  // Four actions of different kinds: 62 takes an enemy argument, 140 an item, 14 is a PSI action,
  // and 400 is not in the action list. The test of shown fields checks one argument box for each
  // kind.
  rom.Put16(e + 70, 62).Put16(e + 72, 140).Put16(e + 74, 14).Put16(e + 76, 400);
  // These four bytes are the arguments of the actions above. An enemy argument is stored one
  // higher than the enemy's number, with 0 for none, so the 5 here means enemy 4, "Mob 225". An
  // item argument is the item number itself.
  rom.Put16(e + 78, 318).PutBytes(e + 80, {5, 0, 9, 77}).Put8(e + 87, 3).Put8(e + 88, 5);
  rom.Put8(e + 89, 6).Put8(e + 90, 1).Put8(e + 92, 8);
  return rom;
}

// Converts a ROM number into the place the enemy has in the list now. The answer goes stale as
// soon as the list is sorted again, so tests call it anew after a rename, an undo or a change of
// order. Returns -1 when no entry has that number.
int PositionOfEnemy(const Workspace& workspace, int index) {
  for (int p = 0; p < kEnemyCount; ++p) {
    if (workspace.enemies[static_cast<std::size_t>(p)].index == index) return p;
  }
  return -1;
}

// The fixture ROM above, loaded, with an enemy editor to open over it.
struct EnemyEditorFixture : testing::EditorFixture<EnemyEditor> {
  // The editor isn't opened here, so a test can first set enemyListPosition, which the editor
  // reads when it opens. A test that needs other bytes in the file passes its own ROM.
  explicit EnemyEditorFixture(const testing::RomFixture& rom = EnemyEditorMakeRom())
      : testing::EditorFixture<EnemyEditor>(rom) {}
};

}  // namespace

// Qt Test runs each private slot as a separate test, and each one builds its own ROM file and
// workspace, so no edit carries over. The usual path is to set the remembered position, open the
// editor, change fields, press Apply, and then compare both the file's bytes and what the fields
// show afterwards. ROM numbers and list positions differ in the default name order, so the tests
// convert between them with PositionOfEnemy.
class EnemyEditorTest : public QObject {
  Q_OBJECT

 private slots:
  void OpensOnTheRememberedListPosition() {
    EnemyEditorFixture fixture;
    Workspace& workspace = fixture.recorders.workspace;
    {
      // The inner block destroys this first editor before the second opens, so the position can
      // only reach the second one through the workspace.
      auto editor = fixture.Open();
      QCOMPARE(editor->windowTitle(), QString("Enemy Editing"));
      QCOMPARE(editor->Client()->width(), 620);
      QCOMPARE(editor->EnemyChoice()->count(), 230);
      QCOMPARE(editor->EnemyChoice()->currentIndex(), 0);
      // A row shows the name and then the ROM number in brackets. Enemy 229 comes first because
      // 229 - 229 gives "Mob 000".
      QCOMPARE(editor->EnemyChoice()->itemText(0), QString("Mob 000 - [229]"));
      QCOMPARE(Text(editor->Field("Name:")), QString("Mob 000"));
      Choose(editor->EnemyChoice(), 17);
      // A choice made in the list is remembered at once. Apply, Find and the order commands move
      // the shown enemy without touching this value, as later tests check.
      QCOMPARE(workspace.enemyListPosition, 17);
      QCOMPARE(Text(editor->Field("Name:")), QString::fromStdString(workspace.enemies[17].name));
      editor->close();
    }
    auto again = fixture.Open();
    QCOMPARE(again->EnemyChoice()->currentIndex(), 17);
    QCOMPARE(Text(again->Field("Name:")), QString::fromStdString(workspace.enemies[17].name));
  }

  void ShowsEveryFieldOfTheEnemy() {
    EnemyEditorFixture fixture;
    const int position = PositionOfEnemy(fixture.recorders.workspace, 100);
    // This must be set before Open, which shows the enemy at the remembered position.
    fixture.recorders.workspace.enemyListPosition = position;
    auto editor = fixture.Open();
    // Each label is paired with the text its field shows. A box whose stored value has no entry
    // reads as empty text here, as with Action 4 (stored 400) and Hypnosis (stored 7); the number
    // itself appears in the placeholder.
    const std::vector<std::pair<QString, QString>> expected = {
        {"HP:", "1234"},           {"PP:", "56"},           {"Exp:", "3000000000"},
        {"Money:", "120"},         {"Speed:", "55"},        {"Offense:", "77"},
        {"Defense:", "300"},       {"Status:", "6"},        {"Level:", "21"},
        {"Guts:", "44"},           {"IQ:", "33"},           {"Luck:", "31"},
        {"Item:", "Item 250 - [5]"},
        {"Item freq.:", "8/128"},  {"Miss rate:", "3"},     {"Type:", "Insect"},
        {"Action 1:", "Call for help"}, {"Action 2:", "Hand-Aid"}, {"Action 3:", "PSI Fire 1"},
        {"Action 4:", ""},         {"Argument 1:", "Mob 225 - [4]"}, {"Argument 2:", ""},
        {"Argument 3:", ""},       {"Argument 4:", ""},     {"Order:", "In order"},
        {"Final action:", "You can't use the "}, {"Start text:", "$C7A1B2"},
        {"Death text:", "$EF0000"}, {"Max call:", "8"},     {"Movement:", "9"},
        {"Battle sprite:", "33"},  {"Palette:", "4"},       {"Death Sound:", "Boss"},
        {"Music:", "Are you sure?  Yep"}, {"Outside pic:", "Hi"},
        {"Final arg.:", ""},       {"Gender:", "Female"},   {"Run flag:", "12"},
        {"Fire:", "100%"},         {"Freeze:", "70%"},      {"Flash:", "40%"},
        {"Paralysis:", "0%"},      {"Hypnosis:", ""},       {"Row:", "1"},
        {"Mirror success:", "45"}};
    // Names the label when no field carries it, since the null pointer alone would not tell which
    // row of the table failed.
    for (const auto& [label, text] : expected) {
      QWidget* field = editor->Field(label);
      QVERIFY2(field != nullptr, qPrintable(label));
      QCOMPARE(Text(field), text);
    }
    QVERIFY(qobject_cast<QCheckBox*>(editor->Field("'The' flag"))->isChecked());
    QCOMPARE(qobject_cast<QComboBox*>(editor->Field("Hypnosis:"))->placeholderText(), QString("Unknown (7)"));
    QCOMPARE(editor->OutsidePictureBox()->currentIndex(), 7);
    // Argument boxes by the slot's action: an enemy list, an item list with no
    // selection for a stored 0, an empty box for a PSI action and for action 400.
    QCOMPARE(editor->ArgumentBox(0)->count(), 231);  // "(none)" and the enemies
    // The item list has 254 rows and no "(none)" row, unlike the enemy list, so a stored 0 leaves
    // it without a selection.
    QCOMPARE(editor->ArgumentBox(1)->count(), 254);
    QCOMPARE(editor->ArgumentBox(1)->currentIndex(), -1);
    QCOMPARE(editor->ArgumentBox(2)->count(), 0);
    QCOMPARE(editor->ArgumentBox(3)->count(), 0);
    QCOMPARE(editor->ActionBox(3)->currentIndex(), -1);
  }

  void StoredValuesWithoutAnEntryShowAsUnknownAndStay() {
    // The offset counts from the start of the enemy's entry and the width is in bytes. The stored
    // number is both written to the ROM and expected back after Apply.
    struct Case {
      QString label;
      std::uint32_t offset;
      int width;
      std::uint32_t stored;
    };
    // Several values sit near the end of the valid range: item 254 follows the last item, 253, and
    // final action 319 follows the valid 318. Action 2 is the exception, a listed value that makes
    // Argument 2 an enemy list. The argument 240 is then beyond the highest valid one, 230, which
    // stands for enemy 229.
    const std::vector<Case> cases = {
        {"Item freq.:", 87, 1, 9},     {"Type:", 27, 1, 5},          {"Death Sound:", 90, 1, 2},
        {"Music:", 55, 1, 200},        {"Action 1:", 70, 2, 400},    {"Action 2:", 72, 2, 62},
        {"Argument 2:", 81, 1, 240},   {"Final action:", 78, 2, 319}, {"Order:", 69, 1, 4},
        {"Outside pic:", 30, 2, 500},  {"Item:", 88, 1, 254},         {"Gender:", 26, 1, 0},
        {"Fire:", 63, 1, 4},           {"Hypnosis:", 67, 1, 9},
    };
    testing::RomFixture rom = EnemyEditorMakeRom();
    const std::uint32_t e = EnemyOffset(101);
    for (const Case& c : cases) {
      // Only widths 1 and 2 are written; a case with another width would leave the ROM as it was.
      if (c.width == 1) rom.Put8(e + c.offset, static_cast<std::uint8_t>(c.stored));
      if (c.width == 2) rom.Put16(e + c.offset, static_cast<std::uint16_t>(c.stored));
    }
    EnemyEditorFixture fixture(rom);
    Workspace& workspace = fixture.recorders.workspace;
    workspace.enemyListPosition = PositionOfEnemy(workspace, 101);
    auto editor = fixture.Open();
    // Runs once before Apply and once after, with the moment named in the failure text. A failing
    // QVERIFY2 returns from this lambda only, so the test goes on, but the failure is still
    // recorded.
    auto check = [&](const QString& when) {
      for (const Case& c : cases) {
        auto* box = qobject_cast<QComboBox*>(editor->Field(c.label));
        const QString what = when + " " + c.label;
        if (c.label == "Action 2:") {  // call for help: listed, and its argument is not
          QVERIFY2(box->currentIndex() == 62 && box->placeholderText().isEmpty(), qPrintable(what));
          continue;
        }
        const QString unknown = QString("Unknown (%1)").arg(c.stored);
        QVERIFY2(box->currentIndex() == -1, qPrintable(what));
        // The placeholder carries the raw stored byte, so argument 240 reads "Unknown (240)", not
        // the enemy number 239.
        QVERIFY2(box->placeholderText() == unknown, qPrintable(what + ": " + box->placeholderText()));
        // The unknown value must not be added as a row, because the user could then pick it for
        // other enemies.
        QVERIFY2(box->findText(unknown) == -1, qPrintable(what));
      }
    };
    check("shown");
    // An unknown argument doesn't empty its box: the action is still 62, so "(none)" and the 230
    // enemies stay on offer.
    QCOMPARE(editor->ArgumentBox(1)->count(), 231);
    // No field was touched, and none of the unknown boxes has a selection. Apply must therefore
    // write back the stored numbers rather than anything derived from index -1.
    editor->ApplyButton()->click();
    const std::vector<std::uint8_t> bytes = fixture.Bytes();
    for (const Case& c : cases) {
      QVERIFY2(FileValue(bytes, e + c.offset, c.width) == c.stored, qPrintable(c.label));
    }
    check("applied");
    // The next enemy's listed values show no trace of them.
    Choose(editor->EnemyChoice(), PositionOfEnemy(workspace, 100));
    // The placeholder belongs to the enemy shown before and has to be cleared, or it would
    // reappear whenever the box has no selection.
    QCOMPARE(qobject_cast<QComboBox*>(editor->Field("Type:"))->placeholderText(), QString());
    QCOMPARE(Text(editor->Field("Type:")), QString("Insect"));
    QCOMPARE(editor->ArgumentBox(1)->currentIndex(), -1);  // an item argument of 0, as before
    // The picture box says it in words where its picture would be.
    editor->Tab()->setCurrentIndex(2);
    Choose(editor->EnemyChoice(), PositionOfEnemy(workspace, 101));
    // Saving an image doesn't create missing directories, so the folder has to exist first.
    QDir().mkpath(TOBREL_SCREENSHOT_DIR);
    QVERIFY(editor->grab().save(TOBREL_SCREENSHOT_DIR "/14_unknown_values.png"));
  }

  void TheNameFieldShowsALongNameFromItsStart() {
    testing::RomFixture rom = EnemyEditorMakeRom();
    // The longest name the entry can hold, 24 characters, in a wide letter, so that it can't fit
    // the field.
    rom.PutGameString(EnemyOffset(100) + 1, std::string(24, 'W'), 25);
    EnemyEditorFixture fixture(rom);
    Workspace& workspace = fixture.recorders.workspace;
    workspace.enemyListPosition = PositionOfEnemy(workspace, 100);
    auto editor = fixture.Open();
    // The field's width below is only meaningful once the window has been shown and laid out.
    QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
    auto* name = qobject_cast<QLineEdit*>(editor->Field("Name:"));
    // A precondition of the test: with a name that fits, the cursor's place would not matter to
    // what is visible.
    QVERIFY(name->fontMetrics().horizontalAdvance(name->text()) > name->width());
    QCOMPARE(name->cursorPosition(), 0);
    QDir().mkpath(TOBREL_SCREENSHOT_DIR);
    QVERIFY(editor->grab().save(TOBREL_SCREENSHOT_DIR "/16_name_from_start.png"));
    // Moves the cursor away from the start, so the check after Apply passes only if showing the
    // name again puts it back.
    name->setCursorPosition(10);
    editor->ApplyButton()->click();
    QCOMPARE(name->cursorPosition(), 0);
    // QLineEdit::setText leaves the cursor at the end of the text, so a change of enemy also needs
    // the explicit return to 0.
    Choose(editor->EnemyChoice(), 3);
    QCOMPARE(name->cursorPosition(), 0);
  }

  void TabsShowTheirPageAndTheirWindowControls() {
    EnemyEditorFixture fixture;
    auto editor = fixture.Open();
    QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
    // Visits all four pages and returns to two of them, so that a control left visible from an
    // earlier page would be noticed. Tab 1 holds the actions and tab 2 the pictures.
    for (int tab : {1, 2, 0, 3, 2, 1}) {
      editor->Tab()->setCurrentIndex(tab);
      for (int page = 0; page < 4; ++page) QCOMPARE(editor->Page(page)->isVisible(), page == tab);
      for (int slot = 0; slot < 4; ++slot) QCOMPARE(editor->ActionBox(slot)->isVisible(), tab == 1);
      QCOMPARE(editor->OutsidePictureBox()->isVisible(), tab == 2);
      // The enemy list and Apply lie outside the pages and stay visible on each tab.
      QVERIFY(editor->EnemyChoice()->isVisible());
      QVERIFY(editor->ApplyButton()->isVisible());
    }
    QCOMPARE(editor->ApplyButton()->geometry(), QRect(465, 385, 100, 30));
    QCOMPARE(editor->EnemyChoice()->geometry().topLeft(), QPoint(104, 89));
  }

  void OpenedListsStayWithinTheirBoxHeights() {
    EnemyEditorFixture fixture;
    Workspace& workspace = fixture.recorders.workspace;
    workspace.enemyListPosition = PositionOfEnemy(workspace, 100);  // enemy and item arguments
    auto editor = fixture.Open();
    QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
    struct Case {
      int tab;
      QComboBox* box;
      int height;  // closed box and opened list together
    };
    // The long lists (enemies, items, actions, music) show more rows than that.
    const std::vector<Case> cases = {
        {0, qobject_cast<QComboBox*>(editor->Field("Item freq.:")), 150},
        {0, qobject_cast<QComboBox*>(editor->Field("Type:")), 90},
        {1, qobject_cast<QComboBox*>(editor->Field("Order:")), 150},
        {2, qobject_cast<QComboBox*>(editor->Field("Death Sound:")), 90},
        {2, editor->OutsidePictureBox(), 350},
    };
    for (const Case& c : cases) {
      // A box on a hidden page can't open its list properly, so its tab is brought up first.
      editor->Tab()->setCurrentIndex(c.tab);
      c.box->showPopup();
      // The list is shown in a top-level window of its own, whose geometry is in screen
      // coordinates. That is why the box's top is mapped to global coordinates below before the
      // two are compared.
      QWidget* popup = c.box->view()->window();
      QVERIFY(QTest::qWaitForWindowExposed(popup));
      const int top = c.box->mapToGlobal(QPoint(0, 0)).y();
      const QRect list = popup->geometry();
      // QRect::bottom() is the last row inside the rectangle, hence the + 1. With a box top at 100
      // and a limit of 150, the last row of the list may lie at 249. The list must also not start
      // above the box.
      QVERIFY2(list.top() >= top && list.bottom() + 1 - top <= c.height,
               qPrintable(QString("%1: %2 high").arg(c.box->currentText()).arg(list.bottom() + 1 - top)));
      if (c.box == editor->OutsidePictureBox()) {
        // The picture list has to show at least two full rows within its limit.
        QVERIFY(c.box->view()->viewport()->height() >= 2 * SpriteListDelegate::kItemHeight);
      }
      c.box->hidePopup();
    }
  }

  void ApplyWritesWhatTheFieldsSayAndShowsWhatTheFileHolds() {
    // A row says what is typed, the offset within the entry and width in bytes where it lands, the
    // number expected there, and the text the field shows once Apply has read the file back.
    struct Case {
      QString label;
      QString typed;
      std::uint32_t offset;
      int width;
      std::uint32_t stored;
      QString shown;
    };
    // Numbers too large for the field are held at its maximum (300 in one byte gives 255), while
    // negative ones wrap (-3 in two bytes gives 65536 - 3 = 65533). Leading spaces and trailing
    // letters are ignored, and text without a number gives 0. In the text address fields "$" marks
    // hexadecimal, so "$1f" and "31" both store 31 and show as "$1F".
    const std::vector<Case> cases = {
        {"HP:", "70000", 33, 2, 65535, "65535"},
        {"HP:", "-1", 33, 2, 0xFFFF, "65535"},
        {"PP:", "  42abc", 35, 2, 42, "42"},
        {"Exp:", "3000000000", 37, 4, 3000000000u, "3000000000"},
        {"Exp:", "-1", 37, 4, 0xFFFFFFFF, "4294967295"},
        {"Money:", "abc", 41, 2, 0, "0"},
        {"Speed:", "300", 60, 1, 255, "255"},
        {"Offense:", " 12xyz", 56, 2, 12, "12"},
        {"Defense:", "-3", 58, 2, 65533, "65533"},
        {"Defense:", "300", 58, 2, 300, "300"},
        {"Luck:", "7", 62, 1, 7, "7"},
        {"IQ:", "9", 85, 1, 9, "9"},
        {"Run flag:", "300", 32, 1, 255, "255"},
        {"Row:", "2", 91, 1, 2, "2"},
        {"Mirror success:", "50", 93, 1, 50, "50"},
        {"Guts:", "", 61, 1, 0, "0"},
        {"Miss rate:", "99999999999999999999999999999", 68, 1, 255, "255"},
        {"Max call:", "7", 92, 1, 7, "7"},
        {"Movement:", "256", 43, 2, 256, "256"},
        {"Battle sprite:", "70000", 28, 2, 65535, "65535"},
        {"Start text:", "$1f", 45, 4, 31, "$1F"},
        {"Start text:", "31", 45, 4, 31, "$1F"},
        {"Start text:", "$", 45, 4, 0, "$0"},
        {"Death text:", "$ZZ", 49, 4, 0, "$0"},
        {"Death text:", "$FFFFFFFFF", 49, 4, 0xFFFFFFFF, "$FFFFFFFF"},
    };
    for (const Case& c : cases) {
      // A fresh ROM and editor for each case, so a value applied earlier can't make a later case
      // pass.
      EnemyEditorFixture fixture;
      auto editor = fixture.Open();
      auto* field = qobject_cast<QLineEdit*>(editor->Field(c.label));
      field->setText(c.typed);
      QTest::mouseClick(editor->ApplyButton(), Qt::LeftButton);
      const std::vector<std::uint8_t> bytes = fixture.Bytes();
      // The editor opened at position 0 and the names are unchanged, so the first list entry is
      // still the enemy that was edited.
      const int index = fixture.recorders.workspace.enemies[0].index;
      QVERIFY2(FileValue(bytes, EnemyOffset(index) + c.offset, c.width) == c.stored,
               qPrintable(c.label + " " + c.typed));
      // The field must show the number as stored, not as typed: "70000" turns into "65535".
      QCOMPARE(field->text(), c.shown);
    }
  }

  void ApplyWritesNameCutTo24AndTheFlagAsOne() {
    EnemyEditorFixture fixture;
    Workspace& workspace = fixture.recorders.workspace;
    // Kept from before the rename, to compare at the end with the position the workspace still
    // remembers.
    const int opened = PositionOfEnemy(workspace, 100);
    workspace.enemyListPosition = opened;
    auto editor = fixture.Open();
    auto* name = qobject_cast<QLineEdit*>(editor->Field("Name:"));
    // Thirty characters, of which the first 24 fit; the name therefore ends at "x".
    name->setText("Abcdefghijklmnopqrstuvwxyz1234");
    editor->ApplyButton()->click();

    const std::vector<std::uint8_t> bytes = fixture.Bytes();
    const std::uint32_t e = EnemyOffset(100);
    QCOMPARE(bytes[e + 0], std::uint8_t{1});  // stored 2, shown checked, written 1
    const std::string expected = "Abcdefghijklmnopqrstuvwx";
    for (std::size_t i = 0; i < 25; ++i) {
      // A character is stored as its code plus 48, so "A" (65) becomes 113. The 25th byte is the 0
      // that ends the name.
      const std::uint8_t want = i < expected.size() ? static_cast<std::uint8_t>(expected[i] + 48) : 0;
      QCOMPARE(bytes[e + 1 + i], want);
    }
    // Re-sorted by name: the renamed enemy moved and is still the one shown.
    const int moved = PositionOfEnemy(workspace, 100);
    QCOMPARE(editor->EnemyChoice()->currentIndex(), moved);
    QCOMPARE(name->text(), QString::fromStdString(expected));
    // "Abc..." sorts before "Mob 000", so the enemy goes from position 129 to the top of the list.
    QCOMPARE(moved, 0);
    // The fields nobody touched were written back as they stood.
    QCOMPARE(FileValue(bytes, e + 33, 2), 1234u);
    // Action 1 and its argument were only shown, not edited. The argument's list row is 5 for
    // enemy 4, and Apply turns it back into the same byte 5.
    QCOMPARE(FileValue(bytes, e + 70, 2), 62u);
    QCOMPARE(bytes[e + 80], std::uint8_t{5});
    QCOMPARE(FileValue(bytes, e + 76, 2), 400u);  // no place in the list: kept
    QCOMPARE(bytes[e + 88], std::uint8_t{5});
    QCOMPARE(bytes[e + 55], std::uint8_t{158});
    // Apply leaves the remembered position alone.
    QCOMPARE(workspace.enemyListPosition, opened);
  }

  void EveryNameByteSurvivesTheNameField() {
    // Names made of every game character 1..255, 24 to a name, applied untouched.
    // Character 208 is stored as 0, which ends a name, so it cannot stand inside one.
    std::string all;
    for (int c = 1; c <= 255; ++c) {
      // With 48 added, 208 gives 256, which is 0 in a byte.
      if (c != 208) all.push_back(static_cast<char>(c));
    }
    testing::RomFixture rom = EnemyEditorMakeRom();
    std::vector<std::string> names;
    // The 254 characters make eleven names, ten of 24 and a last one of 14; substr stops at the
    // end of the text by itself.
    for (std::size_t first = 0; first < all.size(); first += 24) {
      names.push_back(all.substr(first, 24));
      // The name just added belongs to the enemy at index size - 1, so names[i] is the name of
      // enemy i.
      rom.PutGameString(EnemyOffset(static_cast<int>(names.size()) - 1) + 1, names.back(), 25);
    }
    testing::TempDir dir;
    const std::string path = rom.WriteTo(dir.Path() / "names.smc");
    GuiRecorders recorders;
    QVERIFY(LoadRom(recorders.workspace, path, recorders.feedback));
    // The loops below treat position i as enemy i, which holds only in the original order. Both
    // the setting and the list are changed, because loading has already sorted the list by name.
    recorders.workspace.enemyListOrder = ListOrder::Original;
    ApplyListOrder(recorders.workspace.enemies, ListOrder::Original);
    // Read before the first Apply, as the reference for the bytes compared afterwards.
    const std::vector<std::uint8_t> before = testing::ReadFileBytes(path);
    EnemyEditor editor(recorders.context, nullptr);
    for (std::size_t i = 0; i < names.size(); ++i) {
      Choose(editor.EnemyChoice(), static_cast<int>(i));
      // The name is written although nothing was typed, so every character makes the trip into the
      // text field and back to a byte.
      editor.ApplyButton()->click();
    }
    const std::vector<std::uint8_t> after = testing::ReadFileBytes(path);
    for (std::size_t i = 0; i < names.size(); ++i) {
      const std::uint32_t name = EnemyOffset(static_cast<int>(i)) + 1;
      // Covers the ending 0 and the padding as well as the characters, 25 bytes for each name.
      for (std::uint32_t b = 0; b < 25; ++b) {
        QVERIFY2(after[name + b] == before[name + b], qPrintable(QString("enemy %1 byte %2").arg(i).arg(b)));
      }
      // The names held in memory must agree with the file too, including the characters above 127.
      QCOMPARE(recorders.workspace.enemies[i].name, names[i]);
    }
  }

  void ActionChangeRefillsItsArgumentBox() {
    EnemyEditorFixture fixture;
    Workspace& workspace = fixture.recorders.workspace;
    auto editor = fixture.Open();
    const int index = workspace.enemies[0].index;
    const std::uint32_t e = EnemyOffset(index);
    editor->Tab()->setCurrentIndex(1);

    // "Call for help" in slot 1: the enemy list, "(none)" selected for a stored 0.
    Choose(editor->ActionBox(1), 62);
    // One "(none)" row and 230 enemies.
    QCOMPARE(editor->ArgumentBox(1)->count(), 231);
    QCOMPARE(editor->ArgumentBox(1)->currentIndex(), 0);
    QCOMPARE(editor->ArgumentBox(1)->currentText(), QString("(none)"));
    // The + 1 skips the "(none)" row. Enemy 9 is then stored as 9 + 1 = 10, which is the byte
    // checked below.
    Choose(editor->ArgumentBox(1), PositionOfEnemy(workspace, 9) + 1);
    // An item action in slot 2: the item list with its first item selected.
    Choose(editor->ActionBox(2), 140);
    QCOMPARE(editor->ArgumentBox(2)->count(), 254);
    // Choosing an item action selects the first row, whereas a stored 0 shown from the file
    // selects none.
    QCOMPARE(editor->ArgumentBox(2)->currentIndex(), 0);
    QCOMPARE(editor->ArgumentBox(2)->itemText(248), QString("Item 250 - [5]"));
    Choose(editor->ArgumentBox(2), 248);
    // A PSI action in slot 3 empties its box and writes 0; slot 0 keeps "No effect".
    Choose(editor->ActionBox(3), 14);
    QCOMPARE(editor->ArgumentBox(3)->count(), 0);

    editor->ApplyButton()->click();
    const std::vector<std::uint8_t> bytes = fixture.Bytes();
    // Apply sorts the list again, so the enemy shown is looked up anew to make sure the bytes
    // checked below are its own.
    const int shownIndex = workspace.enemies[static_cast<std::size_t>(editor->EnemyChoice()->currentIndex())].index;
    QCOMPARE(shownIndex, index);
    QCOMPARE(FileValue(bytes, e + 72, 2), 62u);
    QCOMPARE(bytes[e + 81], std::uint8_t{10});
    QCOMPARE(FileValue(bytes, e + 74, 2), 140u);
    // The item number goes in unchanged: row 248 is item 5, stored as 5, without the extra 1 an
    // enemy argument gets.
    QCOMPARE(bytes[e + 82], std::uint8_t{5});
    QCOMPARE(FileValue(bytes, e + 76, 2), 14u);
    // A PSI action also has an empty argument box, but unlike an action without an argument it
    // sets the byte to 0.
    QCOMPARE(bytes[e + 83], std::uint8_t{0});
    // Shown again from the file.
    QCOMPARE(editor->ArgumentBox(1)->currentText(), QString("Mob 220 - [9]"));
    QCOMPARE(editor->ArgumentBox(2)->currentIndex(), 248);
  }

  void ArgNoneLeavesTheArgumentByteAsItWas() {
    EnemyEditorFixture fixture;
    Workspace& workspace = fixture.recorders.workspace;
    workspace.enemyListPosition = PositionOfEnemy(workspace, 100);
    auto editor = fixture.Open();
    // Enemy 100 has argument byte 5 in this slot, so a byte cleared by mistake would show up
    // below.
    Choose(editor->ActionBox(0), 4);  // "Attack": no argument
    QCOMPARE(editor->ArgumentBox(0)->count(), 0);
    editor->ApplyButton()->click();
    const std::vector<std::uint8_t> bytes = fixture.Bytes();
    QCOMPARE(FileValue(bytes, EnemyOffset(100) + 70, 2), 4u);
    QCOMPARE(bytes[EnemyOffset(100) + 80], std::uint8_t{5});
  }

  void OrderCommandsKeepTheEnemyShownAndRewriteTheViewMenu() {
    EnemyEditorFixture fixture;
    Workspace& workspace = fixture.recorders.workspace;
    workspace.enemyListPosition = PositionOfEnemy(workspace, 100);
    auto editor = fixture.Open();
    QMenu* view = fixture.menus.EnemyViewMenu();
    struct Case {
      int command;
      int position;
      QStringList texts;
    };
    const std::vector<Case> cases = {
        {18,
         100,
         {"18 List by &Original Order *", "16 List by Enemy &Name", "17 List by &Game Order"}},
        {17,
         130,
         {"18 List by &Original Order", "16 List by Enemy &Name", "17 List by &Game Order *"}},
        {16,
         129,
         {"18 List by &Original Order", "16 List by Enemy &Name *", "17 List by &Game Order"}},
    };
    for (const Case& c : cases) {
      // Emptied for each command, so that the comparison below sees exactly one sound per order
      // change.
      fixture.recorders.sounds.played.clear();
      // The three order entries sit at places 2, 3 and 4 of the View menu, in the sequence 18, 16,
      // 17.
      view->actions()[c.command == 18 ? 2 : c.command == 16 ? 3 : 4]->trigger();
      QCOMPARE(fixture.recorders.sounds.played, std::vector<Sound>{Sound::ListOrderChanged});
      // The ListOrder values are the command numbers themselves, which is why the cast can be
      // compared directly.
      QCOMPARE(static_cast<int>(workspace.enemyListOrder), c.command);
      // The position follows the enemy, not the other way round: enemy 100 is at 100 in the
      // original order, and at 129 by name because "Mob 000" to "Mob 128" come before it.
      QCOMPARE(editor->EnemyChoice()->currentIndex(), c.position);
      QCOMPARE(editor->EnemyChoice()->currentText(), QString("Mob 129 - [100]"));
      QCOMPARE(Text(editor->Field("HP:")), QString("1234"));
      // The star marks the order in force and has to move from entry to entry with each command.
      QCOMPARE(OrderTexts(view), c.texts);
    }
    // The toolbar's buttons run the same commands.
    editor->Toolbar()->actions()[3]->trigger();
    QCOMPARE(static_cast<int>(workspace.enemyListOrder), 18);
    QCOMPARE(editor->EnemyChoice()->currentIndex(), 100);
    // The remembered position is not the editor's to change here.
    QCOMPARE(workspace.enemyListPosition, 129);
  }

  void FindStepsThroughTheHits() {
    struct Case {
      QString text;
      std::deque<bool> answers;
      std::vector<int> asked;  // enemy indexes shown when "Find Next?" was asked
      bool notFound;
      int shownAtEnd;          // enemy index, or -1 for the one shown before
    };
    // The search is case-sensitive, so "star" finds nothing. "Star" hits enemies 60, 40 and 12 in
    // list order; answering yes after the last hit leads to the not-found box, with that hit still
    // shown. Answering no stops there without a box, and an empty text ends the search before it
    // starts.
    const std::vector<Case> cases = {
        {"star", {}, {}, true, -1},
        {"Dust", {true}, {40}, true, 40},
        {"Star", {true, true, true}, {60, 40, 12}, true, 12},
        {"Star", {true, false}, {60, 40}, false, 40},
        {"", {}, {}, false, -1},
    };
    for (const Case& c : cases) {
      EnemyEditorFixture fixture;
      auto editor = fixture.Open();
      Workspace& workspace = fixture.recorders.workspace;
      fixture.recorders.questions.answers = c.answers;
      std::vector<int> asked;
      QStringList boxes;
      // Set up before the search and only when a box is expected, because a message box blocks
      // until it is closed.
      if (c.notFound) OnNextMessageBox(boxes);
      // RunCommand blocks while the search dialog is open. The timer is started before it and
      // fires inside the dialog's own event loop, where it fills in the text and presses OK.
      QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<SearchDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog != nullptr);
        dialog->Field()->setText(c.text);
        dialog->OkButton()->click();
      });
      // Records each enemy the search brings up. Position -1 means that no row is selected, so it
      // names no enemy and is skipped.
      QObject::connect(editor->EnemyChoice(), &QComboBox::currentIndexChanged, [&](int position) {
        if (position >= 0) asked.push_back(workspace.enemies[static_cast<std::size_t>(position)].index);
      });
      editor->RunCommand(12);
      QCOMPARE(asked, c.asked);
      // One question for each hit; the not-found box doesn't go through this recorder.
      QCOMPARE(fixture.recorders.questions.asked.size(), c.asked.size());
      for (const auto& question : fixture.recorders.questions.asked) {
        QCOMPARE(question.text, QString("Find Next?"));
        QCOMPARE(question.title, QString("Search found"));
      }
      QCOMPARE(boxes, c.notFound ? QStringList{"Done: String not found"} : QStringList{});
      const int shown = workspace.enemies[static_cast<std::size_t>(editor->EnemyChoice()->currentIndex())].index;
      // 229 is the enemy at position 0 in name order, the one shown when the editor opened.
      QCOMPARE(shown, c.shownAtEnd < 0 ? 229 : c.shownAtEnd);
      QCOMPARE(workspace.enemyListPosition, 0);
    }
  }

  void FindCancelledChangesNothing() {
    EnemyEditorFixture fixture;
    // An earlier search text, set to prove two things: the dialog doesn't offer it, and Cancel
    // doesn't replace it with what was typed.
    fixture.recorders.workspace.searchText = "Star";
    auto editor = fixture.Open();
    // Started before the command for the same reason as in the search test: the dialog blocks
    // until it is answered.
    QTimer::singleShot(0, [] {
      auto* dialog = qobject_cast<SearchDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog != nullptr);
      QVERIFY(dialog->Field()->text().isEmpty());
      dialog->Field()->setText("Dust");
      dialog->CancelButton()->click();
    });
    editor->RunCommand(12);
    QVERIFY(fixture.recorders.questions.asked.empty());
    QCOMPARE(fixture.recorders.workspace.searchText, std::string("Star"));
    QCOMPARE(editor->EnemyChoice()->currentIndex(), 0);
  }

  void DumpToTextWritesTheReportToTheChosenFile() {
    EnemyEditorFixture fixture;
    auto editor = fixture.Open();
    const QString report = QString::fromStdString(fixture.dir.File("enemies.txt"));
    fixture.recorders.fileDialogs.answers = {report};
    fixture.menus.EnemyViewMenu()->actions()[6]->trigger();
    QCOMPARE(fixture.recorders.fileDialogs.calls.size(), std::size_t{1});
    QCOMPARE(fixture.recorders.fileDialogs.calls[0].kind, FileDialogKind::Text);
    QVERIFY(fixture.recorders.fileDialogs.calls[0].save);
    const std::string text = testing::ReadFileText(report.toStdString());
    // Four lines besides the enemies and 50 for each of the 230, or 11504 line ends.
    QCOMPARE(std::count(text.begin(), text.end(), '\n'), 4 + 230 * 50);
    // rfind with position 0 can match only at the very start, so this tests how the report begins.
    QVERIFY(text.rfind("EarthBound enemy info dump generated by Tobrel\n", 0) == 0);
    // In name order the first block is the alphabetically first enemy.
    QVERIFY(text.find("Enemy #:   229\nName:      Mob 000\n") != std::string::npos);

    // Cancelled: nothing is written.
    std::filesystem::remove(report.toStdString());
    // The report was deleted just before, so a file found now could only come from this second
    // command.
    editor->RunCommand(20);
    QVERIFY(!std::filesystem::exists(report.toStdString()));
    QVERIFY(fixture.recorders.feedback.warnings.empty());
  }

  void CloseRomEndsTheModalEditor() {
    EnemyEditorFixture fixture;
    Workspace& workspace = fixture.recorders.workspace;
    workspace.enemyListPosition = 5;
    // The timer fires inside the modal loop of RunEnemyEditor below. Closing the ROM has to end
    // that loop, or the call would never return and the checks after it would not run.
    QTimer::singleShot(0, [&] {
      auto* editor = qobject_cast<EnemyEditor*>(QApplication::activeModalWidget());
      QVERIFY(editor != nullptr);
      QVERIFY(editor->MenuBar()->actions().size() == 4);
      // Close ROM is the last entry of the File menu.
      fixture.menus.EditorFileMenu()->actions().last()->trigger();
    });
    RunEnemyEditor(fixture.recorders.context, nullptr);
    QCOMPARE(fixture.recorders.sounds.played, std::vector<Sound>{Sound::RomClosed});
    QVERIFY(!workspace.rom.loaded);
    QCOMPARE(workspace.rom.kind, RomKind::NoRom);
    QCOMPARE(fixture.recorders.statusRefreshes, 1);
    // Closing the ROM unloads it but leaves the remembered list position as it was.
    QCOMPARE(workspace.enemyListPosition, 5);
  }

  void CtrlZAfterApplyShowsAndHoldsTheOldValue() {
    EnemyEditorFixture fixture;
    Workspace& workspace = fixture.recorders.workspace;
    workspace.enemyListPosition = PositionOfEnemy(workspace, 100);
    auto editor = fixture.Open();
    editor->activateWindow();
    // Key presses and shortcuts depend on keyboard focus, which a widget gets only in the active
    // window.
    QVERIFY(QTest::qWaitForWindowActive(editor.get()));
    auto* hp = qobject_cast<QLineEdit*>(editor->Field("HP:"));
    const std::uint32_t hpOffset = EnemyOffset(100) + 33;

    // Typing and then Ctrl+Z in the field takes back the typing only.
    hp->setFocus();
    QTest::keyClicks(hp, "9");
    QCOMPARE(hp->text(), QString("12349"));
    QTest::keyClick(hp, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(hp->text(), QString("1234"));
    // Typing alone adds nothing to the shared history; an entry appears only when Apply writes to
    // the file.
    QCOMPARE(workspace.door.History().CanUndo(), false);

    // setText clears the line edit's own undo steps, and so does showing the value again after
    // Apply. With none left in the field, the Ctrl+Z that follows reaches the editor's undo.
    hp->setText("4321");
    QTest::mouseClick(editor->ApplyButton(), Qt::LeftButton);
    QCOMPARE(FileValue(fixture.Bytes(), hpOffset, 2), 4321u);

    // Straight after Apply the field has no typing of its own: Ctrl+Z undoes the Apply.
    hp->setFocus();
    QTest::keyClick(hp, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(FileValue(fixture.Bytes(), hpOffset, 2), 1234u);
    QCOMPARE(hp->text(), QString("1234"));
    // Undo shows the enemy whose entry it changed, here the same one as before.
    QCOMPARE(workspace.enemies[static_cast<std::size_t>(editor->EnemyChoice()->currentIndex())].index, 100);

    // Ctrl+Shift+Z is the redo key. It is sent to the window rather than the field, so both ways
    // of reaching the history are covered.
    QTest::keyClick(editor.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(FileValue(fixture.Bytes(), hpOffset, 2), 4321u);
    QCOMPARE(hp->text(), QString("4321"));
    QTest::keyClick(editor.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(hp->text(), QString("1234"));
    // It holds: a later Apply of the shown fields keeps the old value.
    editor->ApplyButton()->click();
    QCOMPARE(FileValue(fixture.Bytes(), hpOffset, 2), 1234u);
    QVERIFY(fixture.recorders.feedback.warnings.empty());
  }

  void EditMenuTextsFollowTheHistory() {
    EnemyEditorFixture fixture;
    Workspace& workspace = fixture.recorders.workspace;
    workspace.enemyListPosition = PositionOfEnemy(workspace, 100);
    auto editor = fixture.Open();
    QMenu* edit = fixture.menus.EditMenu();
    auto texts = [edit] {
      QStringList list;
      // Appends " off" to a disabled entry, so one list comparison checks the texts and the
      // enabled states together.
      for (QAction* action : edit->actions()) list << action->text() + (action->isEnabled() ? "" : " off");
      return list;
    };
    QCOMPARE(editor->MenuBar()->actions()[1], edit->menuAction());
    QCOMPARE(texts(), (QStringList{"&Undo off", "&Redo off"}));

    // Qt reads a single "&" in a menu text as the mark of a shortcut letter, so the name has to
    // appear there with the sign doubled.
    qobject_cast<QLineEdit*>(editor->Field("Name:"))->setText("Mob & Co");
    editor->ApplyButton()->click();
    // The entry names the enemy by its ROM number and its new name, and keeps this wording when it
    // moves to Redo.
    QCOMPARE(texts(), (QStringList{"&Undo Apply Changes to enemy 100, Mob && Co", "&Redo off"}));
    // The enemy moved in the name order; Undo shows it again where it is now.
    edit->actions()[0]->trigger();
    QCOMPARE(texts(), (QStringList{"&Undo off", "&Redo Apply Changes to enemy 100, Mob && Co"}));
    QCOMPARE(Text(editor->Field("Name:")), QString("Mob 129"));
    QCOMPARE(editor->EnemyChoice()->currentText(), QString("Mob 129 - [100]"));
    // "&" sorts before "0", so the rename had put the enemy ahead of "Mob 000"; undoing it takes
    // the enemy back to its old place.
    QCOMPARE(editor->EnemyChoice()->currentIndex(), PositionOfEnemy(workspace, 100));

    edit->actions()[1]->trigger();
    QCOMPARE(Text(editor->Field("Name:")), QString("Mob & Co"));
    QCOMPARE(texts(), (QStringList{"&Undo Apply Changes to enemy 100, Mob && Co", "&Redo off"}));
  }

  void ScreenshotsOfTheFourTabs() {
    // On the demo image, whose sprites hold pictures.
    testing::TempDir dir;
    GuiRecorders recorders;
    EditorMenus menus;
    recorders.context.editorMenus = &menus;
    const std::string path = (dir.Path() / "demo.smc").string();
    // WriteDemoRom returns an error text, which is empty on success. QCOMPARE prints that text if
    // the write fails.
    QCOMPARE(QString::fromStdString(WriteDemoRom(path, OutputGuard{}, DemoRomForm::Headered)), QString());
    QVERIFY(LoadRom(recorders.workspace, path, recorders.feedback));
    recorders.workspace.enemyListPosition = 40;
    auto editor = std::make_unique<EnemyEditor>(recorders.context, nullptr);
    editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
    QDir().mkpath(TOBREL_SCREENSHOT_DIR);
    const QStringList names = {"enemy_editor_stats", "enemy_editor_actions", "enemy_editor_gfx",
                               "enemy_editor_more"};
    for (int tab = 0; tab < 4; ++tab) {
      editor->Tab()->setCurrentIndex(tab);
      // Gives the event loop time to paint the new page before it is captured.
      QTest::qWait(20);
      QVERIFY(editor->grab().save(QString(TOBREL_SCREENSHOT_DIR "/%1.png").arg(names[tab])));
    }
    // The sprite list opened over the Gfx page.
    SpriteListBox* pictures = editor->OutsidePictureBox();
    pictures->showPopup();
    QWidget* popup = pictures->view()->window();
    QVERIFY(QTest::qWaitForWindowExposed(popup));
    QTest::qWait(20);
    // Grabbing the editor captures only its own widgets. The opened list is a separate window and
    // is painted onto the picture afterwards.
    QImage shot = editor->grab().toImage();
    {
      // The block ends the painter before the image is saved below, since an image shouldn't be
      // used while a painter is still active on it.
      QPainter painter(&shot);
      // Converts the popup's top left corner to screen coordinates and then to the editor's, so
      // the list lands where the user sees it.
      painter.drawPixmap(editor->mapFromGlobal(popup->mapToGlobal(QPoint(0, 0))), popup->grab());
    }
    QVERIFY(shot.save(TOBREL_SCREENSHOT_DIR "/enemy_editor_sprite_list.png"));
    QVERIFY(popup->grab().save(TOBREL_SCREENSHOT_DIR "/enemy_editor_sprite_popup.png"));
    pictures->hidePopup();
  }
};

TOBREL_QTEST_MAIN(EnemyEditorTest)
#include "enemy_editor_qtest.moc"
