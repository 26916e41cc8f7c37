// tobrel-sound: the program's sounds played with Qt Multimedia, in a module the program
// loads once its main window is on screen (see gui/sound_player.h).
#include <QAudioDevice>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>

#include <map>
#include <memory>
#include <utility>

#include "gui/sound_player.h"

namespace tobrel::gui {
namespace {

constexpr Sound kEventSounds[] = {
    Sound::Splash,           Sound::RomLoaded,    Sound::RomClosed,     Sound::IpsWritten,
    Sound::ListOrderChanged, Sound::RomPossessed, Sound::RomUnpossessed};

class QtSoundOutput final : public SoundOutput {
 public:
  QtSoundOutput() : m_hasOutput(!QMediaDevices::audioOutputs().isEmpty()) {
    if (!m_hasOutput) return;
    // Loaded ahead so that a sound starts with its event, not after decoding.
    for (Sound sound : kEventSounds) {
      auto effect = std::make_unique<QSoundEffect>();
      effect->setSource(QUrl(SoundResourceUrl(sound)));
      m_effects[static_cast<int>(sound)] = std::move(effect);
    }
  }

  void Play(Sound sound) override {
    auto found = m_effects.find(static_cast<int>(sound));
    if (found == m_effects.end()) return;
    for (auto& [id, other] : m_effects) {
      if (other->isPlaying()) other->stop();
    }
    found->second->play();
  }

  bool PlayFileToEnd(const QString& path, int limitMs, std::function<void()> ended) override {
    if (!m_hasOutput || !QFileInfo(path).isFile()) return false;
    m_file = std::make_unique<QSoundEffect>();
    m_fileEnded = std::move(ended);
    m_fileStarted = false;
    QSoundEffect* effect = m_file.get();
    QObject::connect(effect, &QSoundEffect::statusChanged, effect, [this, effect] {
      if (effect->status() == QSoundEffect::Ready && !effect->isPlaying()) effect->play();
      if (effect->status() == QSoundEffect::Error) FileEnded();
    });
    QObject::connect(effect, &QSoundEffect::playingChanged, effect, [this, effect] {
      if (effect->isPlaying()) {
        m_fileStarted = true;
      } else if (m_fileStarted) {
        FileEnded();
      }
    });
    // Without an audio device a sound may never say it has ended.
    QTimer::singleShot(limitMs, effect, [this] { FileEnded(); });
    effect->setSource(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    return true;
  }

 private:
  void FileEnded() {
    if (!m_fileEnded) return;
    auto ended = std::exchange(m_fileEnded, nullptr);
    m_file->stop();
    // Not deleted inside its own signal.
    m_file.release()->deleteLater();
    ended();
  }

  bool m_hasOutput = false;
  std::map<int, std::unique_ptr<QSoundEffect>> m_effects;
  std::unique_ptr<QSoundEffect> m_file;
  std::function<void()> m_fileEnded;
  bool m_fileStarted = false;
};

}  // namespace
}  // namespace tobrel::gui

extern "C" Q_DECL_EXPORT tobrel::gui::SoundOutput* TobrelMakeSoundOutput() {
  return new tobrel::gui::QtSoundOutput;
}
