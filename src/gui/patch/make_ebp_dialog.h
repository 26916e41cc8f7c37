#pragma once

#include <QDialog>
#include <QString>

#include "gui/app_context.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tobrel::gui {

// File > Make EBP Patch: the loaded ROM is the edited image; asks for the un-edited copy,
// the patch's name and the hack's title, author and description (several lines), and
// writes the EBP patch of the two images without their copier headers.
class MakeEbpDialog final : public QDialog {
  Q_OBJECT

 public:
  explicit MakeEbpDialog(AppContext& context, QWidget* parent = nullptr);

  QLineEdit* UneditedField() const { return m_unedited; }
  QLineEdit* PatchField() const { return m_patch; }
  QLineEdit* TitleField() const { return m_title; }
  QLineEdit* AuthorField() const { return m_author; }
  QPlainTextEdit* DescriptionField() const { return m_description; }
  QPushButton* MakeButton() const { return m_make; }
  // The patch written, once the dialog has closed; empty if none.
  const QString& WrittenPatch() const { return m_written; }

 private:
  void CreateWidgets();
  void ConnectWidgets();
  void OnMake();

  AppContext& m_context;
  QLineEdit* m_unedited = nullptr;
  QLineEdit* m_patch = nullptr;
  QLineEdit* m_title = nullptr;
  QLineEdit* m_author = nullptr;
  QPlainTextEdit* m_description = nullptr;
  QPushButton* m_uneditedBrowse = nullptr;
  QPushButton* m_patchBrowse = nullptr;
  QPushButton* m_make = nullptr;
  QPushButton* m_cancel = nullptr;
  QString m_chosenPatch;
  QString m_written;
};

}  // namespace tobrel::gui
