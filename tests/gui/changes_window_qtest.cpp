// The Changes window: its tree, Save As Text, and the main window's command that opens
// it, with a double-click on a record opening that record's editor.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

#include "core/diff/rom_diff.h"
#include "core/enemies/enemy_list_order.h"
#include "core/enemies/enemy_table.h"
#include "core/items/item_table.h"
#include "gui/changes_window.h"
#include "gui/main_window.h"
#include "support/qt_test_registry.h"
#include "support/qt_test_helpers.h"
#include "support/gui_recorders.h"
#include "support/rom_fixture.h"
#include "support/table_offsets.h"

using namespace tobrel;
using namespace tobrel::gui;
using tobrel::testing::GuiRecorders;
using tobrel::testing::ReadFileText;
using tobrel::testing::RomFixture;
using tobrel::testing::TempDir;

namespace {

using tobrel::testing::EnemyEntryAt;
using tobrel::testing::ItemEntryAt;
using tobrel::testing::OnNextModal;
using tobrel::testing::DescribeTree;

// Compares two small ROM images, one plain and one with four known edits, and checks how the
// differences appear in the tree, on the clipboard, in the saved report and through the main
// window. The tests write both images to a temporary folder, and the window gets its differences
// from DiffRomFiles with the edited file first. The expected texts repeat the values set in these
// two fixtures, so a change to either fixture must be carried into them.
RomFixture Unedited() {
  RomFixture rom;
  // The enemy's name starts at byte 1 of its entry and its HP is a 16-bit value at byte 33; the
  // item's name starts at byte 0.
  rom.EarthBound()
      .PutGameString(EnemyEntryAt(5) + 1, "Spiteful Crow", kEnemyNameWidth)
      .Put16(EnemyEntryAt(5) + 33, 20)
      .PutGameString(ItemEntryAt(17), "Cracked Bat", kItemNameWidth)
      .Put16(ItemEntryAt(17) + kItemCostField, 18);
  return rom;
}

// Enemy 5 renamed and given 900 HP, item 17 dearer, one byte outside the tables.
RomFixture Edited() {
  // Starting from the plain image guarantees that the two differ only in the four places written
  // below. The lone byte at 0x2F0000 is reported as $2EFE00, 0x200 lower than the position written
  // here.
  RomFixture rom = Unedited();
  rom.PutGameString(EnemyEntryAt(5) + 1, "Spiteful Cow", kEnemyNameWidth)
      .Put16(EnemyEntryAt(5) + 33, 900)
      .Put16(ItemEntryAt(17) + kItemCostField, 40)
      .Put8(0x2F0000, 1);
  return rom;
}

// The plain click comes first because a Qt item view accepts a double-click only on the item it
// last saw pressed; otherwise it treats it as a simple press.
void ChangesWindowDoubleClick(QTreeWidget* tree, QTreeWidgetItem* item) {
  QPoint at = tree->visualItemRect(item).center();
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
}

}  // namespace

class ChangesWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void ShowsTablesRecordsAndFieldsWithTheCountInTheTitle();
  void SaveAsTextWritesTheCommandLineReport();
  void CtrlCCopiesTheSelectedRowsAsDiffLines();
  void CompareOpensTheWindowAndADoubleClickOpensTheRecord();
};

void ChangesWindowTest::ShowsTablesRecordsAndFieldsWithTheCountInTheTitle() {
  TempDir dir;
  GuiRecorders recorders;
  std::string edited = Edited().WriteTo(dir.File("edited.smc"));
  std::string unedited = Unedited().WriteTo(dir.File("unedited.smc"));
  // The lambda holds references to both path strings, so they are declared before the window and
  // outlive it.
  ChangesWindow window(recorders.context, [&] { return DiffRomFiles(edited, unedited); }, {});
  // The count is of fields and byte runs, not records: name, HP, cost and one run of other bytes
  // make 4.
  QCOMPARE(window.windowTitle(), QString("Changes (4 differences)"));
  // DescribeTree indents two spaces per level and puts " | " between columns, here the field, the
  // un-edited value and the edited value.
  QCOMPARE(DescribeTree(window.Tree()),
           QStringList({"Enemies",
                        "  5 \"Spiteful Cow\"",
                        "    name | \"Spiteful Crow\" | \"Spiteful Cow\"",
                        "    hp | 20 | 900",
                        "Items",
                        "  17 \"Cracked Bat\"",
                        "    cost | 18 | 40",
                        "Other bytes",
                        "  $2EFE00-$2EFE00 |  | 1 differ"}));
  // The picture the AppStream data shows.
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QDir().mkpath(QStringLiteral(TOBREL_SCREENSHOT_DIR));
  QVERIFY(window.grab().save(QStringLiteral(TOBREL_SCREENSHOT_DIR "/changes_window.png")));

  QVERIFY(window.EmptyNote()->isHidden());

  // An empty comparison says so in the window.
  ChangesWindow same(recorders.context, [&] { return DiffRomFiles(unedited, unedited); }, {});
  // Comparing a file with itself gives the empty case without a third fixture.
  QCOMPARE(same.windowTitle(), QString("Changes (no differences)"));
  QCOMPARE(same.Tree()->topLevelItemCount(), 0);
  same.show();
  QVERIFY(QTest::qWaitForWindowExposed(&same));
  // A child widget counts as visible only once its window is shown, so this check has to come
  // after show().
  QVERIFY(same.EmptyNote()->isVisible());
  QCOMPARE(same.EmptyNote()->text(), QString("No differences."));
}

