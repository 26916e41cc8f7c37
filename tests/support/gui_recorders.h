#pragma once

// Stand-ins for the GUI's services in Qt tests: they record what a window asked for
// and answer from a script instead of showing dialogs, playing sounds or opening the
// desktop's file browser.

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "gui/app_context.h"
#include "gui/app_fonts.h"
#include "gui/app_icons.h"
#include "core/session/workspace.h"
#include "support/recording_feedback.h"

namespace tobrel::testing {

class RecordingSoundPlayer : public gui::SoundPlayer {
 public:
  void Play(Sound sound) override { played.push_back(sound); }
  std::vector<Sound> played;
};

// Answers file dialogs from a queue; an empty queue answers "cancelled".
class ScriptedFileDialogs : public gui::FileDialogs {
 public:
  struct Call {
    gui::FileDialogKind kind;
    bool save;
    QString presetPath;
  };

  QString Open(QWidget*, gui::FileDialogKind kind, const QString& presetPath = {}) override {
    calls.push_back({kind, false, presetPath});
    return Next();
  }
  QString Save(QWidget*, gui::FileDialogKind kind, const QString& presetPath = {}) override {
    calls.push_back({kind, true, presetPath});
    return Next();
  }
  // One answer gives every file; several files are one answer with "\n" between them.
  QStringList OpenSeveral(QWidget*, gui::FileDialogKind kind) override {
    calls.push_back({kind, false, {}});
    const QString answer = Next();
    return answer.isEmpty() ? QStringList() : answer.split(QLatin1Char('\n'));
  }

  std::deque<QString> answers;
  std::vector<Call> calls;

 private:
  QString Next() {
    if (answers.empty()) return {};
    QString answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

class RecordingHelpLauncher : public gui::HelpLauncher {
 public:
  void ShowHelp(QWidget*, const QString& page = {}) override {
    ++shown;
    pages.push_back(page);
  }
  int shown = 0;
  // The page each call asked for; empty for the contents.
  std::vector<QString> pages;
};

// Answers Yes/No questions from a queue; an empty queue answers No.
class ScriptedQuestions : public gui::QuestionBox {
 public:
  struct Question {
    QString text;
    QString title;
    gui::DefaultAnswer defaultAnswer = gui::DefaultAnswer::Yes;
  };

  bool AskYesNo(QWidget*, const QString& text, const QString& title,
                gui::DefaultAnswer defaultAnswer = gui::DefaultAnswer::Yes) override {
    asked.push_back({text, title, defaultAnswer});
    if (answers.empty()) return false;
    bool answer = answers.front();
    answers.pop_front();
    return answer;
  }

  std::deque<bool> answers;
  std::vector<Question> asked;
};

// Records warnings and state changes instead of showing boxes. Sounds are recorded
// here and also handed to the sound player, so `RecordingSoundPlayer::played` holds
// every sound in the order the user would hear them.
class RecordingGuiFeedback : public RecordingFeedback {
 public:
  explicit RecordingGuiFeedback(RecordingSoundPlayer& player) : m_player(player) {}

  void Warn(const std::string& text, const std::string& title) override {
    RecordingFeedback::Warn(text, title);
    if (onWarn) onWarn(warnings.back());
  }
  void PlaySound(Sound sound) override {
    RecordingFeedback::PlaySound(sound);
    m_player.Play(sound);
  }
  void RomStateChanged() override {
    RecordingFeedback::RomStateChanged();
    if (onStateChanged) onStateChanged();
  }

  // Runs when a warning is recorded (e.g. to look at the windows that are up then).
  std::function<void(const Warning&)> onWarn;
  std::function<void()> onStateChanged;

 private:
  RecordingSoundPlayer& m_player;
};

// One workspace with recorders for every service, and the AppContext over them. A
// window that sets `context.refreshStatusLine` (the main window does) is refreshed
// whenever the core reports a changed ROM state, as in the program.
struct GuiRecorders {
  GuiRecorders() {
    feedback.onStateChanged = [this] {
      ++statusRefreshes;
      if (context.refreshStatusLine) context.refreshStatusLine();
    };
  }
  GuiRecorders(const GuiRecorders&) = delete;
  GuiRecorders& operator=(const GuiRecorders&) = delete;

  Workspace workspace;
  RecordingSoundPlayer sounds;
  RecordingGuiFeedback feedback{sounds};
  ScriptedFileDialogs fileDialogs;
  RecordingHelpLauncher help;
  ScriptedQuestions questions;
  gui::AppFonts fonts = gui::MakeAppFonts();  // the program's own fonts
  gui::AppIcons icons;
  int statusRefreshes = 0;
  gui::AppContext context{workspace, feedback, sounds, fileDialogs, help, fonts,
                          icons,     {},       nullptr, &questions, nullptr, {}};
};

}  // namespace tobrel::testing
