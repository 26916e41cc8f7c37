#include "gui/splash_screen.h"

#include <QColor>
#include <QFont>
#include <QMouseEvent>
#include <QPainter>

#include "core/version.h"
#include "gui/app_icons.h"
#include "gui/screen_layout.h"

namespace tobrel::gui {
namespace {

// Where the version line ends in the picture: its right end and its baseline.
constexpr int kVersionRight = 470;
constexpr int kVersionBaseline = 238;

}  // namespace

SplashScreen::SplashScreen(SoundPlayer& sounds, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      m_sounds(sounds),
      m_picture(PngResource(QStringLiteral(":/bitmaps/100.png"))) {
  setModal(true);
  setFixedSize(500, 250);
  move(CentredTopLeft(250, 125));
  m_timer.setSingleShot(true);
  // A coarse timer may fire up to 5 % early: the splash would close near 2.85 s.
  m_timer.setTimerType(Qt::PreciseTimer);
  m_timer.setInterval(kShowMs);
  connect(&m_timer, &QTimer::timeout, this, [this] { done(5); });
}

void SplashScreen::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (m_started) return;
  m_started = true;
  m_timer.start();
  m_sounds.Play(Sound::Splash);
}

void SplashScreen::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawPixmap(0, 0, 500, 250, m_picture);
  // The version is drawn over the picture, so that it comes from the build, not from
  // a picture that would have to be drawn again for every release: at the bottom right,
  // in the picture's own lettering.
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(13);
  painter.setFont(font);
  painter.setPen(QColor(0xd9, 0xc8, 0xf5));
  painter.setRenderHint(QPainter::TextAntialiasing);
  const QString version = QStringLiteral("version %1").arg(QString::fromLatin1(kVersion));
  painter.drawText(kVersionRight - painter.fontMetrics().horizontalAdvance(version),
                   kVersionBaseline, version);
}

void SplashScreen::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    m_timer.stop();
    done(5);
    return;
  }
  QDialog::mousePressEvent(event);
}

}  // namespace tobrel::gui
