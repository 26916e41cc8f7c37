// The enemy and item table windows on real widgets: opened from the main window's View
// menu over a fixture ROM, sorted, filtered, edited cell by cell and by paste, and
// following the ROM as the editors and Undo change it.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTest>

#include <memory>

#include "core/enemies/enemy_form.h"
#include "core/enemies/enemy_list_order.h"
#include "core/items/item_list_order.h"
#include "core/session/edit_steps.h"
#include "core/session/rom_session.h"
#include "gui/editors/editor_menus.h"
#include "gui/editors/enemy_editor.h"
#include "gui/main_window.h"
#include "gui/table/table_model.h"
#include "gui/table/table_window.h"
#include "support/qt_test_registry.h"
#include "support/editor_fixture.h"
#include "support/gui_recorders.h"
#include "support/message_boxes.h"
#include "support/rom_fixture.h"
#include "support/field_map_support.h"
#include "support/table_offsets.h"

using namespace tobrel;
using namespace tobrel::gui;
using tobrel::testing::FileValue;
using tobrel::testing::ReadFileBytes;
using tobrel::testing::RomFixture;
using tobrel::testing::TempDir;

namespace {

using tobrel::testing::EnemyEntryAt;

constexpr std::uint32_t kHp = 33;
constexpr std::uint32_t kPp = 35;
constexpr std::uint32_t kItem = 88;

// "Enemy 000" ... with enemy 5 "Crusty Kettle" (HP 51, item frequency past its list)
// and item 0 "Tin Spoon"; the HP of enemy i is 1000 - i, so HP and index run opposite.
RomFixture GridRom() {
  RomFixture rom = testing::NumberedRecordsRom();
  for (int i = 0; i < kEnemyCount; ++i)
    rom.Put16(EnemyEntryAt(i) + kHp, static_cast<std::uint16_t>(1000 - i));
  rom.PutGameString(EnemyEntryAt(5) + 1, "Crusty Kettle", 25)
      .Put16(EnemyEntryAt(5) + kHp, 51)
      .Put8(EnemyEntryAt(5) + 87, 9);
  rom.PutGameString(kItemTableOffset, "Tin Spoon", 25);
  rom.Put8(EnemyEntryAt(5) + kItem, 3);
  return rom;
}

// The main window over recorders with the fixture ROM loaded, and a copy of the ROM
// for comparisons with what the editor's Apply writes.
struct TableWindowHarness {
  TempDir dir;
  testing::GuiRecorders recorders;
  EditorMenus menus;
  std::unique_ptr<MainWindow> window;
  std::string path;

  TableWindowHarness() {
    recorders.context.editorMenus = &menus;
    window = std::make_unique<MainWindow>(
        recorders.context,
        SettingsLocations{QString::fromStdString(dir.File("config/tobrel.ini")), {}});
    path = GridRom().WriteTo(dir.File("rom.smc"));
    window->show();
    window->LoadRomFile(QString::fromStdString(path));
  }

  TableWindow* Open(CsvTable table) {
    window->RunCommand(table == CsvTable::Enemies ? MainCommand::EnemyTable
                                                  : MainCommand::ItemTable);
    TableWindow* table_window = window->TableWindowOf(table);
    if (table_window != nullptr) (void)QTest::qWaitForWindowExposed(table_window);
    return table_window;
  }

  // The bytes the editor's Apply writes for enemy `index` with `change` made to the
  // shown form, on a fresh copy of the fixture ROM.
  std::vector<std::uint8_t> AppliedByEditor(
      int index, const std::function<void(Workspace&, EnemyForm&)>& change) {
    const std::string copy =
        GridRom().WriteTo(dir.File("copy-" + std::to_string(++copies) + ".smc"));
    Workspace workspace;
    testing::RecordingFeedback feedback;
    if (!LoadRom(workspace, copy, feedback)) return {};
    const int position = FindEnemyPosition(workspace.enemies, index);
    EnemyForm form = ShowEnemy(workspace.enemies, workspace.items, position);
    change(workspace, form);
    ApplyEnemyEdit(workspace, position, form, feedback);
    CloseRom(workspace, feedback);
    return ReadFileBytes(copy);
  }

