/*
 * Asks for an un-edited ROM, an output path and descriptive text, and writes an EBP patch from
 * them and the loaded ROM's file. Widgets are laid out in a grid and then connected; the Browse
 * buttons fill the path fields and move the focus on. OnMake checks the input, the output guard
 * and the replace question in that order, and then writes on the calling thread. Each failure
 * leaves the dialog open with its fields intact, and only a successful write accepts it.
 */
#include "gui/patch/make_ebp_dialog.h"

#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/patch/ebp_writer.h"
#include "core/session/workspace.h"
#include "gui/output_names.h"
#include "gui/replace_question.h"

namespace tobrel::gui {
namespace {

// Converts a field's text to the file system's 8-bit encoding, the form the core functions take
// paths in.
std::string CorePathOf(const QString& text) { return QFile::encodeName(text).toStdString(); }

}  // namespace

MakeEbpDialog::MakeEbpDialog(AppContext& context, QWidget* parent) : QDialog(parent), m_context(context) {
  setWindowTitle(tr("Make EBP Patch"));
  setModal(true);
  CreateWidgets();
  ConnectWidgets();
}

void MakeEbpDialog::CreateWidgets() {
  auto* grid = new QGridLayout(this);
  int row = 0;
  // Adds one caption and field as a grid row, storing the new widgets through the references to
  // the members. A null `browse` leaves the third column empty. The accessible name is the caption
  // without its mnemonic and colon: "&Title:" becomes "Title".
  auto addField = [&](const QString& caption, QLineEdit*& field, QPushButton** browse) {
    auto* label = new QLabel(caption, this);
    grid->addWidget(label, row, 0);
    field = new QLineEdit(this);
    field->setMinimumWidth(320);
    label->setBuddy(field);
    field->setAccessibleName(QString(caption).remove(QLatin1Char('&')).remove(QLatin1Char(':')));
    grid->addWidget(field, row, 1);
    if (browse != nullptr) {
      *browse = new QPushButton(tr("Browse"), this);
      (*browse)->setAccessibleName(tr("Browse for %1").arg(field->accessibleName()));
      grid->addWidget(*browse, row, 2);
    }
    ++row;
  };
  addField(tr("&Un-edited ROM:"), m_unedited, &m_uneditedBrowse);
  addField(tr("&Patch to write:"), m_patch, &m_patchBrowse);
  addField(tr("&Title:"), m_title, nullptr);
  addField(tr("&Author:"), m_author, nullptr);
  auto* descriptionLabel = new QLabel(tr("&Description:"), this);
  grid->addWidget(descriptionLabel, row, 0, Qt::AlignTop);
  m_description = new QPlainTextEdit(this);
  // Tab moves on to the buttons instead of typing a tab character into the text.
  m_description->setTabChangesFocus(true);
  m_description->setAccessibleName(tr("Description"));
  m_description->setMinimumHeight(80);
  descriptionLabel->setBuddy(m_description);
  grid->addWidget(m_description, row, 1, 1, 2);
  ++row;

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  m_make = new QPushButton(tr("&Make"), this);
  m_make->setDefault(true);
  m_cancel = new QPushButton(tr("Cancel"), this);
  buttons->addWidget(m_make);
  buttons->addWidget(m_cancel);
  grid->addLayout(buttons, row, 0, 1, 3);
}

void MakeEbpDialog::ConnectWidgets() {
  connect(m_uneditedBrowse, &QPushButton::clicked, this, [this] {
    const QString path = m_context.fileDialogs.Open(this, FileDialogKind::Rom);
    if (path.isEmpty()) return;
    m_unedited->setText(path);
    m_patch->setFocus();
  });
  connect(m_patchBrowse, &QPushButton::clicked, this, [this] {
    const QString path = m_context.fileDialogs.Save(this, FileDialogKind::Ebp, LoadedRomFolder(m_context.workspace));
    if (path.isEmpty()) return;
    m_patch->setText(path);
    // Lets OnMake skip the replace question while the field still holds exactly this path.
    m_chosenPatch = path;
    m_title->setFocus();
  });
  connect(m_make, &QPushButton::clicked, this, &MakeEbpDialog::OnMake);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void MakeEbpDialog::OnMake() {
  const Workspace& workspace = m_context.workspace;
  if (!workspace.rom.loaded) return;
  const QString unedited = m_unedited->text();
  const QString patch = m_patch->text();
  if (unedited.isEmpty() || patch.isEmpty()) {
    m_context.feedback.Warn(tr("Name the un-edited ROM and the patch to write.").toStdString(), "Warning");
    return;
  }
  const std::string editedPath = workspace.rom.stream.Path();
  // Both input images go into the guard, alongside what it takes from the workspace.
  const OutputGuard guard = GuardOutputs(workspace, {editedPath, CorePathOf(unedited)});
  // Refusals are reported here, before the replace question, because MayReplaceTypedOutput answers
  // true for a refused path.
  const OutputRefusal refusal = CheckOutputTarget(CorePathOf(patch), guard);
  if (refusal != OutputRefusal::None) {
    m_context.feedback.Warn(OutputRefusalText(refusal, CorePathOf(patch)), "Warning");
    return;
  }
  if (!MayReplaceTypedOutput(m_context, this, patch, guard, m_chosenPatch)) return;
  EbpMetadata metadata;
  // The texts are stored as UTF-8, which toStdString() yields, not in the file name encoding used
  // for the paths.
  metadata.title = m_title->text().toStdString();
  metadata.author = m_author->text().toStdString();
  metadata.description = m_description->toPlainText().toStdString();
  // An empty string means success; otherwise it is the message to show.
  const std::string error = WriteEbpPatch(editedPath, CorePathOf(unedited), CorePathOf(patch), guard, metadata);
  if (!error.empty()) {
    m_context.feedback.Warn(error, "Warning");
    return;
  }
  // Set before accept(), so the path is there when exec() returns. Cancelling leaves it empty.
  m_written = patch;
  accept();
}

}  // namespace tobrel::gui
