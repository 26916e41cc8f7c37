// What a patch changes and which patches collide, on real widgets: Apply Patch's Show
// Changes, a BPS patch applied after a copier header it wasn't made with, and the
// conflicts window from the File menu.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <filesystem>
#include <functional>
#include <set>

#include "core/enemies/enemy_table.h"
#include "core/items/item_table.h"
#include "core/session/rom_session.h"
#include "gui/changes_window.h"
#include "gui/conflicts_window.h"
#include "gui/main_window.h"
#include "gui/patch/apply_patch_dialog.h"
#include "support/qt_test_registry.h"
#include "support/qt_test_helpers.h"
#include "support/gui_recorders.h"
#include "support/patch_builders.h"
#include "support/rom_fixture.h"
#include "support/table_offsets.h"

using namespace tobrel;
using namespace tobrel::gui;
using tobrel::testing::BpsPatchBetween;
using tobrel::testing::GuiRecorders;
using tobrel::testing::IpsPatch;
using tobrel::testing::ReadFileBytes;
using tobrel::testing::ReadFileText;
using tobrel::testing::RomFixture;
using tobrel::testing::TempDir;
using tobrel::testing::WriteFileBytes;

namespace {

using tobrel::testing::EnemyEntryAt;
using tobrel::testing::ItemEntryAt;
using tobrel::testing::Q;
using tobrel::testing::OnNextModal;
using tobrel::testing::DescribeTree;

using Bytes = std::vector<std::uint8_t>;

// Low byte first, the order in which the ROM stores these fields: 999 is 0x03E7 and gives E7 03.
Bytes Le16(std::uint16_t value) {
  return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
}

// A ROM with a copier header of its own bytes, loaded, and three patches for it:
// a.ips sets enemy 5's HP to 999, b.bps to 1200 and item 17's cost to 40, c.ips that
// cost too and 16 bytes outside the tables.
struct PatchReportHarness {
  TempDir dir;
  GuiRecorders recorders;
  std::string rom;

  // The patches overlap on purpose. a.ips and b.bps give the same HP field different values, a
  // conflict; b.bps and c.ips give the same cost the same value; the 16 bytes at 0x2F0000 are
  // touched by c.ips alone.
  PatchReportHarness() {
    rom = Rom().WriteTo(dir.File("rom.smc"));
    WriteFileBytes(dir.File("a.ips"), IpsPatch({{EnemyEntryAt(5) + 33, Le16(999)}}));
    RomFixture b = Rom();
    b.Put16(EnemyEntryAt(5) + 33, 1200).Put16(ItemEntryAt(17) + kItemCostField, 40);
    // Made from the same image that is loaded, header included, so its source checksum fits the
    // ROM file as it stands.
    WriteFileBytes(dir.File("b.bps"), BpsPatchBetween(Rom().Bytes(), b.Bytes()));
    WriteFileBytes(dir.File("c.ips"), IpsPatch({{ItemEntryAt(17) + kItemCostField, Le16(40)},
                                                {0x2F0000, Bytes(16, 0x22)}}));
    LoadRom(recorders.workspace, rom, recorders.feedback);
  }

  // Builds a new image on every call, with the same bytes each time. Callers can edit their copy
  // freely, and a test can compare a file on disk with a fresh one to see that it wasn't touched.
  static RomFixture Rom() {
    RomFixture rom;
    // The bytes at offset 0 lie in the copier header and make it recognizable, so a header that
    // was dropped or replaced would show. HP 20 and cost 18 are the old values the tests expect to
    // see beside the patched ones.
    rom.EarthBound()
        .PutBytes(0, {0x12, 0x34, 0x56})
        .PutGameString(EnemyEntryAt(5) + 1, "Spiteful Crow", kEnemyNameWidth)
        .Put16(EnemyEntryAt(5) + 33, 20)
        .PutGameString(ItemEntryAt(17), "Cracked Bat", kItemNameWidth)
        .Put16(ItemEntryAt(17) + kItemCostField, 18);
    return rom;
  }

  // Names alone, as a set, so the order in which the directory is read doesn't matter. A changed
  // file under the same name goes unnoticed here; contents have to be compared separately.
  std::set<std::string> Files() const {
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
      files.insert(entry.path().filename().string());
    }
    return files;
  }
};

