// Make BPS Patch (the Create IPS dialog making BPS) and Apply Patch on real widgets,
// against small images made by the tests.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <filesystem>

#include "core/patch/bps_format.h"
#include "core/patch/bps_patcher.h"
#include "core/session/rom_session.h"
#include "gui/patch/apply_patch_dialog.h"
#include "gui/patch/create_ips_dialog.h"
#include "gui/patch/ips_progress_window.h"
#include "gui/patch/make_ebp_dialog.h"
#include <QPlainTextEdit>
#include "support/qt_test_registry.h"
#include "support/gui_recorders.h"
#include "support/rom_fixture.h"
#include "support/qt_test_helpers.h"

using namespace tobrel;
using namespace tobrel::gui;
using tobrel::testing::GuiRecorders;
using tobrel::testing::ReadFileBytes;
using tobrel::testing::RomFixture;
using tobrel::testing::TempDir;
using tobrel::testing::WriteFileBytes;

namespace {

using tobrel::testing::Q;

using Bytes = std::vector<std::uint8_t>;

// An edited EarthBound image, longer than its un-edited copy, loaded into the
// recorders' workspace.
struct PatchDialogsHarness {
  // Declared before the recorders, so it is destroyed after them: the directory outlives the
  // workspace that loaded a ROM from it.
  TempDir dir;
  GuiRecorders recorders;
  std::string edited;
  std::string copy;

  PatchDialogsHarness() {
    copy = RomFixture(1 << 20).EarthBound().WriteTo(dir.File("clean.smc"));
    // The edited image differs from the copy in one byte and in length. The resize sets the total
    // to 1,048,576 + 4,096 = 1,052,672 bytes, the new ones holding 0x77, so a patch between the
    // two must carry growth as well as a changed byte.
    RomFixture editedImage = RomFixture(1 << 20).EarthBound().Put8(0x200, 0xAB);
    editedImage.Bytes().resize((1 << 20) + 4096, 0x77);
    edited = editedImage.WriteTo(dir.File("edited.smc"));
    LoadRom(recorders.workspace, edited, recorders.feedback);
    // Drops whatever loading the ROM played, so a test can compare the whole list with the sounds
    // of its own job.
    recorders.sounds.played.clear();
  }
};

}  // namespace

// Qt Test runs the private slots one after another. Each builds its own directory, recorders and
// images, so no test depends on what another one wrote or queued.
class PatchDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void MakeBpsWritesAPatchOfImagesOfAnyLength();
  void MakeEbpWritesThePatchAndApplyPatchShowsWhatItSays();
  void MakeBpsRefusesAPatchPathThatIsARom();
  // Qt Test pairs a slot with its rows by name: the _data slot runs first, then the test runs once
  // for each row. Renaming one without the other breaks the pairing.
  void ApplyPatchWritesTheNewFileAndOffersToLoadIt_data();
  void ApplyPatchWritesTheNewFileAndOffersToLoadIt();
  void ApplyPatchRefusesAndWritesNothing_data();
  void ApplyPatchRefusesAndWritesNothing();
};

