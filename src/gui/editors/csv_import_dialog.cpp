/*
 * Shows the planned changes as read-only text and turns the two buttons into the dialog's result.
 * It writes nothing itself; the caller acts on the answer.
 */
#include "gui/editors/csv_import_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tobrel::gui {

CsvImportDialog::CsvImportDialog(const QStringList& changeLines, QWidget* parent) : QDialog(parent) {
  setWindowTitle(tr("Import Table from CSV"));
  CreateWidgets(changeLines);
  resize(560, 380);
}

void CsvImportDialog::CreateWidgets(const QStringList& changeLines) {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(tr("The import will make these changes to the ROM:"), this));
  m_changes = new QPlainTextEdit(this);
  m_changes->setReadOnly(true);
  // Each report line stays on one row; a long one scrolls sideways instead of breaking into what
  // looks like two changes.
  m_changes->setLineWrapMode(QPlainTextEdit::NoWrap);
  m_changes->setPlainText(changeLines.join(QLatin1Char('\n')));
  layout->addWidget(m_changes);

  auto* buttons = new QDialogButtonBox(this);
  m_import = buttons->addButton(tr("Import"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QDialogButtonBox::Cancel);
  m_import->setDefault(true);
  layout->addWidget(buttons);
  // The button box just emits signals by role; these connections are what end the dialog.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

}  // namespace tobrel::gui
