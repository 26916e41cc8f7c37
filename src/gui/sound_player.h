#pragma once

#include <QString>

#include <map>
#include <memory>

#include "gui/app_context.h"

class QSoundEffect;

namespace tobrel::gui {

// Plays the program's event sounds (resources sounds/1000.wav to 1006.wav) without
// waiting for them. Silent when the machine has no audio output.
class QtSoundPlayer final : public SoundPlayer {
 public:
  QtSoundPlayer();
  ~QtSoundPlayer() override;
  QtSoundPlayer(const QtSoundPlayer&) = delete;
  QtSoundPlayer& operator=(const QtSoundPlayer&) = delete;

  void Play(Sound sound) override;
  bool HasAudioOutput() const { return m_hasOutput; }

 private:
  bool m_hasOutput = false;
  std::map<int, std::unique_ptr<QSoundEffect>> m_effects;
};

// The resource of an event sound, e.g. "qrc:/sounds/1001.wav".
QString SoundResourceUrl(Sound sound);

// Whether the machine has an audio output to play to.
bool AudioOutputAvailable();

// Plays a WAV file to its end before returning, as the start-up sound is played; but
// never longer than `limitMs`. Returns at once (false) when the file is missing or
// there is no audio output.
bool PlaySoundFileToEnd(const QString& path, int limitMs = 5000);

}  // namespace tobrel::gui
