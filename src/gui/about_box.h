#pragma once

#include <QDialog>

#include "gui/app_context.h"

class QLabel;

namespace tobrel::gui {

// The version line and the credits. A click anywhere, Enter, Escape or the close box
// ends it, as a splash screen goes.
class AboutBox final : public QDialog {
  Q_OBJECT

 public:
  explicit AboutBox(const AppFonts& fonts, QWidget* parent = nullptr);

  QLabel* VersionLine() const { return m_version; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QLabel* m_version = nullptr;
};

}  // namespace tobrel::gui
