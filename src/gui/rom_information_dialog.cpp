/*
 * Shows prepared text in a read-only box and copies it to the clipboard on request. The text is
 * stored before the widgets are built, since both the box's content and its minimum size come from
 * it.
 */
#include "gui/rom_information_dialog.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tobrel::gui {

RomInformationDialog::RomInformationDialog(const QString& lines, QWidget* parent) : QDialog(parent), m_lines(lines) {
  setWindowTitle(tr("ROM Information"));
  CreateWidgets();
  ConnectWidgets();
}

void RomInformationDialog::CreateWidgets() {
  m_text = new QPlainTextEdit(m_lines, this);
  m_text->setReadOnly(true);
  m_text->setAccessibleName(tr("ROM information"));
  m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  // Long lines scroll sideways instead of wrapping, so the height worked out from the line breaks
  // holds.
  m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
  // Measured after the fixed font is set. Nine line breaks make ten lines, and the box gets room
  // for eleven, one to spare.
  const QFontMetrics metrics(m_text->font());
  // Wide enough for the SHA-1 line, tall enough for every line.
  m_text->setMinimumSize(metrics.horizontalAdvance(QString(56, QLatin1Char('0'))),
                         metrics.lineSpacing() * (m_lines.count(QLatin1Char('\n')) + 2));

  m_copy = new QPushButton(tr("&Copy"), this);
  m_close = new QPushButton(tr("C&lose"), this);
  m_close->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(m_copy);
  buttons->addWidget(m_close);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_text);
  layout->addLayout(buttons);
}

void RomInformationDialog::ConnectWidgets() {
  connect(m_copy, &QPushButton::clicked, this, &RomInformationDialog::OnCopy);
  connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
}

// Copies the whole text, whatever is selected in the box.
void RomInformationDialog::OnCopy() { QApplication::clipboard()->setText(m_lines); }

}  // namespace tobrel::gui