// Fills both fields through the browse buttons, runs the job, then proves the patch by applying it
// to the copy and comparing the result with the edited image. The patch bytes themselves aren't
// compared, so a different but valid encoding would still pass.
void PatchDialogsTest::MakeBpsWritesAPatchOfImagesOfAnyLength() {
  PatchDialogsHarness h;
  CreateIpsDialog dialog(h.recorders.context, nullptr, PatchKind::Bps);
  QCOMPARE(dialog.windowTitle(), QStringLiteral("Create BPS Patch"));
  QStringList labels;
  // Compares the complete list of labels in child order, so a label added to the dialog or moved
  // within it has to be changed here too.
  for (QLabel* label : dialog.findChildren<QLabel*>()) labels << label->text();
  QCOMPARE(labels, (QStringList{"Un-edited ROM to compare against:", "BPS file to save to:"}));
  // Shown because the last check is that the dialog is still visible after a successful job.
  dialog.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));

  std::string patch = h.dir.File("edit.bps");
  // The recorder hands out answers in the order the dialogs ask: the un-edited ROM for the first
  // click, the patch for the second.
  h.recorders.fileDialogs.answers = {Q(h.copy), Q(patch)};
  QTest::mouseClick(dialog.SourceBrowseButton(), Qt::LeftButton);
  QTest::mouseClick(dialog.PatchBrowseButton(), Qt::LeftButton);
  QCOMPARE(h.recorders.fileDialogs.calls.size(), std::size_t{2});
  QVERIFY(h.recorders.fileDialogs.calls[1].kind == FileDialogKind::Bps);
  QVERIFY(h.recorders.fileDialogs.calls[1].save);
  QString progressTitle;
  // Has to be set before the click: the job has already run when the click returns, as the count
  // of jobs right after it shows.
  dialog.SetProgressWindowObserver(
      [&progressTitle](IpsProgressWindow& window) { progressTitle = window.windowTitle(); });
  QTest::mouseClick(dialog.CreateButton(), Qt::LeftButton);

  QCOMPARE(dialog.JobsRun(), 1);
  QCOMPARE(progressTitle, QStringLiteral("Creating BPS"));
  QVERIFY(h.recorders.feedback.warnings.empty());
  QCOMPARE(h.recorders.sounds.played, std::vector<Sound>{Sound::IpsWritten});
  Bytes result;
  // The round trip covers the extra 4,096 bytes too, since the result has to equal the whole
  // edited file and not just the part as long as the copy.
  BpsApplyOutcome outcome = ApplyBpsPatch(ReadFileBytes(patch), ReadFileBytes(h.copy), result);
  QVERIFY2(outcome.status == BpsApplyStatus::Applied, outcome.reason.c_str());
  QVERIFY(result == ReadFileBytes(h.edited));
  QVERIFY(dialog.isVisible());
}

// Names the un-edited ROM as both source and patch. Its bytes are read before the click, so the
// last comparison shows that the refusal came before anything was written over it.
void PatchDialogsTest::MakeBpsRefusesAPatchPathThatIsARom() {
  PatchDialogsHarness h;
  CreateIpsDialog dialog(h.recorders.context, nullptr, PatchKind::Bps);
  const Bytes before = ReadFileBytes(h.copy);
  dialog.SourceField()->setText(Q(h.copy));
  dialog.PatchField()->setText(Q(h.copy));
  QTest::mouseClick(dialog.CreateButton(), Qt::LeftButton);
  QCOMPARE(h.recorders.feedback.warnings.size(), std::size_t{1});
  QCOMPARE(h.recorders.feedback.warnings[0].text,
           std::string("The patch file can't be one of the two ROMs."));
  QVERIFY(ReadFileBytes(h.copy) == before);
}

