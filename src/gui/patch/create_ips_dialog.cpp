/*
 * Builds an IPS or BPS patch that turns an un-edited ROM into the loaded one. The Browse handlers
 * fill two path fields, and the create handler reads them back as text, so typed and chosen paths
 * take the same route. It settles questions and refusals first, then runs the job on a worker
 * thread while the progress window's modal loop keeps the UI alive. Worker and window share one
 * progress object on the handler's stack, so the thread is joined before the handler returns.
 */
#include "gui/patch/create_ips_dialog.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <thread>

#include "gui/app_fonts.h"
#include "gui/gui_feedback.h"
#include "gui/output_names.h"
#include "gui/replace_question.h"
#include "gui/screen_layout.h"
#include "core/patch/patch_job.h"
#include "core/session/workspace.h"
#include "gui/patch/ips_progress_window.h"

namespace tobrel::gui {

// A kind other than Bps is stored as Ips, so later tests of m_kind have just two cases. The font
// is set before CreateWidgets, which measures the layout in it, and ConnectWidgets comes last
// because it needs the buttons to exist.
CreateIpsDialog::CreateIpsDialog(AppContext& context, QWidget* parent, PatchKind kind)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_context(context),
      m_kind(kind == PatchKind::Bps ? PatchKind::Bps : PatchKind::Ips) {
  setWindowTitle(m_kind == PatchKind::Bps ? tr("Create BPS Patch") : tr("Create IPS"));
  setModal(true);
  setFont(DialogFont(9));
  CreateWidgets();
  ConnectWidgets();
}

void CreateIpsDialog::CreateWidgets() {
  const QFont& dialogFont = font();
  // Coordinates are dialog units, so the layout scales with the font. With a base of 6 by 16
  // pixels, (9, 20, 150, 12) becomes (13, 40, 225, 24).
  auto place = [&dialogFont](QWidget* widget, int x, int y, int width, int height) {
    widget->setGeometry(DialogUnitsToPixels(dialogFont, x, y, width, height));
  };
  auto* sourceLabel = new QLabel(tr("Un-edited ROM to compare against:"), this);
  place(sourceLabel, 5, 5, 150, 15);
  m_source = new QLineEdit(this);
  place(m_source, 9, 20, 150, 12);
  m_sourceBrowse = new QPushButton(tr("Browse"), this);
  place(m_sourceBrowse, 163, 20, 30, 12);
  const bool bps = m_kind == PatchKind::Bps;
  auto* patchLabel =
      new QLabel(bps ? tr("BPS file to save to:") : tr("IPS file to save to:"), this);
  place(patchLabel, 5, 40, 150, 15);
  m_patch = new QLineEdit(this);
  place(m_patch, 9, 55, 150, 12);
  m_patchBrowse = new QPushButton(tr("Browse"), this);
  place(m_patchBrowse, 163, 55, 30, 12);
  m_create = new QPushButton(bps ? tr("Create BPS") : tr("Create IPS"), this);
  place(m_create, 20, 85, 50, 15);
  m_create->setDefault(true);
  m_done = new QPushButton(tr("Done"), this);
  place(m_done, 85, 85, 50, 15);
  for (QLabel* label : {sourceLabel, patchLabel}) label->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  // The size becomes the dialog's fixed size; the corner, 10 by 10 units, is its offset from the
  // owner's top-left corner.
  QRect client = DialogUnitsToPixels(dialogFont, 10, 10, 225, 105);
  setFixedSize(client.size());
  if (QWidget* owner = parentWidget()) {
    move(owner->mapToGlobal(client.topLeft()));
  } else {
    move(CentredTopLeft(client.width() / 2, client.height() / 2));
  }
}

void CreateIpsDialog::ConnectWidgets() {
  connect(m_sourceBrowse, &QPushButton::clicked, this, &CreateIpsDialog::OnBrowseSource);
  connect(m_patchBrowse, &QPushButton::clicked, this, &CreateIpsDialog::OnBrowsePatch);
  connect(m_create, &QPushButton::clicked, this, &CreateIpsDialog::OnCreateIps);
  // Ends with result 0, as Escape and the close box do; a written patch is reported by
  // patchWritten, not by the result code.
  connect(m_done, &QPushButton::clicked, this, [this] { done(0); });
}

// After a file is chosen the focus moves on, so that Return doesn't browse again.
void CreateIpsDialog::OnBrowseSource() {
  QString path = m_context.fileDialogs.Open(this, FileDialogKind::Rom);
  if (path.isEmpty()) return;
  m_source->setText(path);
  m_patch->setFocus();
}

void CreateIpsDialog::OnBrowsePatch() {
  const bool bps = m_kind == PatchKind::Bps;
  // Named after the loaded ROM, beside it.
  QString path = m_context.fileDialogs.Save(
      this, bps ? FileDialogKind::Bps : FileDialogKind::Ips,
      BesideLoadedRom(m_context.workspace, QString(), bps ? QStringLiteral(".bps") : QStringLiteral(".ips")));
  if (path.isEmpty()) return;
  m_patch->setText(path);
  // Kept so that the create handler doesn't ask about replacing a second time. Once the field is
  // edited to another path the two differ, and the question is asked again.
  m_chosenPatch = path;
  m_create->setFocus();
}

void CreateIpsDialog::OnCreateIps() {
  // The whole paths are used, however long: a cut path would name another file.
  const QString source = m_source->text();
  const QString patch = m_patch->text();
  if (source.isEmpty() || patch.isEmpty()) return;

  Workspace& workspace = m_context.workspace;
  // Make IPS only opens this dialog with a ROM loaded; an editor may have closed it
  // since, and the job needs the open image.
  if (!workspace.rom.loaded || !workspace.rom.stream.IsOpen()) return;

  // These strings are used by reference on the worker thread; they stay alive because the thread
  // is joined in this function.
  const std::string sourcePath = QFile::encodeName(source).toStdString();
  const std::string patchPath = QFile::encodeName(patch).toStdString();
  if (!MayReplaceTypedOutput(m_context, this, patch, GuardOutputs(workspace, {sourcePath}),
                             m_chosenPatch)) {
    return;
  }

  // A refusal comes before the progress window, never behind it.
  if (CheckPatchJob(m_kind, workspace.rom.stream, sourcePath, patchPath, m_context.feedback) !=
      PatchJobResult::Written) {
    return;
  }
  IpsProgress progress;
  UiThreadFeedback feedback(m_context.feedback);
  ++m_jobsRun;
  // A plain bool is enough: the worker sets it, and it is read only after join(), which orders the
  // two accesses.
  bool written = false;
  // The lambda captures locals by reference, so this function must not return before the join.
  std::thread worker([&] {
    written = RunPatchJob(m_kind, workspace.rom.stream, sourcePath, patchPath, progress, feedback) ==
              PatchJobResult::Written;
  });

  // The job may finish before this window opens. Its `finished` flag stays set until a tick takes
  // it, so exec() still returns.
  IpsProgressWindow window(progress, m_context.fonts.normal, this);
  if (m_kind == PatchKind::Bps) window.setWindowTitle(tr("Creating BPS"));
  // The zero timer fires once exec() is running its event loop, and having the window as its
  // context drops the call if the window is gone.
  if (m_progressObserver) {
    QTimer::singleShot(0, &window, [this, &window] { m_progressObserver(window); });
  }
  window.exec();
  // The window closes only once the job has set `finished`, its last act.
  worker.join();
  if (written) emit patchWritten(patch, QFileInfo(patch).size());
}

void CreateIpsDialog::closeEvent(QCloseEvent* event) {
  event->accept();
  done(0);
}

}  // namespace tobrel::gui
