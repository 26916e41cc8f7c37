#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <memory>

#include "gui/app_context.h"

class QFileDialog;

namespace tobrel::gui {

// One reusable file-dialog setup: its filters, its default suffix and the path last
// chosen in it, where the next dialog of this setup opens.
struct FileDialogSetup {
  QStringList filters;
  QString defaultSuffix;
  QString lastPath;
};

// The program's setups (ROM, text report, IPS, CSV, BPS, either patch, PNG picture)
// shown as QFileDialogs.
class QtFileDialogs final : public FileDialogs {
 public:
  QtFileDialogs();

  QString Open(QWidget* parent, FileDialogKind kind, const QString& presetPath = {}) override;
  QString Save(QWidget* parent, FileDialogKind kind, const QString& presetPath = {}) override;
  QStringList OpenSeveral(QWidget* parent, FileDialogKind kind) override;

  // The dialog a setup would show, not yet shown; a save dialog on `savePreset` (see
  // FileDialogs::Save).
  std::unique_ptr<QFileDialog> MakeDialog(QWidget* parent, FileDialogKind kind, bool save,
                                          const QString& savePreset = {}) const;
  const FileDialogSetup& Setup(FileDialogKind kind) const { return m_setups[Index(kind)]; }

 private:
  static std::size_t Index(FileDialogKind kind) { return static_cast<std::size_t>(kind); }
  QString Run(QWidget* parent, FileDialogKind kind, bool save, const QString& savePreset = {});

  std::array<FileDialogSetup, 8> m_setups;
};

}  // namespace tobrel::gui
