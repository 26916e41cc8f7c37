// The Create IPS dialog and the progress window on real widgets; the IPS job runs on
// its worker thread against small images made by the tests.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QThread>

#include <filesystem>

#include "core/session/rom_session.h"
#include "gui/patch/create_ips_dialog.h"
#include "gui/patch/ips_progress_window.h"
#include "support/qt_test_registry.h"
#include "support/gui_recorders.h"
#include "support/rom_fixture.h"
#include "support/qt_test_helpers.h"

using namespace tobrel;
using namespace tobrel::gui;
using tobrel::testing::GuiRecorders;
using tobrel::testing::kFixtureRomSize;
using tobrel::testing::ReadFileBytes;
using tobrel::testing::RomFixture;
using tobrel::testing::TempDir;

namespace {

using tobrel::testing::ScreenshotPath;

// An edited EarthBound image loaded into the recorders' workspace, and what the test
// learns about the progress windows and the warnings of a job.
struct CreateIpsDialogHarness {
  // Declared first so it is destroyed last: the files stay on disk until the recorders, and the
  // workspace that loaded one of them, are gone.
  TempDir dir;
  GuiRecorders recorders;
  // Holds the path of the edited image, not its bytes; tests read the file back through it.
  std::string edited;
  std::string copy;  // the un-edited copy of `edited`
  // Counted by the observer that Create() installs, so jobs started in any other way, such as by a
  // key press, leave it at zero.
  int progressWindows = 0;
  int warningsWhileProgressUp = 0;
  int warningsOffUiThread = 0;

  // Writes two images that differ by the edits at 0x200 and 0x123456, then loads the edited one as
  // the current ROM. The warning callback captures this, so a harness has to stay where it was
  // built. Tests declare it before the dialog, which therefore goes first.
  CreateIpsDialogHarness() {
    copy = RomFixture().EarthBound().WriteTo(dir.File("clean.smc"));
    edited = RomFixture()
                 .EarthBound()
                 .Put8(0x200, 0xAB)
                 .Put8(0x123456, 0x01)
                 .WriteTo(dir.File("edited.smc"));
    LoadRom(recorders.workspace, edited, recorders.feedback);
    // Drops anything recorded while loading, so a test can compare the whole list with just the
    // sounds of its own job.
    recorders.sounds.played.clear();
    recorders.feedback.onWarn = [this](const auto&) {
      // The cast gives null when no modal widget is up or when it is of another class, so only a
      // warning raised over a progress window is counted.
      if (qobject_cast<IpsProgressWindow*>(QApplication::activeModalWidget()))
        ++warningsWhileProgressUp;
      // Widgets may be touched only on the application's thread, so a warning raised from the
      // worker would be an error even if its text were right.
      if (QThread::currentThread() != qApp->thread()) ++warningsOffUiThread;
    };
  }

  // Drives the dialog as a user would: fill both fields, then click. The observer goes in before
  // the click, because the progress window appears and ends within it. Callers check the patch and
  // the counters as soon as this returns, so they rely on the click not returning before the job
  // is over.
  void Create(CreateIpsDialog& dialog, const QString& source, const QString& patch) {
    dialog.SetProgressWindowObserver([this](IpsProgressWindow& window) {
      if (window.isVisible()) ++progressWindows;
    });
    dialog.SourceField()->setText(source);
    dialog.PatchField()->setText(patch);
    QTest::mouseClick(dialog.CreateButton(), Qt::LeftButton);
  }

  static QString Q(const std::string& path) { return QString::fromStdString(path); }
};

}  // namespace

// Qt Test runs the private slots in declaration order. A slot with a companion of the same name
// plus _data runs once per row of it, so the two names must stay in step. Each test builds its own
// recorders, so none depends on what an earlier one left behind.
class CreateIpsDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void LaysOutTheDialog();
  void KeysActAsTheirCommands();
  void EmptyFieldDoesNothing_data();
  void EmptyFieldDoesNothing();
  void BrowseFillsTheFields();
  void RefusedCopiesWarnBeforeAnyProgressWindow_data();
  void RefusedCopiesWarnBeforeAnyProgressWindow();
  void WritesThePatchAndStaysOpenForAnother();
  void ProgressWindowDrawsTheBar();
  void ProgressWindowClosesOnlyWhenTheJobEnds();
  void SavesScreenshots();
};

