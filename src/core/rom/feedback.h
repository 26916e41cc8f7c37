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

// Shows a remembered write failure of the ROM stream, if there is one; a file changed on
// disk goes to RomChangedOnDisk.
class RomStream;
void ReportWriteFailure(RomStream& stream, Feedback& feedback);

}  // namespace tobrel