// Selects rows in code, presses Ctrl+C and compares the clipboard with lines in the report's
// format.
void ChangesWindowTest::CtrlCCopiesTheSelectedRowsAsDiffLines() {
  TempDir dir;
  GuiRecorders recorders;
  std::string edited = Edited().WriteTo(dir.File("edited.smc"));
  std::string unedited = Unedited().WriteTo(dir.File("unedited.smc"));
  ChangesWindow window(recorders.context, [&] { return DiffRomFiles(edited, unedited); }, {});
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QTreeWidget* tree = window.Tree();
  QTreeWidgetItem* enemy = tree->topLevelItem(0)->child(0);
  QTreeWidgetItem* items = tree->topLevelItem(1);
  struct Case {
    QString what;
    QList<QTreeWidgetItem*> rows;
    QString lines;
  };
  const QString hp = "enemy 5 \"Spiteful Cow\": hp 20 -> 900\n";
  const QString name = "enemy 5 \"Spiteful Cow\": name \"Spiteful Crow\" -> \"Spiteful Cow\"\n";
  const QString cost = "item 17 \"Cracked Bat\": cost 18 -> 40\n";
  const QString bytes = "bytes $2EFE00-$2EFE00: 1 differ\n";
  // A selected record or table stands for all the fields below it. The third case selects rows
  // from the bottom up, yet expects HP, cost and bytes in report order; the fourth selects a
  // record and its own name field and expects the name line once.
  const std::vector<Case> cases = {
      {"a field", {enemy->child(1)}, hp},
      {"a record: its fields", {enemy}, name + hp},
      {"a table and a field below another, in report order",
       {tree->topLevelItem(2)->child(0), items, enemy->child(1)},
       hp + cost + bytes},
      {"a record and one of its fields, once each", {enemy, enemy->child(0)}, name + hp},
  };
  for (const Case& c : cases) {
    // Emptied before each case, so a copy that does nothing can't pass on text left by the case
    // before.
    QApplication::clipboard()->clear();
    tree->clearSelection();
    for (QTreeWidgetItem* row : c.rows) row->setSelected(true);
    QTest::keyClick(tree, Qt::Key_C, Qt::ControlModifier);
    QVERIFY2(QApplication::clipboard()->text() == c.lines,
             qPrintable(c.what + ": " + QApplication::clipboard()->text()));
  }
}

void ChangesWindowTest::SaveAsTextWritesTheCommandLineReport() {
  TempDir dir;
  GuiRecorders recorders;
  std::string edited = Edited().WriteTo(dir.File("edited.smc"));
  std::string unedited = Unedited().WriteTo(dir.File("unedited.smc"));
  ChangesWindow window(recorders.context, [&] { return DiffRomFiles(edited, unedited); }, {});
  std::string report = dir.File("changes.txt");
  // The recorder hands out queued answers in place of a real dialog, so the path must be queued
  // before the button is clicked.
  recorders.fileDialogs.answers.push_back(QString::fromStdString(report));
  QTest::mouseClick(window.SaveButton(), Qt::LeftButton);

  QCOMPARE(recorders.fileDialogs.calls.size(), std::size_t{1});
  QVERIFY(recorders.fileDialogs.calls[0].save);
  QVERIFY(recorders.fileDialogs.calls[0].kind == FileDialogKind::Text);
  // The saved report is the same lines as the clipboard gives, followed by a line with the total.
  QCOMPARE(QString::fromStdString(ReadFileText(report)),
           QString("enemy 5 \"Spiteful Cow\": name \"Spiteful Crow\" -> \"Spiteful Cow\"\n"
                   "enemy 5 \"Spiteful Cow\": hp 20 -> 900\n"
                   "item 17 \"Cracked Bat\": cost 18 -> 40\n"
                   "bytes $2EFE00-$2EFE00: 1 differ\n"
                   "4 differences\n"));
  QVERIFY(recorders.feedback.warnings.empty());

  // A place that can't be written is named in a warning.
  recorders.fileDialogs.answers.push_back(QString::fromStdString(dir.File("no/such/folder.txt")));
  QTest::mouseClick(window.SaveButton(), Qt::LeftButton);
  QCOMPARE(recorders.feedback.warnings.size(), std::size_t{1});
  // rfind with position 0 tests only the start of the text; the reason after the colon is left
  // open.
  QVERIFY(recorders.feedback.warnings[0].text.rfind("Could not create \"" + dir.File("no/such/folder.txt") + "\": ", 0) == 0);
}