// Follows an EBP patch from the dialog that makes it to the one that applies it. It makes its own
// pair of images, without the growth of the harness's edited image: they differ in the byte at
// 0x300.
void PatchDialogsTest::MakeEbpWritesThePatchAndApplyPatchShowsWhatItSays() {
  TempDir dir;
  GuiRecorders recorders;
  const std::string clean = RomFixture(1 << 20).EarthBound().WriteTo(dir.File("clean.smc"));
  const std::string edited = RomFixture(1 << 20).EarthBound().Put8(0x300, 0xCD).WriteTo(dir.File("edited.smc"));
  LoadRom(recorders.workspace, edited, recorders.feedback);
  const std::string patch = dir.File("hack.ebp");
  {
    MakeEbpDialog maker(recorders.context);
    QCOMPARE(maker.windowTitle(), QStringLiteral("Make EBP Patch"));
    maker.UneditedField()->setText(Q(clean));
    maker.PatchField()->setText(Q(patch));
    maker.TitleField()->setText(QStringLiteral("Cookie Quest"));
    maker.AuthorField()->setText(QStringLiteral("Ness"));
    maker.DescriptionField()->setPlainText(QStringLiteral("More cookies.\nFewer crows."));
    QTest::mouseClick(maker.MakeButton(), Qt::LeftButton);
    QVERIFY(recorders.feedback.warnings.empty());
    QCOMPARE(maker.WrittenPatch(), Q(patch));
  }
  const Bytes bytes = ReadFileBytes(patch);
  const std::string text(bytes.begin(), bytes.end());
  // The description object follows the IPS end marker directly. The line break typed in the
  // description is stored as a backslash and an n, as JSON requires, and the object itself ends
  // with a real line break.
  QVERIFY(text.ends_with("EOF{\"patcher\": \"EBPatcher\", \"author\": \"Ness\", \"title\": \"Cookie Quest\", "
                         "\"description\": \"More cookies.\\nFewer crows.\"}\n"));

  ApplyPatchDialog dialog(recorders.context);
  dialog.RomField()->setText(Q(clean));
  // Setting the text is enough to fill the description label; no button is clicked before it is
  // checked.
  dialog.PatchField()->setText(Q(patch));
  // Asks isHidden and not isVisible because the dialog isn't shown yet: until then isVisible is
  // false for its children whatever their own state.
  QVERIFY(!dialog.DescriptionLabel()->isHidden());
  // The label's own line breaks separate the fields, while the one inside the description appears
  // as the characters \x0A. The test image isn't the real clean ROM, so the notice follows; it is
  // a notice and no refusal, as the Apply below still writes the file.
  QCOMPARE(dialog.DescriptionLabel()->text(),
           QStringLiteral("Title: Cookie Quest\nAuthor: Ness\nDescription: More cookies.\\x0AFewer crows.\n"
                          "The ROM is not the clean EarthBound (USA) image this patch is made for; the result "
                          "may not be what its author meant."));
  dialog.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));
  QVERIFY(dialog.grab().save(tobrel::testing::ScreenshotPath("apply_patch_ebp.png")));
  // Nothing is written until Apply; then the result is the edited image.
  dialog.OutputField()->setText(Q(dir.File("new.smc")));
  // Answers No to the offer to load the new file.
  recorders.questions.answers = {false};
  QTest::mouseClick(dialog.ApplyButton(), Qt::LeftButton);
  QVERIFY(ReadFileBytes(dir.File("new.smc")) == ReadFileBytes(edited));
  // Another kind of patch shows nothing.
  dialog.PatchField()->setText(Q(clean));
  // A ROM image named as the patch has to hide the label again, so the last patch's description
  // doesn't stay beside a file it doesn't belong to.
  QVERIFY(dialog.DescriptionLabel()->isHidden());
}

// The rows differ in the answer to the load question alone; the file has to be written in both.
void PatchDialogsTest::ApplyPatchWritesTheNewFileAndOffersToLoadIt_data() {
  QTest::addColumn<bool>("load");
  QTest::newRow("loads the new file") << true;
  QTest::newRow("keeps the loaded ROM") << false;
}

