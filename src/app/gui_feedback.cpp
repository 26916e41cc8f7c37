/*
 * Shows warnings and yes/no questions in application-modal boxes, and lets worker threads report
 * through the same feedback. UiThreadFeedback passes each call to an inner feedback on the
 * application's thread, and the caller waits until it has returned.
 */
#include "app/gui_feedback.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QThread>

namespace tobrel::gui {

void MessageBoxFeedback::Warn(const std::string& text, const std::string& title) {
  QMessageBox box(QMessageBox::Warning, QString::fromStdString(title), QString::fromStdString(text),
                  QMessageBox::Ok, m_owner);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

void MessageBoxFeedback::RomStateChanged() {
  if (m_stateChanged) m_stateChanged();
}

void UiThreadFeedback::Warn(const std::string& text, const std::string& title) {
  RunOnUiThread([&] { m_inner.Warn(text, title); });
}

void UiThreadFeedback::PlaySound(Sound sound) {
  RunOnUiThread([&] { m_inner.PlaySound(sound); });
}

void UiThreadFeedback::RomStateChanged() {
  RunOnUiThread([&] { m_inner.RomStateChanged(); });
}

void UiThreadFeedback::RunOnUiThread(const std::function<void()>& call) {
  QCoreApplication* app = QCoreApplication::instance();
  // A blocking queued call to one's own thread would deadlock, so here the call runs directly.
  if (app == nullptr || QThread::currentThread() == app->thread()) {
    call();
    return;
  }
  // Blocking keeps the caller's arguments alive, as the lambdas capture them by reference.
  QMetaObject::invokeMethod(app, call, Qt::BlockingQueuedConnection);
}

bool MessageBoxQuestions::AskYesNo(QWidget* parent, const QString& text, const QString& title) {
  QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, parent);
  box.setWindowModality(Qt::ApplicationModal);
  // Closing the box with Escape counts as No.
  return box.exec() == QMessageBox::Yes;
}

}  // namespace tobrel::gui
