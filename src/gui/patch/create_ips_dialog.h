#pragma once

#include <QDialog>

#include <functional>

#include "core/patch/patch_file_apply.h"
#include "gui/app_context.h"

class QLineEdit;
class QPushButton;

namespace tobrel::gui {

class IpsProgressWindow;

// Names an un-edited copy of the loaded ROM and a patch file, and makes the patch (IPS,
// or BPS for Make BPS Patch) on a worker thread behind the progress window. Stays open
// for further patches until Done or its close box.
class CreateIpsDialog final : public QDialog {
  Q_OBJECT

 public:
  explicit CreateIpsDialog(AppContext& context, QWidget* parent = nullptr,
                           PatchKind kind = PatchKind::Ips);

  QLineEdit* SourceField() const { return m_source; }
  QLineEdit* PatchField() const { return m_patch; }
  QPushButton* CreateButton() const { return m_create; }
  QPushButton* DoneButton() const { return m_done; }
  QPushButton* SourceBrowseButton() const { return m_sourceBrowse; }
  QPushButton* PatchBrowseButton() const { return m_patchBrowse; }

  // Called with each progress window right after it appears (tests look at it).
  void SetProgressWindowObserver(std::function<void(IpsProgressWindow&)> observer) {
    m_progressObserver = std::move(observer);
  }
  // How many jobs were started.
  int JobsRun() const { return m_jobsRun; }

 signals:
  // A job wrote the patch `path` of `bytes` bytes.
  void patchWritten(const QString& path, qint64 bytes);

 public slots:
  // Escape ends the dialog as Done does.
  void reject() override { done(0); }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateWidgets();
  void ConnectWidgets();
  void OnBrowseSource();
  void OnBrowsePatch();
  void OnCreateIps();

  AppContext& m_context;
  PatchKind m_kind;
  QLineEdit* m_source = nullptr;
  QLineEdit* m_patch = nullptr;
  QPushButton* m_sourceBrowse = nullptr;
  QPushButton* m_patchBrowse = nullptr;
  QPushButton* m_create = nullptr;
  QPushButton* m_done = nullptr;
  // The patch a file dialog chose, which it asked about replacing.
  QString m_chosenPatch;
  std::function<void(IpsProgressWindow&)> m_progressObserver;
  int m_jobsRun = 0;
};

}  // namespace tobrel::gui