void PatchDialogsTest::ApplyPatchWritesTheNewFileAndOffersToLoadIt() {
  QFETCH(bool, load);
  PatchDialogsHarness h;
  // A BPS patch from the copy to the edited image, and an IPS patch of one byte.
  std::string bps = h.dir.File("edit.bps");
  {
    // The maker compares the loaded edited image with the copy, so the patch turns the copy into
    // the edited image.
    CreateIpsDialog maker(h.recorders.context, nullptr, PatchKind::Bps);
    maker.SourceField()->setText(Q(h.copy));
    maker.PatchField()->setText(Q(bps));
    QTest::mouseClick(maker.CreateButton(), Qt::LeftButton);
    QVERIFY(std::filesystem::exists(bps));
  }

  ApplyPatchDialog dialog(h.recorders.context);
  QCOMPARE(dialog.windowTitle(), QStringLiteral("Apply Patch"));
  // The dialog starts with the loaded ROM in its first field. The first browse below replaces it
  // with the copy, the image the patch was made for.
  QCOMPARE(dialog.RomField()->text(), Q(h.edited));
  // The order has to match the three clicks that follow: ROM, patch, new file.
  h.recorders.fileDialogs.answers = {Q(h.copy), Q(bps), Q(h.dir.File("new.smc"))};
  QTest::mouseClick(dialog.RomBrowseButton(), Qt::LeftButton);
  QTest::mouseClick(dialog.PatchBrowseButton(), Qt::LeftButton);
  QTest::mouseClick(dialog.OutputBrowseButton(), Qt::LeftButton);
  const auto& calls = h.recorders.fileDialogs.calls;
  QCOMPARE(calls.size(), std::size_t{3});
  QVERIFY(calls[0].kind == FileDialogKind::Rom && !calls[0].save);
  QVERIFY(calls[1].kind == FileDialogKind::Patch && !calls[1].save);
  QVERIFY(calls[2].kind == FileDialogKind::Rom && calls[2].save);
  // One answer is enough: new.smc doesn't exist yet, so there is no question about replacing it,
  // and the offer to load it is the single question counted below.
  h.recorders.questions.answers = {load};
  const Bytes copyBefore = ReadFileBytes(h.copy);
  const Bytes editedBefore = ReadFileBytes(h.edited);

  QTest::mouseClick(dialog.ApplyButton(), Qt::LeftButton);

  QVERIFY(h.recorders.feedback.warnings.empty());
  // The bytes of the loaded image serve as the expected result, because the patch was made from
  // the copy to that image.
  QVERIFY(ReadFileBytes(h.dir.File("new.smc")) == editedBefore);
  QVERIFY(ReadFileBytes(h.copy) == copyBefore);
  QCOMPARE(h.recorders.questions.asked.size(), std::size_t{1});
  QCOMPARE(h.recorders.questions.asked[0].text,
           "The patched ROM was written to \"" + Q(h.dir.File("new.smc")) + "\". Load it now?");
  QCOMPARE(dialog.result(), int(QDialog::Accepted));
  // Both answers close the dialog as accepted. The path tells them apart, and it is empty after
  // No.
  QCOMPARE(dialog.PathToLoad(), load ? Q(h.dir.File("new.smc")) : QString());
}

// File names are relative to the harness's directory, and an empty one leaves its field empty. The
// message is the end of the expected warning, except "wrong", which the test replaces with a text
// holding checksums known only at run time.
void PatchDialogsTest::ApplyPatchRefusesAndWritesNothing_data() {
  QTest::addColumn<QString>("rom");
  QTest::addColumn<QString>("patch");
  QTest::addColumn<QString>("output");
  QTest::addColumn<QString>("message");
  QTest::newRow("empty field") << "clean.smc"
                               << ""
                               << "new.smc"
                               << "Name the ROM to patch, the patch and the new file.";
  // The ROM to patch is clean.smc while edited.smc is the loaded one, so this row meets the rule
  // about the loaded ROM and not the one about the job's inputs.
  QTest::newRow("new file is the loaded ROM")
      << "clean.smc"
      << "edit.bps"
      << "edited.smc"
      << "The file can't be written over the loaded ROM. Choose another file name.";
  QTest::newRow("new file is the patch")
      << "clean.smc"
      << "edit.bps"
      << "edit.bps"
      << "The file can't be written over one of the files it is made from. Choose another file name.";
  QTest::newRow("new file is the ROM to patch")
      << "clean.smc"
      << "edit.bps"
      << "clean.smc"
      << "The file can't be written over one of the files it is made from. Choose another file name.";
  QTest::newRow("wrong ROM") << "edited.smc"
                             << "edit.bps"
                             << "new.smc"
                             << "wrong";
  // The test writes notes.txt with two letters in it, so the refusal comes from its content and
  // not from a missing file.
  QTest::newRow("not a patch") << "clean.smc"
                               << "notes.txt"
                               << "new.smc"
                               << "is neither an IPS nor a BPS patch.";
}