  std::vector<std::uint8_t> Bytes() const { return ReadFileBytes(path); }
  int copies = 0;
};

QAbstractItemModel* Proxy(TableWindow* w) { return w->View()->model(); }

int Column(TableWindow* w, std::string_view key) { return w->Model().ColumnOf(key); }

// The view row of record `index`.
int RowOf(TableWindow* w, int index) {
  auto* proxy = qobject_cast<QSortFilterProxyModel*>(Proxy(w));
  return proxy->mapFromSource(w->Model().index(index, 0)).row();
}

QString Shown(TableWindow* w, int index, std::string_view key) {
  return Proxy(w)->index(RowOf(w, index), Column(w, key)).data().toString();
}

// The column's shown texts from the top of the grid down.
QStringList ColumnTexts(TableWindow* w, std::string_view key, int rows) {
  QStringList texts;
  for (int r = 0; r < rows && r < Proxy(w)->rowCount(); ++r)
    texts << Proxy(w)->index(r, Column(w, key)).data().toString();
  return texts;
}

void ClickHeader(TableWindow* w, std::string_view key) {
  const int column = Column(w, key);
  w->View()->scrollTo(Proxy(w)->index(0, column));
  QHeaderView* header = w->View()->horizontalHeader();
  QTest::mouseClick(
      header->viewport(), Qt::LeftButton, {},
      QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, 5));
}

// Opens the cell's editor with a double-click and gives back its widget.
QWidget* EditCell(TableWindow* w, int index, std::string_view key) {
  const QModelIndex cell = Proxy(w)->index(RowOf(w, index), Column(w, key));
  QTableView* view = w->View();
  view->scrollTo(cell);
  const QPoint at = view->visualRect(cell).center();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
  return view->indexWidget(cell);
}

// Counts the times a window is told a modal window blocks it.
class BlockedCounter final : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::WindowBlocked) ++blocked;
    return false;
  }
  int blocked = 0;
};

void PressEnter(QWidget* editor) {
  QTest::keyClick(editor, Qt::Key_Return);
  // The view commits after the editor has seen the key.
  QApplication::processEvents();
}

}  // namespace

class TableWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void OpensFromTheViewMenuWithTheEditorsLabelsAndTexts() {
    TableWindowHarness h;
    QVERIFY(h.window->ViewMenu()->actions()[0]->isEnabled());
    TableWindow* w = h.Open(CsvTable::Enemies);
    QVERIFY(w != nullptr);
    QCOMPARE(w->windowTitle(), QString("Enemy Table"));
    QVERIFY(w->isVisible());
    QCOMPARE(w->parentWidget(), nullptr);
    QCOMPARE(Proxy(w)->rowCount(), kEnemyCount);
    QCOMPARE(Proxy(w)->columnCount(), static_cast<int>(EnemyFieldSpecs().size()));
    // Index order, headers from the editor's labels with the key as tooltip.
    QCOMPARE(Proxy(w)->headerData(0, Qt::Vertical).toInt(), 0);
    QCOMPARE(Proxy(w)->headerData(229, Qt::Vertical).toInt(), 229);
    QCOMPARE(Proxy(w)->headerData(Column(w, "hp"), Qt::Horizontal).toString(), QString("HP"));
    QCOMPARE(Proxy(w)->headerData(Column(w, "itemFrequency"), Qt::Horizontal).toString(),
             QString("Item freq."));
    QCOMPARE(Proxy(w)
                 ->headerData(Column(w, "itemFrequency"), Qt::Horizontal, Qt::ToolTipRole)
                 .toString(),
             QString("itemFrequency"));
    QCOMPARE(Shown(w, 5, "name"), QString("Crusty Kettle"));
    QCOMPARE(Shown(w, 5, "hp"), QString("51"));
    QCOMPARE(Shown(w, 4, "item"), QString("Tin Spoon - [0]"));
    QCOMPARE(Shown(w, 5, "itemFrequency"), QString("Unknown (9)"));
    const QModelIndex hp = Proxy(w)->index(5, Column(w, "hp"));
    QCOMPARE(hp.data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
             Qt::AlignRight);
    const QModelIndex name = Proxy(w)->index(5, Column(w, "name"));
    QCOMPARE(name.data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
             Qt::AlignLeft);

