#include "gui/sound_player.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QLibrary>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace tobrel::gui {

std::unique_ptr<SoundOutput> LoadSoundOutput(const QString& path) {
  // Never unloaded: Qt Multimedia keeps objects of its own past any output of ours.
  QLibrary module(path);
  const auto make = reinterpret_cast<MakeSoundOutputFunction>(module.resolve(kMakeSoundOutputSymbol));
  if (make == nullptr) return nullptr;
  return std::unique_ptr<SoundOutput>(make());
}

bool SoundServerMayBeReachable() {
#ifdef Q_OS_LINUX
  // Where libpulse looks: a server named outright, the user's runtime folder, the
  // system-wide server.
  if (!qEnvironmentVariableIsEmpty("PULSE_SERVER")) return true;
  const QString pulseFolder = qEnvironmentVariable("PULSE_RUNTIME_PATH");
  if (!pulseFolder.isEmpty() && QFileInfo::exists(pulseFolder + QStringLiteral("/native"))) {
    return true;
  }
  const QString runtimeFolder = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtimeFolder.isEmpty() &&
      QFileInfo::exists(runtimeFolder + QStringLiteral("/pulse/native"))) {
    return true;
  }
  return QFileInfo::exists(QStringLiteral("/run/pulse/native")) ||
         QFileInfo::exists(QStringLiteral("/var/run/pulse/native"));
#else
  return true;
#endif
}

LateSoundPlayer::LateSoundPlayer(OutputMaker makeOutput, QString startUpSound)
    : m_makeOutput(std::move(makeOutput)), m_startUpSound(std::move(startUpSound)) {}

LateSoundPlayer::~LateSoundPlayer() {
  if (m_window != nullptr) QCoreApplication::instance()->removeEventFilter(this);
}

void LateSoundPlayer::LoadAfterFirstPaint(QWidget* window) {
  m_window = window;
  // A window its children cover whole gets no paint event of its own: any widget's
  // paint in it counts.
  QCoreApplication::instance()->installEventFilter(this);
}

bool LateSoundPlayer::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Paint && m_window != nullptr && watched->isWidgetType() &&
      static_cast<QWidget*>(watched)->window() == m_window) {
    QCoreApplication::instance()->removeEventFilter(this);
    m_window = nullptr;
    QTimer::singleShot(kDelayMs, this, [this] { Load(); });
  }
  return false;
}

void LateSoundPlayer::Load() {
  if (m_loaded) return;
  m_loaded = true;
  if (m_makeOutput) m_output = m_makeOutput();
  if (m_output == nullptr) return;
  // Set first: a file the library refuses at once may end before the call returns.
  m_startUpPlaying = true;
  if (m_startUpSound.isEmpty() ||
      !m_output->PlayFileToEnd(m_startUpSound, kStartUpLimitMs, [this] { StartUpSoundEnded(); })) {
    StartUpSoundEnded();
  }
}

void LateSoundPlayer::StartUpSoundEnded() {
  m_startUpPlaying = false;
  if (m_hasPending && m_output != nullptr) {
    m_hasPending = false;
    m_output->Play(m_pending);
  }
}

void LateSoundPlayer::Play(Sound sound) {
  if (m_output != nullptr && !m_startUpPlaying) {
    m_output->Play(sound);
    return;
  }
  // Until the start-up sound has ended (or the output is there), only the last one
  // asked for is kept.
  if (!m_loaded || m_startUpPlaying) {
    m_pending = sound;
    m_hasPending = true;
  }
}

}  // namespace tobrel::gui