// Matches the whole text, with the & of the shortcut and the ellipsis character. Entries inside
// submenus aren't searched. Returns null when nothing matches, so callers check before triggering.
QAction* FileMenuAction(MainWindow& window, const QString& text) {
  for (QAction* action : window.FileMenu()->actions()) {
    if (action->text() == text) return action;
  }
  return nullptr;
}

}  // namespace

// Several tests open a modal window, which holds up the click or command that opened it until it
// closes. They therefore register an OnNextModal callback first, copy what they need out of the
// window inside it, and do most of their checks afterwards.
class PatchReportTest : public QObject {
  Q_OBJECT

 private slots:
  void ShowChangesShowsWhatThePatchChangesAndWritesNothing();
  void ShowChangesWarnsOfAPatchThatDoesNotFit();
  void ApplyPatchKeepsTheHeaderAndSaysSoInTheStatusLine();
  void ConflictsWindowListsEachFieldWithThePatchesAndTheirValues();
  void ConflictsWindowNeedsTwoPatchesAndNamesTrouble();
};

// Sets just the patch field, since the dialog already names the loaded ROM. The directory listing
// and the ROM's bytes are compared afterwards to show that the changes were worked out without
// writing.
void PatchReportTest::ShowChangesShowsWhatThePatchChangesAndWritesNothing() {
  PatchReportHarness h;
  ApplyPatchDialog dialog(h.recorders.context);
  QCOMPARE(dialog.ShowChangesButton()->text(), QString("Show Changes…"));
  dialog.PatchField()->setText(Q(h.dir.File("b.bps")));
  const std::set<std::string> before = h.Files();

  QString title;
  QStringList tree;
  // Has to exist before the click, which doesn't return while the window is open. Title and tree
  // are copied out because the window isn't there to ask once the click is over.
  OnNextModal look([&](QWidget* modal) {
    auto* window = qobject_cast<ChangesWindow*>(modal);
    if (window != nullptr) {
      title = window->windowTitle();
      tree = DescribeTree(window->Tree());
    }
    // Closes whatever opened, even a window of another type, so a wrong window fails the
    // comparisons below and doesn't hang the test.
    modal->close();
  });
  QTest::mouseClick(dialog.ShowChangesButton(), Qt::LeftButton);

  QCOMPARE(title, QString("Changes - b.bps"));
  // Two spaces of indent for each level and " | " between columns: the field, its old value and
  // its patched one.
  QCOMPARE(tree, QStringList({"Enemies", "  5 \"Spiteful Crow\"", "    hp | 20 | 1200", "Items",
                              "  17 \"Cracked Bat\"", "    cost | 18 | 40"}));
  QVERIFY(h.recorders.feedback.warnings.empty());
  QVERIFY(h.Files() == before);
  QCOMPARE(ReadFileBytes(h.rom), PatchReportHarness::Rom().Bytes());
}

void PatchReportTest::ShowChangesWarnsOfAPatchThatDoesNotFit() {
  PatchReportHarness h;
  // A patch for a ROM that differs from the loaded one in the byte at 0x2F0000, so its source
  // checksum can't match. The patch itself changes the byte after that.
  RomFixture other = PatchReportHarness::Rom();
  other.Put8(0x2F0000, 1);
  RomFixture otherEdited = other;
  otherEdited.Put8(0x2F0001, 1);
  WriteFileBytes(h.dir.File("other.bps"), BpsPatchBetween(other.Bytes(), otherEdited.Bytes()));
  struct Case {
    QString patch;
    QString warning;  // how it begins
  };
  // The last case names the ROM itself as the patch. It begins with 12 34 56, which is the
  // signature of neither format.
  const Case cases[] = {
      {"", "Name the ROM to patch and the patch."},
      {Q(h.dir.File("other.bps")), "This patch was made for a different ROM (CRC32 "},
      {Q(h.rom), "\"" + Q(h.rom) + "\" is neither an IPS nor a BPS patch."},
  };
  for (const Case& c : cases) {
    // The cases share one harness, so the warnings of the previous case have to go before this
    // one's are counted.
    h.recorders.feedback.warnings.clear();
    ApplyPatchDialog dialog(h.recorders.context);
    dialog.PatchField()->setText(c.patch);
    bool opened = false;
    // Not expected to find a changes window. If one did open, it would be closed and reported by
    // the flag, and the click wouldn't wait for it.
    OnNextModal look([&](QWidget* modal) {
      opened = qobject_cast<ChangesWindow*>(modal) != nullptr;
      modal->close();
    });
    QTest::mouseClick(dialog.ShowChangesButton(), Qt::LeftButton);
    QVERIFY(!opened);
    QCOMPARE(h.recorders.feedback.warnings.size(), std::size_t{1});
    QVERIFY2(Q(h.recorders.feedback.warnings[0].text).startsWith(c.warning),
             h.recorders.feedback.warnings[0].text.c_str());
  }
}

