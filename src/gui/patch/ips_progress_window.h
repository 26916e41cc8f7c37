#pragma once

#include <QDialog>
#include <QFont>
#include <QPixmap>
#include <QTimer>

#include "core/patch/patch_job.h"

class QLabel;

namespace tobrel::gui {

// Shows a running IPS job: "N bytes done", and a bar that grows one pixel per percent
// with an animated pattern and the percentage beside its edge. It polls the job's
// progress every 100 ms and closes itself once the job has finished.
class IpsProgressWindow final : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kTickMs = 100;

  IpsProgressWindow(IpsProgress& progress, const QFont& percentFont, QWidget* parent = nullptr);

  QLabel* BytesLabel() const { return m_bytes; }
  int Percent() const { return m_percent; }
  int Ticks() const { return m_ticks; }

 public slots:
  // The job keeps the ROM until it is done, so nothing but its end closes the window.
  void reject() override {}

 protected:
  void closeEvent(QCloseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void OnTick();
  static QPixmap MakeStrip(const QString& tileResource);

  IpsProgress& m_progress;
  QFont m_percentFont;
  QLabel* m_bytes = nullptr;
  QPixmap m_stripA;
  QPixmap m_stripB;
  QTimer m_timer;
  bool m_phase = false;
  int m_percent = 0;
  int m_ticks = 0;
};

}  // namespace tobrel::gui
