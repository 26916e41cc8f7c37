#pragma once

#include <string>

namespace tobrel {

// The program's event sounds, numbered as their resources.
enum class Sound : int {
  Splash = 1000,
  RomLoaded = 1001,
  RomClosed = 1002,
  IpsWritten = 1003,
  ListOrderChanged = 1004,
  RomPossessed = 1005,
  RomUnpossessed = 1006,
};

// How a core operation tells the user something. The GUI shows message boxes and
// plays sounds, the command line writes to stderr, tests record.
class Feedback {
 public:
  virtual ~Feedback() = default;
  // A message box with the warning icon and one OK button.
  virtual void Warn(const std::string& text, const std::string& title) = 0;
  virtual void PlaySound(Sound sound) = 0;
  // A Yes/No question whose default answer is No; true for Yes. Where nobody can be
  // asked (the command line, recorders), the answer is No.
  virtual bool Ask(const std::string& text, const std::string& title) {
    (void)text;
    (void)title;
    return false;
  }
  // The ROM's state changed (loaded, closed, marked): the status line is out of date.
  virtual void RomStateChanged() {}
  // A write was refused because the file at `romPath` is no longer the one loaded.
  // A warning like any other; the program also offers to load the file again.
  virtual void RomChangedOnDisk(const std::string& text, const std::string& romPath) {
    (void)romPath;
    Warn(text, "Warning");
  }
};

// Keeps the first warning instead of showing it, plays no sound and answers No: for
// jobs that give their own message when something failed.
class FirstWarningFeedback final : public Feedback {
 public:
  void Warn(const std::string& text, const std::string&) override {
    if (m_text.empty()) m_text = text;
  }
  void PlaySound(Sound) override {}
  const std::string& Text() const { return m_text; }
  void Clear() { m_text.clear(); }

 private:
  std::string m_text;
};

}  // namespace tobrel