// The patch is made between images without the 512 header bytes and applied to the loaded ROM,
// which has them. The new file has to be the original header followed by the edited body.
void PatchReportTest::ApplyPatchKeepsTheHeaderAndSaysSoInTheStatusLine() {
  PatchReportHarness h;
  const Bytes headered = PatchReportHarness::Rom().Bytes();
  const Bytes bare(headered.begin() + 512, headered.end());
  Bytes bareEdited = bare;
  // The entry offsets count the copier header, so 512 is taken off to reach the same byte in the
  // bare image. It is the low byte of the HP, which goes from 20 to 0x77.
  bareEdited[EnemyEntryAt(5) + 33 - 512] = 0x77;
  WriteFileBytes(h.dir.File("bare.bps"), BpsPatchBetween(bare, bareEdited));
  MainWindow main(h.recorders.context,
                  {Q(h.dir.File("config/tobrel.ini")), {}});
  main.show();
  QVERIFY(QTest::qWaitForWindowExposed(&main));
  main.RefreshStatusLine();

  const std::string output = h.dir.File("patched.smc");
  OnNextModal fill([&](QWidget* modal) {
    auto* dialog = qobject_cast<ApplyPatchDialog*>(modal);
    if (dialog == nullptr) {
      modal->close();
      return;
    }
    dialog->PatchField()->setText(Q(h.dir.File("bare.bps")));
    dialog->OutputField()->setText(Q(output));
    QTest::mouseClick(dialog->ApplyButton(), Qt::LeftButton);
  });
  // Returns after the dialog has closed, so the file and the status line are checked below and not
  // in the callback.
  main.RunCommand(MainCommand::ApplyPatch);

  QVERIFY(h.recorders.feedback.warnings.empty());
  // The header comes from the loaded image, with its 12 34 56, and not from the patch, which knows
  // nothing of it.
  Bytes expected(headered.begin(), headered.begin() + 512);
  expected.insert(expected.end(), bareEdited.begin(), bareEdited.end());
  QVERIFY(ReadFileBytes(output) == expected);
  // What was written, then how.
  QCOMPARE(main.StatusLineText(),
           QString("Wrote %1 (%2 bytes). Applied to the ROM without its 512-byte copier header; "
                   "the header was kept.")
               .arg(Q(output))
               .arg(expected.size()));
}

