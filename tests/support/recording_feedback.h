#pragma once

#include <deque>
#include <string>
#include <vector>

#include "core/base/feedback.h"

namespace tobrel::testing {

// Records what a core operation tells the user.
class RecordingFeedback : public Feedback {
 public:
  struct Warning {
    std::string text;
    std::string title;
  };

  void Warn(const std::string& text, const std::string& title) override {
    warnings.push_back({text, title});
  }
  void PlaySound(Sound sound) override { sounds.push_back(sound); }
  void RomStateChanged() override { ++stateChanges; }
  // Answers from `answers`, No once they run out.
  bool Ask(const std::string& text, const std::string& title) override {
    questions.push_back({text, title});
    if (answers.empty()) return false;
    bool answer = answers.front();
    answers.pop_front();
    return answer;
  }

  // Recorded, then warned of as the program does.
  void RomChangedOnDisk(const std::string& text, const std::string& romPath) override {
    changedOnDisk.push_back(romPath);
    Feedback::RomChangedOnDisk(text, romPath);
  }

  std::vector<Warning> warnings;
  std::vector<std::string> changedOnDisk;  // the paths of the files changed
  std::vector<Sound> sounds;
  int stateChanges = 0;
  std::vector<Warning> questions;
  std::deque<bool> answers;
};

}  // namespace tobrel::testing
