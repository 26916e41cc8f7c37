/*
 * Puts warnings and questions in front of the user as modal message boxes, and lets worker threads
 * do the same. MessageBoxFeedback builds the boxes, finding the window to open over with
 * MessageBoxParent and running them through ExecMessageBox, which gives activation and focus back
 * afterwards. UiThreadFeedback wraps another Feedback and passes its calls through RunOnUiThread,
 * so the boxes are built on the application's thread. Questions from the interface itself go
 * through the free AskYesNo function.
 */
#include "gui/gui_feedback.h"

#include "gui/title_width.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QPushButton>
#include <QThread>

namespace tobrel::gui {

QWidget* MessageBoxParent(QWidget* fallback) {
  // A modal window comes first, since it blocks input to others; a hidden window or a popup, such
  // as an open menu, gives way to the fallback.
  QWidget* active = QApplication::activeModalWidget();
  if (active == nullptr) active = QApplication::activeWindow();
  if (active != nullptr && active->isVisible() && active->windowType() != Qt::Popup) return active;
  return fallback;
}

int ExecMessageBox(QDialog& box) {
  // Both are noted before exec, when the box has not yet taken activation and focus. QPointer
  // turns null if the widget is deleted while the box's event loop runs, hence the null checks
  // below.
  const QPointer<QWidget> focus = QApplication::focusWidget();
  const QPointer<QWidget> window =
      box.parentWidget() != nullptr ? box.parentWidget()->window() : QApplication::activeWindow();
  const int result = box.exec();
  if (window != nullptr && window->isVisible()) {
    window->activateWindow();
    if (focus != nullptr && focus->isVisible() && focus->window() == window) {
      focus->setFocus(Qt::ActiveWindowFocusReason);
    }
  }
  return result;
}

void MessageBoxFeedback::Warn(const std::string& text, const std::string& title) {
  QMessageBox box(QMessageBox::Warning, QString::fromStdString(title), QString::fromStdString(text),
                  QMessageBox::Ok, MessageBoxParent(m_owner));
  box.setWindowModality(Qt::ApplicationModal);
  FitTitle(box);
  ExecMessageBox(box);
}

bool MessageBoxFeedback::Ask(const std::string& text, const std::string& title) {
  QMessageBox box(QMessageBox::Warning, QString::fromStdString(title), QString::fromStdString(text),
                  QMessageBox::Yes | QMessageBox::No, MessageBoxParent(m_owner));
  box.setDefaultButton(QMessageBox::No);
  box.setEscapeButton(QMessageBox::No);
  box.setWindowModality(Qt::ApplicationModal);
  return ExecMessageBox(box) == QMessageBox::Yes;
}

void MessageBoxFeedback::RomStateChanged() {
  if (m_stateChanged) m_stateChanged();
}

void MessageBoxFeedback::RomChangedOnDisk(const std::string& text, const std::string& romPath) {
  if (!m_reload) {
    Warn(text, "Warning");
    return;
  }
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Warning"), QString::fromStdString(text),
                  QMessageBox::Ok, MessageBoxParent(m_owner));
  QPushButton* reload = box.addButton(tr("Reload"),
                                      QMessageBox::AcceptRole);
  box.setDefaultButton(QMessageBox::Ok);
  box.setEscapeButton(QMessageBox::Ok);
  box.setWindowModality(Qt::ApplicationModal);
  FitTitle(box);
  ExecMessageBox(box);
  // The result of exec does not name a button added with its own text, so the pointer is compared.
  // The handler runs after the box has closed and focus is back.
  if (box.clickedButton() == reload) m_reload(romPath);
}

void UiThreadFeedback::Warn(const std::string& text, const std::string& title) {
  RunOnUiThread([&] { m_inner.Warn(text, title); });
}

void UiThreadFeedback::PlaySound(Sound sound) {
  RunOnUiThread([&] { m_inner.PlaySound(sound); });
}

bool UiThreadFeedback::Ask(const std::string& text, const std::string& title) {
  bool answer = false;
  // The lambda can write to the local variable because RunOnUiThread does not return before the
  // call is done.
  RunOnUiThread([&] { answer = m_inner.Ask(text, title); });
  return answer;
}

void UiThreadFeedback::RomStateChanged() {
  RunOnUiThread([&] { m_inner.RomStateChanged(); });
}

void UiThreadFeedback::RomChangedOnDisk(const std::string& text, const std::string& romPath) {
  RunOnUiThread([&] { m_inner.RomChangedOnDisk(text, romPath); });
}

void UiThreadFeedback::RunOnUiThread(const std::function<void()>& call) {
  QCoreApplication* app = QCoreApplication::instance();
  // A blocking call queued to the current thread would deadlock, so this case calls directly, as
  // does having no application object.
  if (app == nullptr || QThread::currentThread() == app->thread()) {
    call();
    return;
  }
  // The application's thread has to be processing events, or the worker waits forever; the worker
  // must therefore not hold a lock that thread is waiting for.
  QMetaObject::invokeMethod(app, call, Qt::BlockingQueuedConnection);
}

bool MessageBoxQuestions::AskYesNo(QWidget* parent, const QString& text, const QString& title,
                                   DefaultAnswer defaultAnswer) {
  // Escape and the close box answer No, whichever button Enter presses.
  QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No,
                  parent != nullptr ? parent : MessageBoxParent(nullptr));
  box.setDefaultButton(defaultAnswer == DefaultAnswer::Yes ? QMessageBox::Yes : QMessageBox::No);
  box.setEscapeButton(QMessageBox::No);
  box.setWindowModality(Qt::ApplicationModal);
  FitTitle(box);
  ExecMessageBox(box);
  return box.clickedButton() == box.button(QMessageBox::Yes);
}

bool AskYesNo(AppContext& context, QWidget* parent, const QString& text, const QString& title,
              DefaultAnswer defaultAnswer) {
  if (context.questions != nullptr) {
    return context.questions->AskYesNo(parent, text, title, defaultAnswer);
  }
  return MessageBoxQuestions().AskYesNo(parent, text, title, defaultAnswer);
}

}  // namespace tobrel::gui
