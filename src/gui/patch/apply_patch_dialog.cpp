/*
 * Lets the user name a ROM, a patch and a new file, then has the core write the patched image. The
 * three text fields are the source of truth: the Browse buttons only fill them in, and each action
 * reads them afresh. Changing the ROM or the patch refreshes the description, while Apply passes
 * the output name through a guard and a replace question before the core is called. The results
 * stay in the notice and the path to load, which the opener reads after the dialog closes, because
 * nothing is loaded here.
 */
#include "gui/patch/apply_patch_dialog.h"

#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <string>

#include "core/diff/patch_report.h"
#include "core/files/replacing_file.h"
#include "core/patch/bps_patcher.h"
#include "core/patch/ebp_format.h"
#include "core/patch/patch_file_apply.h"
#include "core/patch/patch_job.h"
#include "core/session/patch_description.h"
#include "core/session/status_line.h"
#include "core/session/workspace.h"
#include "gui/changes_window.h"
#include "gui/gui_feedback.h"
#include "gui/output_names.h"
#include "gui/replace_question.h"

namespace tobrel::gui {
namespace {

constexpr const char* kWarningTitle = "Warning";

// Encodes a field's text as the bytes the core takes as a path, the reverse of the `decodeName`
// calls in this dialog.
std::string PathOf(const QString& text) { return QFile::encodeName(text).toStdString(); }

}  // namespace

ApplyPatchDialog::ApplyPatchDialog(AppContext& context, QWidget* parent)
    : QDialog(parent), m_context(context) {
  setWindowTitle(tr("Apply Patch"));
  setModal(true);
  CreateWidgets();
  ConnectWidgets();
  const RomImage& rom = m_context.workspace.rom;
  // Set after the signals are connected, so this already runs RefreshDescription, which keeps the
  // label hidden while the patch field is empty.
  if (rom.loaded) m_rom->setText(QFile::decodeName(QByteArray::fromStdString(rom.stream.Path())));
}

void ApplyPatchDialog::CreateWidgets() {
  auto* grid = new QGridLayout(this);
  // Each entry takes two grid rows, the caption at `row * 2` and the field with its button below.
  // Entry 2 therefore fills rows 4 and 5, and the description and the buttons follow in rows 6 and
  // 7. `field` and `browse` are references to pointers, so the call fills in the members
  // themselves.
  auto addRow = [this, grid](int row, const QString& caption, QLineEdit*& field,
                             QPushButton*& browse) {
    grid->addWidget(new QLabel(caption, this), row * 2, 0, 1, 2);
    field = new QLineEdit(this);
    field->setMinimumWidth(320);
    grid->addWidget(field, row * 2 + 1, 0);
    browse = new QPushButton(tr("Browse"), this);
    grid->addWidget(browse, row * 2 + 1, 1);
  };
  addRow(0, tr("ROM to patch:"), m_rom, m_romBrowse);
  addRow(1, tr("Patch (IPS, EBP or BPS):"), m_patch, m_patchBrowse);
  addRow(2, tr("New file to write:"), m_output, m_outputBrowse);
  m_description = new QLabel(this);
  // The text comes from the patch file, and a label's default format would render anything that
  // looks like markup.
  m_description->setTextFormat(Qt::PlainText);
  m_description->setWordWrap(true);
  m_description->setAccessibleName(tr("What the patch says it is"));
  m_description->hide();
  grid->addWidget(m_description, 6, 0, 1, 2);
  auto* buttons = new QHBoxLayout;
  m_showChanges = new QPushButton(tr("Show Changes…"), this);
  // Buttons in a dialog are auto-default unless told otherwise, and Return would then press this
  // one instead of Apply while it has the focus.
  m_showChanges->setAutoDefault(false);
  buttons->addWidget(m_showChanges);
  buttons->addStretch();
  m_apply = new QPushButton(tr("Apply"), this);
  m_apply->setDefault(true);
  m_cancel = new QPushButton(tr("Cancel"), this);
  buttons->addWidget(m_apply);
  buttons->addWidget(m_cancel);
  grid->addLayout(buttons, 7, 0, 1, 2);
}

void ApplyPatchDialog::ConnectWidgets() {
  // After a file is chosen the focus moves to the next field, so that Return doesn't
  // browse again.
  connect(m_romBrowse, &QPushButton::clicked, this, [this] {
    QString path = m_context.fileDialogs.Open(this, FileDialogKind::Rom);
    if (path.isEmpty()) return;
    m_rom->setText(path);
    m_patch->setFocus();
  });
  connect(m_patchBrowse, &QPushButton::clicked, this, [this] {
    QString path = m_context.fileDialogs.Open(this, FileDialogKind::Patch);
    if (path.isEmpty()) return;
    m_patch->setText(path);
    m_output->setFocus();
  });
  connect(m_outputBrowse, &QPushButton::clicked, this, [this] {
    QString path =
        m_context.fileDialogs.Save(this, FileDialogKind::Rom, LoadedRomFolder(m_context.workspace));
    if (path.isEmpty()) return;
    m_output->setText(path);
    // Kept apart from the field, which can still be edited afterwards, so that OnApply can pass on
    // both the current name and the one chosen here.
    m_chosenOutput = path;
    m_apply->setFocus();
  });
  // `textChanged` also fires for `setText`, so names filled in by Browse refresh the description
  // just as typed ones do.
  connect(m_patch, &QLineEdit::textChanged, this, &ApplyPatchDialog::RefreshDescription);
  connect(m_rom, &QLineEdit::textChanged, this, &ApplyPatchDialog::RefreshDescription);
  connect(m_showChanges, &QPushButton::clicked, this, &ApplyPatchDialog::OnShowChanges);
  connect(m_apply, &QPushButton::clicked, this, &ApplyPatchDialog::OnApply);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Every early return leaves the dialog open with its fields intact, so the user can correct a name
// and try again. Only a successful apply reaches `accept()`.
void ApplyPatchDialog::OnApply() {
  const QString rom = m_rom->text();
  const QString patch = m_patch->text();
  const QString output = m_output->text();
  if (rom.isEmpty() || patch.isEmpty() || output.isEmpty()) {
    m_context.feedback.Warn(tr("Name the ROM to patch, the patch and the new file.").toStdString(),
                            kWarningTitle);
    return;
  }
  const std::string romPath = PathOf(rom);
  const std::string patchPath = PathOf(patch);
  const std::string outputPath = PathOf(output);
  // The new file replaces whatever it names, so it must be none of the files in use: the
  // output guard says so before the patch is even read.
  const OutputGuard guard = GuardOutputs(m_context.workspace, {romPath, patchPath});
  const OutputRefusal refusal = CheckOutputTarget(outputPath, guard);
  if (refusal != OutputRefusal::None) {
    m_context.feedback.Warn(OutputRefusalText(refusal, outputPath), kWarningTitle);
    return;
  }
  // Asked after the guard, so the user is never asked about replacing a file that would be refused
  // anyway.
  if (!MayReplaceTypedOutput(m_context, this, output, guard, m_chosenOutput)) return;

  // The dialog doesn't determine the patch's format itself and passes `Unknown` for its kind.
  PatchApplyResult result = ApplyPatchFile(romPath, patchPath, PatchKind::Unknown, outputPath, guard);
  if (!result.applied) {
    m_context.feedback.Warn(result.error, kWarningTitle);
    return;
  }
  // What was written, and how the patch was applied when it matters.
  m_notice = QFile::decodeName(QByteArray::fromStdString(
      WroteStatusText(outputPath, static_cast<std::uint64_t>(QFileInfo(output).size()))));
  if (result.headerKept) m_notice += ". " + tr(kBpsHeaderKeptText);
  // The file is already written at this point: answering No still accepts the dialog and keeps the
  // notice, but leaves the path to load empty.
  if (AskYesNo(m_context, this, tr("The patched ROM was written to \"%1\". Load it now?").arg(output),
               tr("Apply Patch"))) {
    m_pathToLoad = output;
  }
  accept();
}

void ApplyPatchDialog::RefreshDescription() {
  const QString patch = m_patch->text();
  QStringList lines;
  if (!patch.isEmpty()) {
    // The ROM field may still be empty here, since only an empty patch field skips the
    // description. This runs on each change of the text, so it also meets half-typed names.
    const PatchDescription description = DescribePatchForRom(PathOf(m_rom->text()), PathOf(patch));
    for (const std::string& line : description.lines) lines << QString::fromStdString(line);
    if (description.notTheCleanImage) lines << tr(kNotTheCleanImageText);
  }
  m_description->setText(lines.join(QLatin1Char('\n')));
  // Hidden when there is nothing to say, so that an empty label takes no room in the layout.
  m_description->setVisible(!lines.isEmpty());
}

// Needs no output name, unlike OnApply, because the comparison is only shown.
void ApplyPatchDialog::OnShowChanges() {
  const QString rom = m_rom->text();
  const QString patch = m_patch->text();
  if (rom.isEmpty() || patch.isEmpty()) {
    m_context.feedback.Warn(tr("Name the ROM to patch and the patch.").toStdString(),
                            kWarningTitle);
    return;
  }
  // Made once: the window shows this report and has nothing to open or refresh.
  RomDiff diff = DiffPatchedRom(PathOf(rom), PathOf(patch));
  if (!diff.ok) {
    m_context.feedback.Warn(diff.error, kWarningTitle);
    return;
  }
  // The lambda owns a copy of the report and returns the same content on each call.
  ChangesWindow window(
      m_context, [diff] { return diff; }, {}, this);
  window.SetFixedTitle(tr("Changes - %1").arg(QFileInfo(patch).fileName()));
  // Blocks until the window is closed, so the window can live on the stack and is gone before its
  // parent dialog.
  window.exec();
}


}  // namespace tobrel::gui
