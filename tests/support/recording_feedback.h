#pragma once

#include <string>
#include <vector>

#include "core/rom/feedback.h"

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

  std::vector<Warning> warnings;
  std::vector<Sound> sounds;
  int stateChanges = 0;
};

}  // namespace tobrel::testing
