#pragma once

#include <QCoreApplication>
#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <functional>

#include "gui/app_context.h"
#include "core/base/feedback.h"

namespace tobrel::gui {

// The program's Feedback: warnings in message boxes owned by the main window (warning
// icon, one OK button), sounds through the sound player, and a status refresh when
// the ROM's state changes. Call it on the user-interface thread only; a worker wraps
// it in a UiThreadFeedback.
class MessageBoxFeedback final : public Feedback {
  Q_DECLARE_TR_FUNCTIONS(MessageBoxFeedback)

 public:
  explicit MessageBoxFeedback(SoundPlayer& sounds) : m_sounds(sounds) {}

  void SetOwner(QWidget* owner) { m_owner = owner; }
  void SetStateChangedHandler(std::function<void()> handler) {
    m_stateChanged = std::move(handler);
  }
  // What the "Reload" button of a changed-on-disk warning does with the ROM's path.
  void SetReloadHandler(std::function<void(const std::string& romPath)> handler) {
    m_reload = std::move(handler);
  }

  void Warn(const std::string& text, const std::string& title) override;
  void PlaySound(Sound sound) override { m_sounds.Play(sound); }
  // Yes/No with the warning icon; No is the default button.
  bool Ask(const std::string& text, const std::string& title) override;
  void RomStateChanged() override;
  // The warning with a "Reload" button beside OK (the default) when a reload handler
  // is set.
  void RomChangedOnDisk(const std::string& text, const std::string& romPath) override;

 private:
  SoundPlayer& m_sounds;
  QPointer<QWidget> m_owner;
  std::function<void()> m_stateChanged;
  std::function<void(const std::string&)> m_reload;
};

// Hands every call on to `inner` on the user-interface thread and waits until it has
// returned there, so a worker's warning is a proper message box while the window that
// waits for the worker keeps running. On the user-interface thread it calls directly.
class UiThreadFeedback final : public Feedback {
 public:
  explicit UiThreadFeedback(Feedback& inner) : m_inner(inner) {}

  void Warn(const std::string& text, const std::string& title) override;
  void PlaySound(Sound sound) override;
  bool Ask(const std::string& text, const std::string& title) override;
  void RomStateChanged() override;
  void RomChangedOnDisk(const std::string& text, const std::string& romPath) override;

 private:
  void RunOnUiThread(const std::function<void()>& call);
  Feedback& m_inner;
};

// The window a message box opens over: the active one (an editor, a table window, a
// dialog), else `fallback`. A box opens centred over its window.
QWidget* MessageBoxParent(QWidget* fallback);
// Runs `box` modally; when it closes, the window it was over is active again and the
// control that had the keyboard has it again (not every window manager does that).
int ExecMessageBox(QDialog& box);

// Yes/No questions in a message box with the question icon.
class MessageBoxQuestions final : public QuestionBox {
 public:
  bool AskYesNo(QWidget* parent, const QString& text, const QString& title,
                DefaultAnswer defaultAnswer = DefaultAnswer::Yes) override;
};

// A Yes/No question through the context's question box, or a MessageBoxQuestions box
// when it has none. True for Yes.
bool AskYesNo(AppContext& context, QWidget* parent, const QString& text, const QString& title,
              DefaultAnswer defaultAnswer = DefaultAnswer::Yes);

}  // namespace tobrel::gui
