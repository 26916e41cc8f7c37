#pragma once

#include <QDialog>
#include <QString>

#include "gui/app_context.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace tobrel::gui {

// File > Apply Patch: names a ROM (the loaded one to begin with), an IPS or BPS patch and
// a new file, and writes the patched image to the new file only; the ROM itself is never
// patched in place. After a patch is applied it offers to load the new file. Show Changes
// opens the Changes window for the patch on the ROM before anything is written.
class ApplyPatchDialog final : public QDialog {
  Q_OBJECT

 public:
  explicit ApplyPatchDialog(AppContext& context, QWidget* parent = nullptr);

  QLineEdit* RomField() const { return m_rom; }
  QLineEdit* PatchField() const { return m_patch; }
  QLineEdit* OutputField() const { return m_output; }
  QPushButton* RomBrowseButton() const { return m_romBrowse; }
  QPushButton* PatchBrowseButton() const { return m_patchBrowse; }
  QPushButton* OutputBrowseButton() const { return m_outputBrowse; }
  QPushButton* ShowChangesButton() const { return m_showChanges; }
  QPushButton* ApplyButton() const { return m_apply; }
  QPushButton* CancelButton() const { return m_cancel; }
  // What an EBP patch (or a BPS patch with metadata) says it is, shown under the file
  // names before anything is written; empty for other patches.
  QLabel* DescriptionLabel() const { return m_description; }

  // The new file the user chose to load once the dialog has closed; empty if none.
  const QString& PathToLoad() const { return m_pathToLoad; }
  // What the status line should say once the patch is applied ("Wrote PATH (N bytes)",
  // and how the patch was applied when that matters); empty if nothing was written.
  const QString& Notice() const { return m_notice; }

 private:
  void CreateWidgets();
  void ConnectWidgets();
  void OnApply();
  void OnShowChanges();
  void RefreshDescription();

  AppContext& m_context;
  QLineEdit* m_rom = nullptr;
  QLineEdit* m_patch = nullptr;
  QLineEdit* m_output = nullptr;
  QPushButton* m_romBrowse = nullptr;
  QPushButton* m_patchBrowse = nullptr;
  QPushButton* m_outputBrowse = nullptr;
  QPushButton* m_showChanges = nullptr;
  QPushButton* m_apply = nullptr;
  QPushButton* m_cancel = nullptr;
  QLabel* m_description = nullptr;
  // The new file a file dialog chose, which it asked about replacing.
  QString m_chosenOutput;
  QString m_pathToLoad;
  QString m_notice;
};

}  // namespace tobrel::gui
