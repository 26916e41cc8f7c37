/*
 * Works out window positions and sizes in integer pixels from the primary screen and a font.
 */
#include "gui/screen_layout.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

namespace tobrel::gui {

QPoint CentredTopLeft(int offsetX, int offsetY) {
  // Stands in when there is no screen: offsets (150, 100) then give (250, 200).
  QRect area(0, 0, 800, 600);
  if (QScreen* screen = QGuiApplication::primaryScreen()) area = screen->availableGeometry();
  return {area.x() + area.width() / 2 - offsetX, area.y() + area.height() / 2 - offsetY};
}

QRect DialogUnitsToPixels(const QFont& font, int x, int y, int width, int height) {
  QFontMetrics metrics(font);
  const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  // Average character width rounded to the nearest pixel, as dialog managers do.
  int baseX = (metrics.horizontalAdvance(letters) / 26 + 1) / 2;
  int baseY = metrics.height();
  // Multiplying first keeps the fraction: with a base of 7, 5 units are 35 / 4 = 8 pixels, not 5.
  auto toX = [baseX](int units) { return units * baseX / 4; };
  auto toY = [baseY](int units) { return units * baseY / 8; };
  return {toX(x), toY(y), toX(width), toY(height)};
}

}  // namespace tobrel::gui
