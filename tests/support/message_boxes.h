#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

namespace tobrel::testing {

// Notes the title and text ("Title: text") of the message box that comes up next and
// presses its `answer` button.
inline void OnNextMessageBox(QStringList& seen, QMessageBox::StandardButton answer = QMessageBox::Ok) {
  QTimer::singleShot(0, [&seen, answer] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) {
      OnNextMessageBox(seen, answer);
      return;
    }
    seen << box->windowTitle() + ": " + box->text();
    box->button(answer)->click();
  });
}

}  // namespace tobrel::testing