// Goes through the whole path from the menu entry to the saved report: three patches added,
// checked, shown as a tree and written as text.
void PatchReportTest::ConflictsWindowListsEachFieldWithThePatchesAndTheirValues() {
  PatchReportHarness h;
  MainWindow main(h.recorders.context,
                  {Q(h.dir.File("config/tobrel.ini")), {}});
  QAction* command = FileMenuAction(main, "Check Patches for Co&nflicts…");
  QVERIFY(command != nullptr);
  // One queue serves four file dialogs: the three clicks on Add Patch take the patches in this
  // order, and Save takes the report's name.
  h.recorders.fileDialogs.answers = {Q(h.dir.File("a.ips")), Q(h.dir.File("b.bps")),
                                     Q(h.dir.File("c.ips")), Q(h.dir.File("report.txt"))};
  QString rom;
  QString title;
  QStringList tree;
  QString summary;
  OnNextModal check([&](QWidget* modal) {
    auto* window = qobject_cast<ConflictsWindow*>(modal);
    if (window == nullptr) {
      modal->close();
      return;
    }
    title = window->windowTitle();
    rom = window->RomField()->text();
    // There is nothing to save before the first check.
    QVERIFY(!window->SaveButton()->isEnabled());
    for (int i = 0; i < 3; ++i) QTest::mouseClick(window->AddPatchButton(), Qt::LeftButton);
    QTest::mouseClick(window->CheckButton(), Qt::LeftButton);
    tree = DescribeTree(window->Tree());
    summary = window->Summary()->text();
    QTest::mouseClick(window->SaveButton(), Qt::LeftButton);
    // Ends the modal window, which lets the trigger below return.
    window->accept();
  });
  command->trigger();

  QCOMPARE(title, QString("Check Patches for Conflicts"));
  QCOMPARE(rom, Q(h.rom));
  // The cost is listed because two patches set it, but marked as the same value and left out of
  // the count, so the summary says one conflict for two fields. The bytes at 0x2F0000 have one
  // patch and don't appear.
  QCOMPARE(tree, QStringList({"Enemies", "  5 \"Spiteful Crow\"", "    hp", "      a.ips | 999",
                              "      b.bps | 1200", "Items", "  17 \"Cracked Bat\"",
                              "    cost (same value)", "      b.bps | 40", "      c.ips | 40"}));
  QCOMPARE(summary, QString("1 conflict"));
  QVERIFY(h.recorders.feedback.warnings.empty());
  const auto& calls = h.recorders.fileDialogs.calls;
  QCOMPARE(calls.size(), std::size_t{4});
  QVERIFY(calls[0].kind == FileDialogKind::Patch && !calls[0].save);
  QVERIFY(calls[3].kind == FileDialogKind::Text && calls[3].save);
  QCOMPARE(Q(ReadFileText(h.dir.File("report.txt"))),
           QString("enemy 5 \"Spiteful Crow\": hp: a.ips 999, b.bps 1200\n"
                   "item 17 \"Cracked Bat\": cost: b.bps 40, c.ips 40 (same value)\n"
                   "1 conflict\n"));
}

// Goes through the refusals in turn on one window: too few patches, a patch that can't be read,
// and a report named over the loaded ROM. The warnings aren't cleared between them, so their count
// rises from 1 to 3.
void PatchReportTest::ConflictsWindowNeedsTwoPatchesAndNamesTrouble() {
  PatchReportHarness h;
  ConflictsWindow window(h.recorders.context);
  // Put straight into the list, so no file dialog answer is needed.
  window.PatchList()->addItem(Q(h.dir.File("a.ips")));
  QTest::mouseClick(window.CheckButton(), Qt::LeftButton);
  QCOMPARE(h.recorders.feedback.warnings.size(), std::size_t{1});
  QCOMPARE(Q(h.recorders.feedback.warnings[0].text),
           QString("Name the ROM and at least two patches."));

  // No such file was written. With two entries the check gets past the count and fails on reading
  // instead.
  window.PatchList()->addItem(Q(h.dir.File("gone.ips")));
  QTest::mouseClick(window.CheckButton(), Qt::LeftButton);
  QCOMPARE(h.recorders.feedback.warnings.size(), std::size_t{2});
  QCOMPARE(
      Q(h.recorders.feedback.warnings[1].text),
      "Could not read the patch \"" + Q(h.dir.File("gone.ips")) + "\": No such file or directory");
  // The failed check leaves no partial result, and so nothing to save.
  QCOMPARE(window.Tree()->topLevelItemCount(), 0);
  QVERIFY(!window.SaveButton()->isEnabled());

  // Save As Text never writes over the loaded ROM.
  window.PatchList()->setCurrentRow(1);
  // Removes the current row, so row 1, the unreadable patch, is selected first. That leaves a.ips
  // in the list.
  QTest::mouseClick(window.RemovePatchButton(), Qt::LeftButton);
  window.PatchList()->addItem(Q(h.dir.File("c.ips")));
  QTest::mouseClick(window.CheckButton(), Qt::LeftButton);
  // a.ips sets an enemy's HP and c.ips an item's cost, so no field has two patches. Saving is
  // still possible after such a result, as the next click shows.
  QCOMPARE(window.Summary()->text(), QString("no conflicts"));
  h.recorders.fileDialogs.answers = {Q(h.rom)};
  QTest::mouseClick(window.SaveButton(), Qt::LeftButton);
  // The third warning is the refused save, and the ROM on disk still has the bytes it was written
  // with.
  QCOMPARE(h.recorders.feedback.warnings.size(), std::size_t{3});
  QCOMPARE(ReadFileBytes(h.rom), PatchReportHarness::Rom().Bytes());
}

TOBREL_QTEST_MAIN(PatchReportTest)
#include "patch_report_qtest.moc"
