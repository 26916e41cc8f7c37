#pragma once

#include <QDialog>
#include <QStringList>

class QDialogButtonBox;
class QPlainTextEdit;
class QPushButton;

namespace tobrel::gui {

// Shows what an import from a spreadsheet file will change, one line of the change
// report a line, in a scrollable box, and asks "Import" or "Cancel". exec() gives
// Accepted for Import.
class CsvImportDialog final : public QDialog {
  Q_OBJECT

 public:
  CsvImportDialog(const QStringList& changeLines, QWidget* parent);

  QPlainTextEdit* Changes() const { return m_changes; }
  QPushButton* ImportButton() const { return m_import; }

 private:
  void CreateWidgets(const QStringList& changeLines);

  QPlainTextEdit* m_changes = nullptr;
  QPushButton* m_import = nullptr;
};

}  // namespace tobrel::gui