void CreateIpsDialogTest::LaysOutTheDialog() {
  CreateIpsDialogHarness h;
  CreateIpsDialog dialog(h.recorders.context);
  QCOMPARE(dialog.windowTitle(), QStringLiteral("Create IPS"));
  QStringList labels;
  for (QLabel* label : dialog.findChildren<QLabel*>()) labels << label->text();
  // The list comparison is sensitive to order and count, so an added label, or the same two found
  // in another order, fails here.
  QCOMPARE(labels, (QStringList{"Un-edited ROM to compare against:", "IPS file to save to:"}));
  QCOMPARE(dialog.SourceBrowseButton()->text(), QStringLiteral("Browse"));
  QCOMPARE(dialog.PatchBrowseButton()->text(), QStringLiteral("Browse"));
  QCOMPARE(dialog.CreateButton()->text(), QStringLiteral("Create IPS"));
  QVERIFY(dialog.CreateButton()->isDefault());
  QCOMPARE(dialog.DoneButton()->text(), QStringLiteral("Done"));
  QVERIFY(dialog.SourceField()->text().isEmpty() && dialog.PatchField()->text().isEmpty());
  // Fields left of their Browse buttons, the two buttons below them.
  QVERIFY(dialog.SourceField()->geometry().right() < dialog.SourceBrowseButton()->x());
  QVERIFY(dialog.PatchField()->geometry().bottom() < dialog.CreateButton()->y());
  QVERIFY(dialog.rect().contains(dialog.DoneButton()->geometry()));

  dialog.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));
  QTest::mouseClick(dialog.DoneButton(), Qt::LeftButton);
  QVERIFY(!dialog.isVisible());
  // Zero is QDialog::Rejected: Done merely dismisses the dialog and doesn't report acceptance.
  QCOMPARE(dialog.result(), 0);
}

void CreateIpsDialogTest::KeysActAsTheirCommands() {
  CreateIpsDialogHarness h;
  CreateIpsDialog dialog(h.recorders.context);
  dialog.show();
  dialog.activateWindow();
  // setFocus() gives real keyboard focus only inside the active window, so the key steps wait for
  // activation.
  QVERIFY(QTest::qWaitForWindowActive(&dialog));
  auto& dialogs = h.recorders.fileDialogs;

  // A Browse button pressed from the keyboard fills its field and moves the focus on, so
  // that Return doesn't browse again.
  dialogs.answers = {CreateIpsDialogHarness::Q(h.copy)};
  dialog.SourceBrowseButton()->setFocus();
  QTest::keyClick(dialog.SourceBrowseButton(), Qt::Key_Space);
  QCOMPARE(dialog.SourceField()->text(), CreateIpsDialogHarness::Q(h.copy));
  QCOMPARE(dialog.focusWidget(), dialog.PatchField());

  // Enter in a field is Create IPS, the default button.
  std::string patch = h.dir.File("enter.ips");
  dialog.PatchField()->setText(CreateIpsDialogHarness::Q(patch));
  QTest::keyClick(dialog.PatchField(), Qt::Key_Return);
  QCOMPARE(dialog.JobsRun(), 1);
  QVERIFY(std::filesystem::exists(patch));
  QVERIFY(dialog.isVisible());
  // Still one call, the one made by Space, so Return reached the default button and not a Browse
  // button.
  QCOMPARE(dialogs.calls.size(), std::size_t{1});

  // The patch's Browse moves on to Create IPS.
  dialogs.answers = {CreateIpsDialogHarness::Q(h.dir.File("browsed.ips"))};
  dialog.PatchBrowseButton()->click();
  QCOMPARE(dialog.focusWidget(), dialog.CreateButton());

  // Escape ends it as Done does, browsing for nothing.
  QTest::keyClick(dialog.PatchField(), Qt::Key_Escape);
  QVERIFY(!dialog.isVisible());
  QCOMPARE(dialog.result(), 0);
  // Two calls match the two Browse presses; a third would mean that Escape had set off a button.
  QCOMPARE(dialogs.calls.size(), std::size_t{2});
}

