// The files the program's dialogs write, on real dialogs with the file dialogs replaced:
// never over the loaded ROM or a job's input, a typed name of an existing file asked
// about before anything runs, save dialogs named after the loaded ROM only, and the
// status line saying what was written.

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>

#include "core/diff/rom_diff.h"
#include "core/files/output_file.h"
#include "core/patch/patch_job.h"
#include "core/session/rom_session.h"
#include "gui/changes_window.h"
#include "gui/editors/editor_menus.h"
#include "gui/editors/table_csv_commands.h"
#include "gui/main_window.h"
#include "gui/patch/apply_patch_dialog.h"
#include "gui/patch/create_ips_dialog.h"
#include "support/qt_test_registry.h"
#include "support/gui_recorders.h"
#include "support/rom_fixture.h"
#include "support/qt_test_helpers.h"

using namespace tobrel;
using namespace tobrel::gui;
using tobrel::testing::ReadFileBytes;
using tobrel::testing::RomFixture;

namespace {

using tobrel::testing::Q;

using Bytes = std::vector<std::uint8_t>;

// An edited EarthBound image loaded over recorders, its un-edited copy, and another ROM
// the user did not mean to replace.
struct OutputFilesHarness {
  testing::TempDir dir;
  testing::GuiRecorders recorders;
  QStringList notes;
  std::string edited;
  std::string copy;
  std::string other;

  OutputFilesHarness() {
    copy = RomFixture(1 << 20).EarthBound().WriteTo(dir.File("clean.smc"));
    edited = RomFixture(1 << 20).EarthBound().Put8(0x200, 0xAB).WriteTo(dir.File("edited.smc"));
    other = RomFixture(1 << 20).EarthBound().Put8(0x300, 0xCD).WriteTo(dir.File("other.smc"));
    recorders.context.showStatusNote = [this](const QString& note) { notes << note; };
    LoadRom(recorders.workspace, edited, recorders.feedback);
    recorders.sounds.played.clear();
  }

  std::string Wrote(const std::string& path) const {
    return "Wrote " + path + " (" + std::to_string(std::filesystem::file_size(path)) + " bytes)";
  }
};

// A dialog whose typed output is checked before its job: how to name the output in it,
// run the job, and what was written.
struct TypedOutputCase {
  QString what;
  QString title;
  std::function<std::unique_ptr<QDialog>(OutputFilesHarness&)> make;
  std::function<QLineEdit*(QDialog&)> output;
  std::function<QPushButton*(QDialog&)> browse;
  std::function<QPushButton*(QDialog&)> start;
  QString refusedOverTheRom;  // the message when the output names the loaded ROM
};

std::vector<TypedOutputCase> TypedOutputCases() {
  auto createDialog = [](PatchKind kind) {
    return [kind](OutputFilesHarness& h) -> std::unique_ptr<QDialog> {
      auto dialog = std::make_unique<CreateIpsDialog>(h.recorders.context, nullptr, kind);
      dialog->SourceField()->setText(Q(h.copy));
      return dialog;
    };
  };
  auto create = [](QDialog& d) { return &static_cast<CreateIpsDialog&>(d); };
  auto apply = [](QDialog& d) { return &static_cast<ApplyPatchDialog&>(d); };
  const QString patchIsRom = kPatchIsRomText;
  return {
      {"Create IPS", "Create IPS", createDialog(PatchKind::Ips),
       [create](QDialog& d) { return create(d)->PatchField(); },
       [create](QDialog& d) { return create(d)->PatchBrowseButton(); },
       [create](QDialog& d) { return create(d)->CreateButton(); }, patchIsRom},
      {"Create BPS", "Create BPS Patch", createDialog(PatchKind::Bps),
       [create](QDialog& d) { return create(d)->PatchField(); },
       [create](QDialog& d) { return create(d)->PatchBrowseButton(); },
       [create](QDialog& d) { return create(d)->CreateButton(); }, patchIsRom},
      {"Apply Patch", "Apply Patch",
       [](OutputFilesHarness& h) -> std::unique_ptr<QDialog> {
         // A patch of the edited image to itself: one that applies to it.
         const std::string patch = h.dir.File("same.ips");
         IpsProgress progress;
         testing::RecordingFeedback quiet;
         RunIpsJob(h.recorders.workspace.rom.stream, h.copy, patch, progress, quiet);
         auto dialog = std::make_unique<ApplyPatchDialog>(h.recorders.context);
         dialog->RomField()->setText(Q(h.copy));
         dialog->PatchField()->setText(Q(patch));
         return dialog;
       },
       [apply](QDialog& d) { return apply(d)->OutputField(); },
       [apply](QDialog& d) { return apply(d)->OutputBrowseButton(); },
       [apply](QDialog& d) { return apply(d)->ApplyButton(); }, kOverLoadedRomText},
  };
}

}  // namespace