// Builds a BPS patch by hand that turns clean.smc into itself, tries the row's three names, and
// checks for one warning, no question and an unchanged directory.
void PatchDialogsTest::ApplyPatchRefusesAndWritesNothing() {
  QFETCH(QString, rom);
  QFETCH(QString, patch);
  QFETCH(QString, output);
  QFETCH(QString, message);
  PatchDialogsHarness h;
  Bytes clean = ReadFileBytes(h.copy);
  // In BPS numbers 0x80 is zero, here the length of the metadata. A single SourceRead over the
  // full length then copies the source unchanged.
  Bytes body = {0x80};
  AppendBpsNumber(body, BpsActionNumber(BpsAction::SourceRead, clean.size()));
  Bytes bps = {'B', 'P', 'S', '1'};
  // The source size and the target size, equal because the patch changes nothing.
  AppendBpsNumber(bps, clean.size());
  AppendBpsNumber(bps, clean.size());
  bps.insert(bps.end(), body.begin(), body.end());
  std::uint32_t crc = Crc32(0, clean.data(), clean.size());
  // The checksums of source and target, again equal, low byte first: 0x12345678 would be stored as
  // 78 56 34 12.
  for (std::uint32_t value : {crc, crc}) {
    for (int i = 0; i < 4; ++i) bps.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  }
  // Covers all the bytes before it, the two checksums included, so it has to be computed and
  // appended last.
  std::uint32_t patchCrc = Crc32(0, bps.data(), bps.size());
  for (int i = 0; i < 4; ++i) bps.push_back(static_cast<std::uint8_t>(patchCrc >> (8 * i)));
  WriteFileBytes(h.dir.File("edit.bps"), bps);
  WriteFileBytes(h.dir.File("notes.txt"), {'h', 'i'});
  if (message == "wrong") {
    Bytes edited = ReadFileBytes(h.edited);
    message = QString::fromStdString("This patch was made for a different ROM (CRC32 " +
                                     CrcText(crc) + "); this one is " +
                                     CrcText(Crc32(0, edited.data(), edited.size())) + ".");
  }
  // Taken after the test's own files are written and before the dialog exists. Comparing names and
  // contents of the whole directory catches a new, changed or deleted file.
  std::map<std::string, Bytes> before;
  for (const auto& entry : std::filesystem::directory_iterator(h.dir.Path())) {
    before[entry.path().string()] = ReadFileBytes(entry.path());
  }

  ApplyPatchDialog dialog(h.recorders.context);
  auto path = [&h](const QString& name) {
    return name.isEmpty() ? name : Q(h.dir.File(name.toStdString()));
  };
  dialog.RomField()->setText(path(rom));
  dialog.PatchField()->setText(path(patch));
  dialog.OutputField()->setText(path(output));
  dialog.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));
  QTest::mouseClick(dialog.ApplyButton(), Qt::LeftButton);

  QCOMPARE(h.recorders.feedback.warnings.size(), std::size_t{1});
  // Compares the end because a warning may begin with the full path of the file, which differs
  // from run to run.
  QVERIFY2(QString::fromStdString(h.recorders.feedback.warnings[0].text).endsWith(message),
           h.recorders.feedback.warnings[0].text.c_str());
  // Three rows name an existing file as the output, and still the refusal comes without a question
  // about replacing it.
  QVERIFY(h.recorders.questions.asked.empty());
  // The dialog stays open after a refusal, so the names can be corrected.
  QVERIFY(dialog.isVisible());
  std::map<std::string, Bytes> after;
  for (const auto& entry : std::filesystem::directory_iterator(h.dir.Path())) {
    after[entry.path().string()] = ReadFileBytes(entry.path());
  }
  QVERIFY(after == before);
}

TOBREL_QTEST_MAIN(PatchDialogsTest)
#include "patch_dialogs_qtest.moc"