void CreateIpsDialogTest::EmptyFieldDoesNothing_data() {
  QTest::addColumn<bool>("sourceGiven");
  QTest::addColumn<bool>("patchGiven");
  QTest::newRow("no copy") << false << true;
  QTest::newRow("no patch") << true << false;
  QTest::newRow("neither") << false << false;
}

void CreateIpsDialogTest::EmptyFieldDoesNothing() {
  QFETCH(bool, sourceGiven);
  QFETCH(bool, patchGiven);
  CreateIpsDialogHarness h;
  CreateIpsDialog dialog(h.recorders.context);
  std::string patch = h.dir.File("out.ips");
  // A field that isn't given gets a null QString, which the line edit shows as empty text.
  h.Create(dialog, sourceGiven ? CreateIpsDialogHarness::Q(h.copy) : QString(),
           patchGiven ? CreateIpsDialogHarness::Q(patch) : QString());
  QCOMPARE(dialog.JobsRun(), 0);
  QCOMPARE(h.progressWindows, 0);
  QVERIFY(h.recorders.feedback.warnings.empty());
  QVERIFY(h.recorders.sounds.played.empty());
  // Where no patch path was given this holds trivially; it matters in the "no copy" row, where the
  // dialog did know the path.
  QVERIFY(!std::filesystem::exists(patch));
}

void CreateIpsDialogTest::BrowseFillsTheFields() {
  CreateIpsDialogHarness h;
  CreateIpsDialog dialog(h.recorders.context);
  auto& dialogs = h.recorders.fileDialogs;
  // The answers are used up in order, one per Browse click, and the empty one stands for a
  // cancelled dialog. The paths needn't exist, since only the field texts are compared.
  dialogs.answers = {"/roms/clean.smc", "/patches/mine.ips", QString()};
  QTest::mouseClick(dialog.SourceBrowseButton(), Qt::LeftButton);
  QTest::mouseClick(dialog.PatchBrowseButton(), Qt::LeftButton);
  QTest::mouseClick(dialog.PatchBrowseButton(), Qt::LeftButton);  // cancelled: the field stays
  QCOMPARE(dialog.SourceField()->text(), QStringLiteral("/roms/clean.smc"));
  QCOMPARE(dialog.PatchField()->text(), QStringLiteral("/patches/mine.ips"));
  QCOMPARE(dialogs.calls.size(), std::size_t{3});
  // The copy is opened for reading and the patch for saving, so the save flag has to differ
  // between the two.
  QVERIFY(dialogs.calls[0].kind == FileDialogKind::Rom && !dialogs.calls[0].save);
  QVERIFY(dialogs.calls[1].kind == FileDialogKind::Ips && dialogs.calls[1].save);
}

void CreateIpsDialogTest::RefusedCopiesWarnBeforeAnyProgressWindow_data() {
  QTest::addColumn<QString>("copyKind");
  QTest::addColumn<QString>("warning");
  QTest::newRow("missing copy") << "missing"
                                << "Error Opening ROM for Reading";
  QTest::newRow("copy of another kind, same size") << "other kind"
                                                   << "The two ROM are not compatible.";
  QTest::newRow("copy of another size") << "other size"
                                        << "The two ROM are of different size";
}

