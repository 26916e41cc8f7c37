#pragma once

#include <QDialog>
#include <QPixmap>
#include <QTimer>

#include "gui/app_context.h"

namespace tobrel::gui {

// The start-up picture with its jingle: up for three seconds or until clicked.
class SplashScreen final : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kShowMs = 3000;

  explicit SplashScreen(SoundPlayer& sounds, QWidget* parent = nullptr);

  QTimer* Timer() { return &m_timer; }

 public slots:
  // Only a click or the timer ends the splash, never a key.
  void reject() override {}

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  SoundPlayer& m_sounds;
  QPixmap m_picture;
  QTimer m_timer;
  bool m_started = false;
};

}  // namespace tobrel::gui
