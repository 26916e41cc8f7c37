#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

#include <functional>

#include "core/base/feedback.h"

class QWidget;

namespace tobrel {
struct Workspace;
}

namespace tobrel::gui {

class AppIcons;
class EditorMenus;

// Plays the program's event sounds without waiting for them.
class SoundPlayer {
 public:
  virtual ~SoundPlayer() = default;
  virtual void Play(Sound sound) = 0;
};

// The file-dialog setups; each reopens at the path last chosen in it. Patch opens
// either kind of patch; Png the sprite pictures.
enum class FileDialogKind { Rom, Text, Ips, Csv, Bps, Patch, Png, Ebp };

class FileDialogs {
 public:
  virtual ~FileDialogs() = default;
  // The chosen path, or an empty string when cancelled. A non-empty `presetPath`
  // replaces the setup's remembered path first (Load ROM presets the newest ROM).
  virtual QString Open(QWidget* parent, FileDialogKind kind, const QString& presetPath = {}) = 0;
  // The chosen path of a file to write, which the dialog has asked about replacing when
  // it exists; empty when cancelled. It opens on `presetPath`: a folder, or a file's name
  // made from the loaded ROM's; without one, in the folder last chosen in the setup, never
  // on another file's name.
  virtual QString Save(QWidget* parent, FileDialogKind kind, const QString& presetPath = {}) = 0;
  // Several existing files chosen at once (the patches of Check Patches for Conflicts);
  // empty when cancelled. Where a setup can't, one file through Open.
  virtual QStringList OpenSeveral(QWidget* parent, FileDialogKind kind) {
    const QString one = Open(parent, kind);
    return one.isEmpty() ? QStringList() : QStringList{one};
  }
};

// Shows the help window, on `page` ("enemies.html") or on its contents page.
class HelpLauncher {
 public:
  virtual ~HelpLauncher() = default;
  virtual void ShowHelp(QWidget* parent, const QString& page = {}) = 0;
};

// Which button of a Yes/No question Enter presses.
enum class DefaultAnswer { Yes, No };

// A Yes/No message box with the question icon (the "???" quiz, "Find Next?", "NAME
// already exists. Replace it?"). True for Yes; Escape and the close box answer No.
class QuestionBox {
 public:
  virtual ~QuestionBox() = default;
  virtual bool AskYesNo(QWidget* parent, const QString& text, const QString& title,
                        DefaultAnswer defaultAnswer = DefaultAnswer::Yes) = 0;
};

// Shows a folder in the desktop's file manager (the backup folder); false when no file
// manager could be started.
class FolderOpener {
 public:
  virtual ~FolderOpener() = default;
  virtual bool OpenFolder(const QString& path) = 0;
};

struct AppFonts {
  QFont small;   // "Arial" 13 px, enemy editor
  QFont normal;  // "Arial" 15 px, editors' controls, IPS progress percentage
  QFont large;   // "Arial" 36 px, About box version line
};

// What every window is handed: the one workspace and the application's services.
// Tests build one from recorders.
struct AppContext {
  Workspace& workspace;
  Feedback& feedback;  // message boxes owned by the main window, and sounds
  SoundPlayer& sounds;
  FileDialogs& fileDialogs;
  HelpLauncher& help;
  const AppFonts& fonts;
  // Made once at start-up, as the fonts.
  const AppIcons& icons;
  // Recomputes the main window's status line (after a load, a close, the quiz).
  std::function<void()> refreshStatusLine;
  // The editors' menus, made once at start-up and attached to each editor window.
  EditorMenus* editorMenus = nullptr;
  // Yes/No questions; a real message box when not set.
  QuestionBox* questions = nullptr;
  // The desktop's file manager when not set.
  FolderOpener* folders = nullptr;
  // Shows a note in the main window's status line until it is next recomputed ("Wrote
  // PATH (N bytes)").
  std::function<void(const QString&)> showStatusNote;
  // Marks the field named `label` ("HP") whose value was not stored as typed, with
  // `note` as its tooltip, in the open editor; unset while none is open.
  std::function<void(const QString& label, const QString& note)> markStoredValue = {};
  // An editor changed or read again the tables (Apply, Undo, Redo, an import): the
  // windows that show them beside it (the table windows) show them again.
  std::function<void()> tablesChanged = {};
};

}  // namespace tobrel::gui