class OutputFilesTest : public QObject {
  Q_OBJECT

 private slots:
  void ExportsAndReportsNeverReplaceTheLoadedRomOrAnInput() {
    OutputFilesHarness h;
    const Bytes rom = ReadFileBytes(h.edited);
    const Bytes copy = ReadFileBytes(h.copy);
    auto& answers = h.recorders.fileDialogs.answers;
    auto& warnings = h.recorders.feedback.warnings;

    // File > Export Table to CSV… of an editor, given the loaded ROM.
    answers = {Q(h.edited)};
    ExportTableToCsv(h.recorders.context, nullptr, {CsvTable::Enemies});
    QCOMPARE(warnings.size(), std::size_t{1});
    QCOMPARE(warnings.back().text, std::string(kOverLoadedRomText));

    // The Changes window's Save As Text…, given the loaded ROM or the un-edited copy.
    ChangesWindow changes(h.recorders.context, [&h] { return DiffRomFiles(h.edited, h.copy); }, {});
    changes.SetInputs({h.copy});
    answers = {Q(h.edited), Q(h.copy)};
    changes.SaveButton()->click();
    changes.SaveButton()->click();
    QCOMPARE(warnings.size(), std::size_t{3});
    QCOMPARE(warnings[1].text, std::string(kOverLoadedRomText));
    QCOMPARE(warnings[2].text, std::string(kOverInputText));
    QVERIFY(ReadFileBytes(h.edited) == rom);
    QVERIFY(ReadFileBytes(h.copy) == copy);
    QVERIFY(h.notes.isEmpty());

    // Elsewhere they are written and named in the status line; the dialogs open in the
    // loaded ROM's folder, the CSV one on the table's name.
    const std::string csv = h.dir.File("enemies.csv");
    const std::string report = h.dir.File("changes.txt");
    answers = {Q(csv), Q(report)};
    const std::size_t callsBefore = h.recorders.fileDialogs.calls.size();
    ExportTableToCsv(h.recorders.context, nullptr, {CsvTable::Enemies});
    changes.SaveButton()->click();
    QCOMPARE(h.notes, (QStringList{Q(h.Wrote(csv)), Q(h.Wrote(report))}));
    const auto& calls = h.recorders.fileDialogs.calls;
    for (const auto& call : calls) QVERIFY(call.save);
    QCOMPARE(calls.at(callsBefore).presetPath, Q(csv));
    QCOMPARE(calls.back().presetPath, Q(h.dir.Path().string()));
  }

  void ATypedNameOfAnExistingFileIsAskedAbout() {
    for (const TypedOutputCase& c : TypedOutputCases()) {
      // No, the default: nothing runs and the file stays.
      {
        OutputFilesHarness h;
        std::unique_ptr<QDialog> dialog = c.make(h);
        const Bytes before = ReadFileBytes(h.other);
        c.output(*dialog)->setText(Q(h.other));
        c.start(*dialog)->click();
        const auto& asked = h.recorders.questions.asked;
        QVERIFY2(asked.size() == 1, qPrintable(c.what));
        QCOMPARE(asked[0].text, QString("other.smc already exists. Replace it?"));
        QCOMPARE(asked[0].title, c.title);
        QVERIFY(asked[0].defaultAnswer == DefaultAnswer::No);
        QVERIFY2(ReadFileBytes(h.other) == before, qPrintable(c.what));
        QVERIFY2(h.recorders.feedback.warnings.empty(), qPrintable(c.what));
        QVERIFY2(dialog->result() == 0, qPrintable(c.what));
      }
      // Yes: the job replaces it. A name the file dialog chose was asked about there.
      for (bool browsed : {false, true}) {
        OutputFilesHarness h;
        std::unique_ptr<QDialog> dialog = c.make(h);
        const Bytes before = ReadFileBytes(h.other);
        h.recorders.questions.answers = {true};
        if (browsed) {
          h.recorders.fileDialogs.answers = {Q(h.other)};
          c.browse(*dialog)->click();
        } else {
          c.output(*dialog)->setText(Q(h.other));
        }
        c.start(*dialog)->click();
        const QString what = c.what + (browsed ? ", browsed" : ", typed");
        int replaceQuestions = 0;
        for (const auto& question : h.recorders.questions.asked) {
          if (question.text.endsWith("Replace it?")) ++replaceQuestions;
        }
        QVERIFY2(replaceQuestions == (browsed ? 0 : 1), qPrintable(what));
        QVERIFY2(h.recorders.feedback.warnings.empty(), qPrintable(what));
        QVERIFY2(ReadFileBytes(h.other) != before, qPrintable(what));
      }
      // The loaded ROM: the guard's message, no question, nothing written.
      {
        OutputFilesHarness h;
        std::unique_ptr<QDialog> dialog = c.make(h);
        const Bytes before = ReadFileBytes(h.edited);
        c.output(*dialog)->setText(Q(h.edited));
        c.start(*dialog)->click();
        QVERIFY2(h.recorders.questions.asked.empty(), qPrintable(c.what));
        QCOMPARE(h.recorders.feedback.warnings.size(), std::size_t{1});
        QCOMPARE(Q(h.recorders.feedback.warnings[0].text), c.refusedOverTheRom);
        QVERIFY(ReadFileBytes(h.edited) == before);
      }
    }
  }

