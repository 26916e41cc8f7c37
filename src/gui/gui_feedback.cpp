#include "gui/gui_feedback.h"

#include "gui/title_width.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QPushButton>
#include <QThread>

namespace tobrel::gui {

void MessageBoxFeedback::Warn(const std::string& text, const std::string& title) {
  QMessageBox box(QMessageBox::Warning, QString::fromStdString(title), QString::fromStdString(text),
                  QMessageBox::Ok, m_owner);
  box.setWindowModality(Qt::ApplicationModal);
  FitTitle(box);
  box.exec();
}

bool MessageBoxFeedback::Ask(const std::string& text, const std::string& title) {
  QMessageBox box(QMessageBox::Warning, QString::fromStdString(title), QString::fromStdString(text),
                  QMessageBox::Yes | QMessageBox::No, m_owner);
  box.setDefaultButton(QMessageBox::No);
  box.setEscapeButton(QMessageBox::No);
  box.setWindowModality(Qt::ApplicationModal);
  return box.exec() == QMessageBox::Yes;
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
                  QMessageBox::Ok, m_owner);
  QPushButton* reload = box.addButton(tr("Reload"),
                                      QMessageBox::AcceptRole);
  box.setDefaultButton(QMessageBox::Ok);
  box.setEscapeButton(QMessageBox::Ok);
  box.setWindowModality(Qt::ApplicationModal);
  FitTitle(box);
  box.exec();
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
  if (app == nullptr || QThread::currentThread() == app->thread()) {
    call();
    return;
  }
  QMetaObject::invokeMethod(app, call, Qt::BlockingQueuedConnection);
}

bool MessageBoxQuestions::AskYesNo(QWidget* parent, const QString& text, const QString& title,
                                   DefaultAnswer defaultAnswer) {
  // Escape and the close box answer No, whichever button Enter presses.
  QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, parent);
  box.setDefaultButton(defaultAnswer == DefaultAnswer::Yes ? QMessageBox::Yes : QMessageBox::No);
  box.setEscapeButton(QMessageBox::No);
  box.setWindowModality(Qt::ApplicationModal);
  FitTitle(box);
  box.exec();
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
