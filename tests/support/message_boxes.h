#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

namespace tobrel::testing {

// Notes the title and text ("Title: text") of the message box that comes up next and
// presses its OK button.
inline void OnNextMessageBox(QStringList& seen) {
  QTimer::singleShot(0, [&seen] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) {
      OnNextMessageBox(seen);
      return;
    }
    seen << box->windowTitle() + ": " + box->text();
    box->button(QMessageBox::Ok)->click();
  });
}

}  // namespace tobrel::testing