  void TheReplaceQuestionAnswersNoToEnterAndEscape() {
    // The program's own message box, as the user meets it.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
      OutputFilesHarness h;
      h.recorders.context.questions = nullptr;
      CreateIpsDialog dialog(h.recorders.context);
      dialog.SourceField()->setText(Q(h.copy));
      dialog.PatchField()->setText(Q(h.other));
      const Bytes before = ReadFileBytes(h.other);
      QString seen;
      QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box != nullptr);
        seen = box->windowTitle() + ": " + box->text();
        QCOMPARE(box->defaultButton(), box->button(QMessageBox::No));
        QTest::keyClick(box->focusWidget() != nullptr ? box->focusWidget() : box, key);
      });
      dialog.CreateButton()->click();
      QCOMPARE(seen, QString("Create IPS: other.smc already exists. Replace it?"));
      QCOMPARE(dialog.JobsRun(), 0);
      QVERIFY(ReadFileBytes(h.other) == before);
    }
  }

  void ApplyPatchSaysWhatItWrote() {
    OutputFilesHarness h;
    std::unique_ptr<QDialog> dialog = TypedOutputCases()[2].make(h);
    auto& apply = static_cast<ApplyPatchDialog&>(*dialog);
    const std::string result = h.dir.File("patched.smc");
    h.recorders.fileDialogs.answers = {Q(result)};
    apply.OutputBrowseButton()->click();
    QCOMPARE(h.recorders.fileDialogs.calls.back().presetPath, Q(h.dir.Path().string()));
    // On to Apply, so that Return doesn't browse again.
    QCOMPARE(apply.focusWidget(), apply.ApplyButton());
    apply.ApplyButton()->click();
    QCOMPARE(apply.Notice(), Q(h.Wrote(result)));
  }

  void CopierHeaderCommandsNameTheFileAfterTheLoadedRom() {
    OutputFilesHarness h;
    EditorMenus menus;
    h.recorders.context.editorMenus = &menus;
    MainWindow window(h.recorders.context,
                      {QString::fromStdString(h.dir.File("config/tobrel.ini")), {}});
    window.LoadRomFile(Q(h.edited));
    const Bytes otherBefore = ReadFileBytes(h.other);
    const auto& calls = h.recorders.fileDialogs.calls;

    // Enter in the save dialog takes the offered name.
    const std::string headerless = h.dir.File("edited (no header).smc");
    h.recorders.fileDialogs.answers = {Q(headerless)};
    window.RunCommand(MainCommand::RemoveCopierHeader);
    QCOMPARE(calls.back().presetPath, Q(headerless));
    QVERIFY(calls.back().save);
    QCOMPARE(std::filesystem::file_size(headerless), std::filesystem::file_size(h.edited) - 512);
    QCOMPARE(window.StatusLineText(), Q(h.Wrote(headerless)));

    window.LoadRomFile(Q(headerless));
    const std::string headered = h.dir.File("edited (no header) (header).smc");
    h.recorders.fileDialogs.answers = {Q(headered)};
    window.RunCommand(MainCommand::AddCopierHeader);
    QCOMPARE(calls.back().presetPath, Q(headered));
    QVERIFY(ReadFileBytes(headered) == ReadFileBytes(h.edited));
    QCOMPARE(window.StatusLineText(), Q(h.Wrote(headered)));
    QVERIFY(ReadFileBytes(h.other) == otherBefore);
    QVERIFY(h.recorders.feedback.warnings.empty());

    // Make IPS and Make BPS Patch offer the loaded ROM's name beside it.
    for (const char* extension : {".ips", ".bps"}) {
      CreateIpsDialog dialog(h.recorders.context, nullptr,
                             QString(extension) == ".bps" ? PatchKind::Bps : PatchKind::Ips);
      dialog.PatchBrowseButton()->click();
      QCOMPARE(calls.back().presetPath,
               Q(h.dir.File(std::string("edited (no header)") + extension)));
    }
  }
};

TOBREL_QTEST_MAIN(OutputFilesTest)
#include "output_files_qtest.moc"