void CreateIpsDialogTest::RefusedCopiesWarnBeforeAnyProgressWindow() {
  QFETCH(QString, copyKind);
  QFETCH(QString, warning);
  CreateIpsDialogHarness h;
  std::string copy = h.dir.File("copy.smc");
  // "missing" matches neither condition, so no file is written for it. This row leaves out
  // EarthBound() but keeps the default size, so only the kind of ROM can cause the refusal; the
  // next one keeps the kind and changes only the size.
  if (copyKind == "other kind") RomFixture().WriteTo(copy);
  if (copyKind == "other size") RomFixture(kFixtureRomSize + 512).EarthBound().WriteTo(copy);
  std::string patch = h.dir.File("out.ips");

  CreateIpsDialog dialog(h.recorders.context);
  dialog.show();
  h.Create(dialog, CreateIpsDialogHarness::Q(copy), CreateIpsDialogHarness::Q(patch));

  // The checks come first: the warning shows with no "Creating IPS" window behind it,
  // and no job starts.
  QCOMPARE(dialog.JobsRun(), 0);
  QCOMPARE(h.progressWindows, 0);
  QCOMPARE(h.recorders.feedback.warnings.size(), std::size_t{1});
  QCOMPARE(QString::fromStdString(h.recorders.feedback.warnings[0].text), warning);
  QCOMPARE(h.recorders.feedback.warnings[0].title, std::string("Warning"));
  QCOMPARE(h.warningsWhileProgressUp, 0);
  QCOMPARE(h.warningsOffUiThread, 0);
  QVERIFY(!std::filesystem::exists(patch));
  QVERIFY(h.recorders.sounds.played.empty());
  QVERIFY(dialog.isVisible());
  // The dialog was opened with show(), not exec(), so this also relies on it being modal by
  // itself. A progress window left open would be returned here instead.
  QVERIFY(QApplication::activeModalWidget() == &dialog);
}

void CreateIpsDialogTest::WritesThePatchAndStaysOpenForAnother() {
  CreateIpsDialogHarness h;
  CreateIpsDialog dialog(h.recorders.context);
  dialog.show();
  std::string patch = h.dir.File("first.ips");
  h.Create(dialog, CreateIpsDialogHarness::Q(h.copy), CreateIpsDialogHarness::Q(patch));

  QVERIFY(h.recorders.feedback.warnings.empty());
  QCOMPARE(h.progressWindows, 1);
  QCOMPARE(h.recorders.sounds.played, std::vector<Sound>{Sound::IpsWritten});
  // Offsets take three bytes and sizes two, high byte first: 0x200 becomes 00 02 00, then 00 01
  // for one byte, then AB. With the 5-byte header, two 6-byte records and the 3-byte trailer the
  // patch is exactly 20 bytes, so a stray or merged record would fail the comparison.
  const std::vector<std::uint8_t> expected = {
      'P',  'A',  'T',  'C',  'H',         //
      0x00, 0x02, 0x00, 0x00, 0x01, 0xAB,  // offset, size, byte
      0x12, 0x34, 0x56, 0x00, 0x01, 0x01,  //
      'E',  'O',  'F'};
  QCOMPARE(ReadFileBytes(patch), expected);

  // A second patch gets a fresh window that waits for its own job.
  std::string second = h.dir.File("second.ips");
  h.Create(dialog, CreateIpsDialogHarness::Q(h.copy), CreateIpsDialogHarness::Q(second));
  QCOMPARE(dialog.JobsRun(), 2);
  QCOMPARE(h.progressWindows, 2);
  QCOMPARE(ReadFileBytes(second), expected);
  QVERIFY(dialog.isVisible());
  // The loaded image is untouched and still usable.
  QVERIFY(h.recorders.workspace.rom.loaded);
  // Reads the file on disk rather than the workspace, showing that the edit at 0x200 survived both
  // jobs.
  QCOMPARE(ReadFileBytes(h.edited)[0x200], std::uint8_t{0xAB});
}