    // The same command again raises the open window; Ctrl+2's item table is another.
    h.window->RunCommand(MainCommand::EnemyTable);
    QCOMPARE(h.window->TableWindowOf(CsvTable::Enemies), w);
    TableWindow* items = h.Open(CsvTable::Items);
    QCOMPARE(items->windowTitle(), QString("Item Table"));
    QCOMPARE(Proxy(items)->rowCount(), kItemCount);
    QCOMPARE(Proxy(items)->headerData(Column(items, "specialProperty"), Qt::Horizontal).toString(),
             QString("Special prop."));

    QDir().mkpath(TOBREL_SCREENSHOT_DIR);
    w->View()->setCurrentIndex(Proxy(w)->index(5, Column(w, "hp")));
    QVERIFY(w->grab().save(TOBREL_SCREENSHOT_DIR "/enemy_table.png"));
  }

  void ClickingAHeaderSortsAscendingThenDescending() {
    TableWindowHarness h;
    TableWindow* w = h.Open(CsvTable::Enemies);
    // HP runs against the index, but for Crusty Kettle's 51.
    ClickHeader(w, "hp");
    QCOMPARE(ColumnTexts(w, "hp", 3), (QStringList{"51", "771", "772"}));
    QCOMPARE(w->View()->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
    ClickHeader(w, "hp");
    QCOMPARE(ColumnTexts(w, "hp", 3), (QStringList{"1000", "999", "998"}));
    // Names compare upper-cased, as the list orders do.
    ClickHeader(w, "name");
    QCOMPARE(ColumnTexts(w, "name", 3), (QStringList{"Crusty Kettle", "Enemy 000", "Enemy 001"}));
    ClickHeader(w, "name");
    QCOMPARE(ColumnTexts(w, "name", 2), (QStringList{"Enemy 229", "Enemy 228"}));
  }

  void TheKeysFilterAndCopy() {
    TableWindowHarness h;
    TableWindow* w = h.Open(CsvTable::Enemies);
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->View()->setFocus();
    QTest::keyClick(w->View(), Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), w->Filter());
    QTest::keyClicks(w->Filter(), "Enemy 22");
    QCOMPARE(Proxy(w)->rowCount(), 10);
    // Letters of either case match, unlike the editors' Find.
    w->Filter()->setText("kettle");
    QCOMPARE(Proxy(w)->rowCount(), 1);
    w->Filter()->setText("CRUSTY K");
    QCOMPARE(Proxy(w)->rowCount(), 1);
    w->Filter()->setText("Kettles");
    QCOMPARE(Proxy(w)->rowCount(), 0);
    QTest::keyClick(w->Filter(), Qt::Key_Escape);
    QCOMPARE(w->Filter()->text(), QString());
    QCOMPARE(Proxy(w)->rowCount(), kEnemyCount);

    // The window's Copy, not the view's own (which would copy one shown text).
    w->View()->setFocus();
    w->View()->selectionModel()->select(
        QItemSelection(Proxy(w)->index(5, Column(w, "name")), Proxy(w)->index(5, Column(w, "hp"))),
        QItemSelectionModel::ClearAndSelect);
    QTest::keyClick(w->View(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QString("Crusty Kettle\t51\n"));
  }

  void ANumberCellWritesWhatTheEditorsApplyWritesAndOneUndoTakesItBack() {
    TableWindowHarness h;
    TableWindow* w = h.Open(CsvTable::Enemies);
    const std::vector<std::uint8_t> before = h.Bytes();
    auto* edit = qobject_cast<QLineEdit*>(EditCell(w, 5, "hp"));
    QVERIFY(edit != nullptr);
    QCOMPARE(edit->text(), QString("51"));
    // The field takes no number past the field's limits.
    edit->selectAll();
    QTest::keyClicks(edit, "70000");
    PressEnter(edit);
    QCOMPARE(h.Bytes(), before);
    edit->selectAll();
    QTest::keyClicks(edit, "900");
    PressEnter(edit);
    QCOMPARE(w->View()->indexWidget(Proxy(w)->index(RowOf(w, 5), Column(w, "hp"))), nullptr);
    QCOMPARE(h.Bytes(), h.AppliedByEditor(5, [](Workspace&, EnemyForm& form) { form.hp = "900"; }));
    QCOMPARE(Shown(w, 5, "hp"), QString("900"));
    const auto& history = h.recorders.workspace.door.History();
    QCOMPARE(history.Steps().size(), std::size_t{1});
    QCOMPARE(QString::fromStdString(history.UndoLabel()),
             QString("Edit enemy 5, Crusty Kettle: hp"));
    QCOMPARE(w->EditMenu()->actions()[0]->text(), QString("&Undo Edit enemy 5, Crusty Kettle: hp"));
    w->EditMenu()->actions()[0]->trigger();
    QCOMPARE(h.Bytes(), before);
    QCOMPARE(Shown(w, 5, "hp"), QString("51"));
  }

  void AChoiceCellIsPickedFromTheEditorsList() {
    TableWindowHarness h;
    TableWindow* w = h.Open(CsvTable::Enemies);
    auto* box = qobject_cast<QComboBox*>(EditCell(w, 5, "item"));
    QVERIFY(box != nullptr);
    QCOMPARE(box->count(), kItemCount);
    QCOMPARE(box->currentText(), QString("Item 003 - [3]"));
    box->setCurrentIndex(box->findText("Tin Spoon - [0]"));
    PressEnter(box);
    QCOMPARE(Shown(w, 5, "item"), QString("Tin Spoon - [0]"));
    QCOMPARE(h.Bytes(), h.AppliedByEditor(5, [](Workspace& workspace, EnemyForm& form) {
      form.item = ItemPositionOfIndex(workspace.items, 0);
    }));
    QCOMPARE(h.Bytes()[EnemyEntryAt(5) + kItem], std::uint8_t{0});

    // A value the list has no entry for stays as it is unless another is picked.
    box = qobject_cast<QComboBox*>(EditCell(w, 5, "itemFrequency"));
    QVERIFY(box != nullptr);
    QCOMPARE(box->currentIndex(), -1);
    QCOMPARE(box->placeholderText(), QString("Unknown (9)"));
    const std::size_t steps = h.recorders.workspace.door.History().Steps().size();
    PressEnter(box);
    QCOMPARE(h.recorders.workspace.door.History().Steps().size(), steps);
    QCOMPARE(Shown(w, 5, "itemFrequency"), QString("Unknown (9)"));
  }

  void ACheckCellTogglesWithTheSpaceBar() {
    TableWindowHarness h;
    TableWindow* items = h.Open(CsvTable::Items);
    const QModelIndex chicken = Proxy(items)->index(RowOf(items, 1), Column(items, "chicken"));
    QCOMPARE(chicken.data(Qt::CheckStateRole).toInt(), static_cast<int>(Qt::Unchecked));
    items->View()->setCurrentIndex(chicken);
    QTest::keyClick(items->View(), Qt::Key_Space);
    QCOMPARE(chicken.data(Qt::CheckStateRole).toInt(), static_cast<int>(Qt::Checked));
    QCOMPARE(h.Bytes()[kItemTableOffset + kItemEntrySize + kItemOwnershipField] & kOwnerChicken,
             kOwnerChicken);
    QCOMPARE(QString::fromStdString(h.recorders.workspace.door.History().UndoLabel()),
             QString("Edit item 1, Item 001: chicken"));
  }

  void AValueNotStoredAsTypedIsNotedInTheWindowsStatusLine() {
    TableWindowHarness h;
    TableWindow* w = h.Open(CsvTable::Enemies);
    // An item argument of item 0 is stored as 0, which the editor shows as none.
    auto* box = qobject_cast<QComboBox*>(EditCell(w, 5, "action2"));
    QVERIFY(box != nullptr);
    box->setCurrentIndex(140);
    PressEnter(box);
    box = qobject_cast<QComboBox*>(EditCell(w, 5, "argument2"));
    QVERIFY(box != nullptr);
    box->setCurrentIndex(box->findText("Tin Spoon - [0]"));
    PressEnter(box);
    // In the table window's own status line, where the user looks.
    QCOMPARE(w->StatusLineText(), QString("Argument 2 \"0\" was stored as none"));
  }

  void PastesOfTheWidestValuesStayInsideTheFieldMap() {
    // A demo image whose bytes outside the field map hold a sentinel.
    TempDir dir;
    testing::GuiRecorders recorders;
    EditorMenus menus;
    recorders.context.editorMenus = &menus;
    MainWindow window(recorders.context,
                      SettingsLocations{QString::fromStdString(dir.File("config/tobrel.ini")), {}});
    const std::string path = dir.File("demo.smc");
    const std::vector<MappedBytes> map = testing::WriteSentinelDemo(path);
    QVERIFY(!map.empty());
    const std::vector<std::uint8_t> sentinels = ReadFileBytes(path);
    window.show();
    window.LoadRomFile(QString::fromStdString(path));
    for (const auto& [table, index] : {std::pair{CsvTable::Enemies, 229}, std::pair{CsvTable::Items, 253}}) {
      window.RunCommand(table == CsvTable::Enemies ? MainCommand::EnemyTable : MainCommand::ItemTable);
      TableWindow* w = window.TableWindowOf(table);
      QVERIFY(w != nullptr);
      // One whole row, pasted from its first column.
      std::vector<std::string> row;
      for (const auto& [key, value] : testing::WidestAssignments(table, index)) row.push_back(value);
      QApplication::clipboard()->setText(QString::fromStdString(GridBlockText({row})));
      w->View()->setCurrentIndex(Proxy(w)->index(RowOf(w, index), 0));
      w->PasteAtCurrentCell();
      QVERIFY2(recorders.feedback.warnings.empty(), recorders.feedback.warnings.empty()
                                                        ? ""
                                                        : recorders.feedback.warnings[0].text.c_str());
      const std::vector<std::string> shown = ShownRecordFields(recorders.workspace, table, index);
      QCOMPARE(shown, row);
      const std::vector<std::uint32_t> outside = testing::ChangesOutsideMap(map, sentinels, ReadFileBytes(path));
      QVERIFY2(outside.empty(), qPrintable(QString("changed outside the map at %1").arg(outside.empty() ? 0 : outside[0])));
    }
  }

  void ABlockPastesAsOneStepAndABadValueRefusesIt() {
    TableWindowHarness h;
    TableWindow* w = h.Open(CsvTable::Enemies);
    const std::vector<std::uint8_t> before = h.Bytes();
    w->View()->setCurrentIndex(Proxy(w)->index(RowOf(w, 6), Column(w, "hp")));
    QApplication::clipboard()->setText("100\t7\n200\tabc\n300\t9\n");
    w->PasteAtCurrentCell();
    QCOMPARE(h.Bytes(), before);
    QCOMPARE(h.recorders.feedback.warnings.size(), std::size_t{1});
    QCOMPARE(QString::fromStdString(h.recorders.feedback.warnings[0].text),
             QString("Nothing was pasted: enemy 7 (Enemy 007), column PP: \"abc\" is not a whole "
                     "number from 0 to 65535"));
    QVERIFY(!h.recorders.workspace.door.History().CanUndo());

    QApplication::clipboard()->setText("100\t7\r\n200\t8\r\n300\t9\r\n");
    w->PasteAtCurrentCell();
    const std::vector<std::uint8_t> after = h.Bytes();
    for (int i = 0; i < 3; ++i) {
      QCOMPARE(FileValue(after, EnemyEntryAt(6 + i) + kHp, 2), std::uint32_t(100 * (i + 1)));
      QCOMPARE(FileValue(after, EnemyEntryAt(6 + i) + kPp, 2), std::uint32_t(7 + i));
    }
    QCOMPARE(Shown(w, 8, "pp"), QString("9"));
    QCOMPARE(h.recorders.workspace.door.History().Steps().size(), std::size_t{1});
    QCOMPARE(QString::fromStdString(h.recorders.workspace.door.History().UndoLabel()),
             QString("Paste into 3 enemies"));

    // A block that reaches past the last row is refused whole.
    w->View()->setCurrentIndex(Proxy(w)->index(kEnemyCount - 2, Column(w, "hp")));
    w->PasteAtCurrentCell();
    QCOMPARE(h.recorders.feedback.warnings.size(), std::size_t{2});
    QCOMPARE(h.Bytes(), after);

    // Copy gives the selected cells as show prints them, ready to paste back.
    QTableView* view = w->View();
    view->selectionModel()->select(QItemSelection(Proxy(w)->index(RowOf(w, 6), Column(w, "hp")),
                                                  Proxy(w)->index(RowOf(w, 7), Column(w, "pp"))),
                                   QItemSelectionModel::ClearAndSelect);
    w->CopySelection();
    QCOMPARE(QApplication::clipboard()->text(), QString("100\t7\n200\t8\n"));
  }

  void FollowsTheEditorsApplyAndUndoAndTheEditorFollowsIt() {
    TableWindowHarness h;
    TableWindow* w = h.Open(CsvTable::Enemies);
    Workspace& workspace = h.recorders.workspace;
    BlockedCounter blocked;
    w->installEventFilter(&blocked);
    // The editor opens on list position 0, by name: Crusty Kettle.
    EnemyEditor editor(h.recorders.context, h.window.get());
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    auto* hp = qobject_cast<QLineEdit*>(editor.Field("HP:"));
    QCOMPARE(hp->text(), QString("51"));
    hp->setText("52");
    editor.ApplyButton()->click();
    QCOMPARE(Shown(w, 5, "hp"), QString("52"));

    // The window is no child of the main window, so the editor, modal to that one, leaves
    // it usable: a cell edit there shows in the editor at once.
    QCOMPARE(blocked.blocked, 0);
    auto* edit = qobject_cast<QLineEdit*>(EditCell(w, 5, "hp"));
    QVERIFY(edit != nullptr);
    edit->selectAll();
    QTest::keyClicks(edit, "53");
    PressEnter(edit);
    QCOMPARE(FileValue(h.Bytes(), EnemyEntryAt(5) + kHp, 2), std::uint32_t{53});
    QCOMPARE(hp->text(), QString("53"));

    // Edits not applied in the editor are asked about first; Discard drops them.
    hp->setText("77");
    QStringList seen;
    testing::OnNextMessageBox(seen, QMessageBox::Discard);
    edit = qobject_cast<QLineEdit*>(EditCell(w, 5, "hp"));
    edit->selectAll();
    QTest::keyClicks(edit, "54");
    PressEnter(edit);
    QCOMPARE(seen, (QStringList{"Enemy Editing: Apply the changes to Crusty Kettle first?"}));
    QCOMPARE(hp->text(), QString("54"));

    // Undo from the editor: the grid follows.
    editor.RunCommand(static_cast<int>(EditorCommand::Undo));
    QCOMPARE(Shown(w, 5, "hp"), QString("53"));
    // Undo from the grid: the editor follows.
    w->EditMenu()->actions()[0]->trigger();
    QCOMPARE(Shown(w, 5, "hp"), QString("52"));
    QCOMPARE(hp->text(), QString("52"));
    QCOMPARE(workspace.enemies[0].hp, std::uint16_t{52});
  }

  void LoadingAnotherRomShowsItAndClosingTheRomClosesTheWindows() {
    TableWindowHarness h;
    QPointer<TableWindow> enemies = h.Open(CsvTable::Enemies);
    QPointer<TableWindow> items = h.Open(CsvTable::Items);
    const std::string other =
        GridRom().Put16(EnemyEntryAt(5) + kHp, 4321).WriteTo(h.dir.File("other.smc"));
    h.window->LoadRomFile(QString::fromStdString(other));
    QCOMPARE(h.window->TableWindowOf(CsvTable::Enemies), enemies.data());
    QCOMPARE(Shown(enemies, 5, "hp"), QString("4321"));
    h.window->RunCommand(MainCommand::CloseRom);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(enemies.isNull());
    QVERIFY(items.isNull());
    QVERIFY(!h.window->ViewMenu()->actions()[1]->isEnabled());
    h.window->RunCommand(MainCommand::ItemTable);
    QCOMPARE(h.window->TableWindowOf(CsvTable::Items), nullptr);
  }
};

TOBREL_QTEST_MAIN(TableWindowTest)
#include "table_window_qtest.moc"
