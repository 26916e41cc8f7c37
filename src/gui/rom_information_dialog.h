#pragma once

#include <QDialog>
#include <QString>

class QPlainTextEdit;
class QPushButton;

namespace tobrel::gui {

// File > ROM Information: what `tobrel-cli info` prints of the loaded image, one
// "key: value" line each, with a button that copies them to the clipboard.
class RomInformationDialog final : public QDialog {
  Q_OBJECT

 public:
  RomInformationDialog(const QString& lines, QWidget* parent);

  QString Lines() const { return m_lines; }
  QPushButton* CopyButton() const { return m_copy; }

 private:
  void CreateWidgets();
  void ConnectWidgets();
  void OnCopy();

  QString m_lines;
  QPlainTextEdit* m_text = nullptr;
  QPushButton* m_copy = nullptr;
  QPushButton* m_close = nullptr;
};

}  // namespace tobrel::gui
