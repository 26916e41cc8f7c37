#include "gui/sound_player.h"

#include <QAudioDevice>
#include <QEventLoop>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>

namespace tobrel::gui {
namespace {

constexpr Sound kEventSounds[] = {
    Sound::Splash,           Sound::RomLoaded,    Sound::RomClosed,     Sound::IpsWritten,
    Sound::ListOrderChanged, Sound::RomPossessed, Sound::RomUnpossessed};

}  // namespace

QString SoundResourceUrl(Sound sound) {
  return QStringLiteral("qrc:/sounds/%1.wav").arg(static_cast<int>(sound));
}

bool AudioOutputAvailable() { return !QMediaDevices::audioOutputs().isEmpty(); }

QtSoundPlayer::QtSoundPlayer() : m_hasOutput(AudioOutputAvailable()) {
  if (!m_hasOutput) return;
  // Loaded ahead so that a sound starts with its event, not after decoding.
  for (Sound sound : kEventSounds) {
    auto effect = std::make_unique<QSoundEffect>();
    effect->setSource(QUrl(SoundResourceUrl(sound)));
    m_effects[static_cast<int>(sound)] = std::move(effect);
  }
}

QtSoundPlayer::~QtSoundPlayer() = default;

void QtSoundPlayer::Play(Sound sound) {
  auto found = m_effects.find(static_cast<int>(sound));
  if (found == m_effects.end()) return;
  // One event sound at a time: a new one cuts off whatever is still playing.
  for (auto& [id, other] : m_effects) {
    if (other->isPlaying()) other->stop();
  }
  found->second->play();
}

bool PlaySoundFileToEnd(const QString& path, int limitMs) {
  if (!QFileInfo(path).isFile() || !AudioOutputAvailable()) return false;
  QSoundEffect effect;
  QEventLoop loop;
  QTimer limit;
  limit.setSingleShot(true);
  QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
  QObject::connect(&effect, &QSoundEffect::statusChanged, &loop, [&] {
    if (effect.status() == QSoundEffect::Ready && !effect.isPlaying()) effect.play();
    if (effect.status() == QSoundEffect::Error) loop.quit();
  });
  bool started = false;
  QObject::connect(&effect, &QSoundEffect::playingChanged, &loop, [&] {
    if (effect.isPlaying())
      started = true;
    else if (started)
      loop.quit();
  });
  effect.setSource(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
  limit.start(limitMs);
  loop.exec();
  effect.stop();
  return started;
}

}  // namespace tobrel::gui
