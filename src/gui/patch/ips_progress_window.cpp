#include "gui/patch/ips_progress_window.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPainter>

#include <algorithm>

#include "gui/app_fonts.h"
#include "gui/screen_layout.h"
#include "gui/title_width.h"

namespace tobrel::gui {

IpsProgressWindow::IpsProgressWindow(IpsProgress& progress, const QFont& percentFont,
                                     QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_progress(progress),
      m_percentFont(percentFont),
      m_stripA(MakeStrip(QStringLiteral(":/bitmaps/106.png"))),
      m_stripB(MakeStrip(QStringLiteral(":/bitmaps/107.png"))) {
  setWindowTitle(tr("Creating IPS"));
  setModal(true);
  QFont dialogFont = DialogFont(9);
  setFont(dialogFont);
  m_bytes = new QLabel(tr("Working"), this);
  m_bytes->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  QRect labelArea = DialogUnitsToPixels(dialogFont, 10, 10, 100, 21);
  // Only the label's first line is used; it must not reach down over the bar.
  m_bytes->setGeometry(labelArea.x(), labelArea.y(), labelArea.width(),
                       std::min(labelArea.height(), 34 - labelArea.y()));
  setFixedSize(std::max(150, TitleFitWidth(windowTitle())), 100);
  move(CentredTopLeft(150, 100));

  m_timer.setInterval(kTickMs);
  connect(&m_timer, &QTimer::timeout, this, &IpsProgressWindow::OnTick);
  m_timer.start();
}

// The 16 x 24 tile repeated across 100 x 24 pixels, the first copy cut to its right
// four columns, so the pattern ends flush with the strip's right edge.
QPixmap IpsProgressWindow::MakeStrip(const QString& tileResource) {
  QPixmap tile(tileResource);
  QPixmap strip(100, 24);
  strip.fill(Qt::white);
  QPainter painter(&strip);
  for (int x = -12; x <= 84; x += 16) painter.drawPixmap(x, 0, 16, 24, tile);
  return strip;
}

void IpsProgressWindow::OnTick() {
  if (m_progress.finished.exchange(false)) {
    m_timer.stop();
    done(0);
    return;
  }
  ++m_ticks;
  m_phase = !m_phase;
  std::int32_t bytesDone = m_progress.bytesDone.load();
  m_bytes->setText(tr("%1 bytes done").arg(bytesDone));
  m_percent = std::clamp(ProgressPercent(bytesDone, m_progress.total.load()), 0, 100);
  update();
}

void IpsProgressWindow::paintEvent(QPaintEvent*) {
  if (m_ticks == 0) return;  // the bar first appears with the first tick
  QPainter painter(this);
  painter.setPen(Qt::black);
  painter.setBrush(Qt::white);
  // Outline of (14, 34) to (116, 60), right and bottom exclusive.
  painter.drawRect(14, 34, 101, 25);
  const QPixmap& strip = m_phase ? m_stripB : m_stripA;
  if (m_percent > 0) painter.drawPixmap(15, 35, strip, 100 - m_percent, 0, m_percent, 24);
  painter.drawLine(m_percent + 15, 35, m_percent + 15, 58);
  painter.setFont(m_percentFont);
  painter.setBackgroundMode(Qt::TransparentMode);
  QFontMetrics metrics(m_percentFont);
  painter.drawText(m_percent + 17, 36 + metrics.ascent(), QStringLiteral("%1%").arg(m_percent));
}

void IpsProgressWindow::closeEvent(QCloseEvent* event) {
  // Only the job's end closes the window (see reject()).
  event->ignore();
}

}  // namespace tobrel::gui