void ChangesWindowTest::CompareOpensTheWindowAndADoubleClickOpensTheRecord() {
  TempDir dir;
  GuiRecorders recorders;
  // The settings path lies in the temporary folder, so the test works on its own settings file.
  MainWindow main(recorders.context, {QString::fromStdString(dir.File("config/tobrel.ini")), {}});
  std::vector<int> enemyPositions;
  // Replaces the enemy editor with a recorder of the list position it would have opened at, so no
  // real editor has to be closed.
  main.SetEditorLauncher(TreeNode::Enemies, [&](AppContext& context, QWidget*) {
    enemyPositions.push_back(context.workspace.enemyListPosition);
  });
  main.show();
  QVERIFY(QTest::qWaitForWindowExposed(&main));
  QVERIFY(!main.CompareAction()->isEnabled());
  QCOMPARE(main.CompareAction()->text(), QString("Compare &With Un-edited ROM…"));

  std::string edited = Edited().WriteTo(dir.File("edited.smc"));
  std::string unedited = Unedited().WriteTo(dir.File("unedited.smc"));
  main.LoadRomFile(QString::fromStdString(edited));
  QVERIFY(main.CompareAction()->isEnabled());

  recorders.fileDialogs.answers.push_back(QString::fromStdString(unedited));
  QString title;
  bool clicked = false;
  // Set up before the command is triggered, because trigger() doesn't return until the modal
  // window closes.
  OnNextModal act([&](QWidget* modal) {
    auto* window = qobject_cast<ChangesWindow*>(modal);
    // Some other modal, such as a message, is closed so that trigger() can return; clicked then
    // stays false and the test fails below.
    if (window == nullptr) {
      modal->close();
      return;
    }
    title = window->windowTitle();
    QTreeWidgetItem* record = window->Tree()->topLevelItem(0)->child(0);
    ChangesWindowDoubleClick(window->Tree(), record);
    // Enter on a record's field opens it as well (the tree is made anew after each
    // opening); on a table's row it opens nothing.
    window->Tree()->setCurrentItem(window->Tree()->topLevelItem(0)->child(0)->child(1));
    QTest::keyClick(window->Tree(), Qt::Key_Return);
    window->Tree()->setCurrentItem(window->Tree()->topLevelItem(1));
    // Enter on the keypad is a separate key from Return in Qt, so both are tried.
    QTest::keyClick(window->Tree(), Qt::Key_Enter, Qt::KeypadModifier);
    // Opening a record must leave the Changes window open, so this is read before the window is
    // accepted.
    clicked = window->isVisible();
    window->accept();
  });
  main.CompareAction()->trigger();
  QVERIFY(clicked);
  QCOMPARE(title, QString("Changes (4 differences)"));
  // The editor goes by position in the enemy list, which need not equal the enemy's number, so
  // position 5 can't be assumed.
  const int shown = FindEnemyPosition(recorders.workspace.enemies, 5);
  // Two entries: one from the double-click and one from Return on the field. Enter on the table's
  // row must not add a third.
  QCOMPARE(enemyPositions, (std::vector<int>{shown, shown}));
  QVERIFY(recorders.feedback.warnings.empty());

  // An un-edited file that is no EarthBound image gets a warning and no window.
  std::string other = RomFixture().Title("SOMETHING ELSE ").WriteTo(dir.File("other.smc"));
  recorders.fileDialogs.answers.push_back(QString::fromStdString(other));
  // No handler is set for this one: the file is refused with a recorded warning, so no modal
  // window opens and trigger() returns by itself.
  main.CompareAction()->trigger();
  QCOMPARE(recorders.feedback.warnings.size(), std::size_t{1});
  QCOMPARE(QString::fromStdString(recorders.feedback.warnings[0].text),
           QString::fromStdString(other + ": not an EarthBound image"));

  main.RunCommand(MainCommand::CloseRom);
  // The command needs a loaded ROM, so closing it must disable the action again, as it was at the
  // start.
  QVERIFY(!main.CompareAction()->isEnabled());
}

TOBREL_QTEST_MAIN(ChangesWindowTest)
#include "changes_window_qtest.moc"