void CreateIpsDialogTest::ProgressWindowDrawsTheBar() {
  GuiRecorders recorders;
  // The window watches this object instead of copying it, as the later changes to it show, so it
  // is declared first and outlives the window.
  IpsProgress progress;
  progress.bytesDone = 1500000;
  IpsProgressWindow window(progress, recorders.fonts.normal);
  QCOMPARE(window.windowTitle(), QStringLiteral("Creating IPS"));
  QCOMPARE(window.BytesLabel()->text(), QStringLiteral("Working"));
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QTRY_VERIFY(window.Ticks() >= 1);
  QCOMPARE(window.BytesLabel()->text(), QStringLiteral("1500000 bytes done"));
  // No total is set above, so the default one applies; 1500000 done gives 50 with a total of about
  // 3000000.
  QCOMPARE(window.Percent(), 50);

  // The coordinates below are image pixels, so they fit only a device pixel ratio of 1. The frame
  // spans x 14 to 115 and y 34 to 59, leaving an interior of 100 by 24 pixels: one column per
  // percent, starting at x = 15.
  QImage shot = window.grab().toImage();
  auto at = [&shot](int x, int y) { return shot.pixelColor(x, y); };
  QCOMPARE(at(14, 34), QColor(Qt::black));  // frame corners
  QCOMPARE(at(115, 59), QColor(Qt::black));
  QCOMPARE(at(65, 50), QColor(Qt::black));   // the bar's edge at 15 + 50
  QVERIFY(at(40, 45) != QColor(Qt::white));  // the pattern
  QCOMPARE(at(112, 57), QColor(Qt::white));  // the empty rest of the frame

  // The pattern alternates between the two strips from one tick to the next.
  int ticks = window.Ticks();
  QTRY_VERIFY(window.Ticks() > ticks);
  QImage next = window.grab().toImage();
  // The wait may let several ticks pass, so parity decides: from tick 1 to 2 the strips must
  // differ, from 1 to 3 they must match. bytesDone stays the same, so the 50 filled columns
  // compared are the same ones.
  bool samePhase = (window.Ticks() - ticks) % 2 == 0;
  QCOMPARE(shot.copy(15, 35, 50, 24) == next.copy(15, 35, 50, 24), samePhase);

  // A zero total must give 0 percent rather than a division by zero.
  progress.total = 0;
  ticks = window.Ticks();
  QTRY_VERIFY(window.Ticks() > ticks);
  QCOMPARE(window.Percent(), 0);
}

void CreateIpsDialogTest::ProgressWindowClosesOnlyWhenTheJobEnds() {
  GuiRecorders recorders;
  IpsProgress progress;
  IpsProgressWindow window(progress, recorders.fonts.normal);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QTest::keyClick(&window, Qt::Key_Escape);
  window.close();
  // Waiting several ticks gives a close that was merely delayed the time to show itself.
  QTest::qWait(3 * IpsProgressWindow::kTickMs);
  QVERIFY(window.isVisible());

  progress.finished = true;
  QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 1000);
  // The window resets the flag as it closes, so the same progress object doesn't start the next
  // job already finished.
  QVERIFY(!progress.finished);
}

void CreateIpsDialogTest::SavesScreenshots() {
  CreateIpsDialogHarness h;
  CreateIpsDialog dialog(h.recorders.context);
  dialog.SourceField()->setText(CreateIpsDialogHarness::Q(h.copy));
  dialog.PatchField()->setText(CreateIpsDialogHarness::Q(h.dir.File("hack.ips")));
  dialog.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));
  QVERIFY(dialog.grab().save(ScreenshotPath("create_ips_dialog.png")));

  IpsProgress progress;
  progress.bytesDone = 1887744;
  progress.total = static_cast<std::int32_t>(kFixtureRomSize);
  IpsProgressWindow window(progress, h.recorders.fonts.normal);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QTRY_VERIFY(window.Ticks() >= 1);
  QTest::qWait(20);
  QVERIFY(window.grab().save(ScreenshotPath("ips_progress_window.png")));
  // The window refuses an ordinary close, so the flag is what takes it down before it is
  // destroyed.
  progress.finished = true;
  QTRY_VERIFY(!window.isVisible());
}

// The class with Q_OBJECT is defined in this .cpp file, so its moc output has to be included here,
// after the definition, for the meta-object code to be built.
TOBREL_QTEST_MAIN(CreateIpsDialogTest)
#include "create_ips_dialog_qtest.moc"
