#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

#include "gui/app_context.h"

class QLibrary;
class QWidget;

namespace tobrel::gui {

// What plays sounds: Qt Multimedia behind it, in a module of its own (tobrel-sound) that
// the program loads only once its main window is on screen. That library and the ones
// it needs are a third of what the program would load at start-up.
class SoundOutput {
 public:
  virtual ~SoundOutput() = default;
  // Plays an event sound (resources sounds/1000.wav to 1006.wav) without waiting for it;
  // a new one cuts off the one still playing.
  virtual void Play(Sound sound) = 0;
  // Starts a WAV file and calls `ended` once it has played to its end, never later than
  // `limitMs`. False, without a call, when the file is missing or there is no audio
  // output.
  virtual bool PlayFileToEnd(const QString& path, int limitMs, std::function<void()> ended) = 0;
};

// What the module exports, by this C name: a new output, owned by the caller.
using MakeSoundOutputFunction = SoundOutput* (*)();
inline constexpr char kMakeSoundOutputSymbol[] = "TobrelMakeSoundOutput";

// Loads the sound module at `path` and makes its output; null when it can't be loaded,
// and the program goes on silently. The module stays loaded for the rest of the process.
std::unique_ptr<SoundOutput> LoadSoundOutput(const QString& path);

// Whether a sound server may be there to play to. On Linux Qt Multimedia plays through
// a PulseAudio server (PipeWire's stands in for it): without a server's socket it finds
// no audio output, and loading it would only cost memory. Elsewhere always true.
bool SoundServerMayBeReachable();

// The resource of an event sound, e.g. "qrc:/sounds/1001.wav".
inline QString SoundResourceUrl(Sound sound) {
  return QStringLiteral("qrc:/sounds/%1.wav").arg(static_cast<int>(sound));
}

// The program's sounds. Nothing of the sound library is loaded until `LoadAfterFirstPaint`'s
// window has been painted; a little later the output is made, the start-up sound is played
// to its end, and then the last event sound asked for meanwhile (the splash screen's
// jingle), so the start sounds as it did, only after the window instead of before it.
class LateSoundPlayer final : public QObject, public SoundPlayer {
 public:
  using OutputMaker = std::function<std::unique_ptr<SoundOutput>()>;
  // How long after the first paint the output is made: the window reaches the screen
  // first.
  static constexpr int kDelayMs = 100;
  // The start-up sound is cut off after this long.
  static constexpr int kStartUpLimitMs = 5000;

  LateSoundPlayer(OutputMaker makeOutput, QString startUpSound);
  ~LateSoundPlayer() override;

  void LoadAfterFirstPaint(QWidget* window);
  void Play(Sound sound) override;
  // Whether the output has been made (or tried).
  bool Loaded() const { return m_loaded; }
  // Whether the start-up sound is still playing.
  bool PlayingStartUpSound() const { return m_startUpPlaying; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Load();
  void StartUpSoundEnded();

  OutputMaker m_makeOutput;
  QString m_startUpSound;
  QWidget* m_window = nullptr;
  bool m_loaded = false;
  bool m_startUpPlaying = false;
  bool m_hasPending = false;
  Sound m_pending = Sound::Splash;
  std::unique_ptr<SoundOutput> m_output;
};

}  // namespace tobrel::gui
