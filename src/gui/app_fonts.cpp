#include "gui/app_fonts.h"

#include <QFontMetrics>

namespace tobrel::gui {
namespace {

QFont ArialFont(int pixelSize, int weight) {
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(pixelSize);
  font.setWeight(static_cast<QFont::Weight>(weight));
  font.setStyleHint(QFont::SansSerif);
  return font;
}

// The program's own fonts were made with a positive height, which is the height of the
// character cell (ascent plus descent), not the em that Qt's pixel size sets: take the
// largest em whose cell fits, or the texts come out an eighth too big for their boxes.
QFont CellHeightFont(int cellHeight, int weight) {
  QFont font = ArialFont(cellHeight, weight);
  for (int em = cellHeight; em > 1; --em) {
    font.setPixelSize(em);
    const QFontMetrics metrics(font);
    if (metrics.ascent() + metrics.descent() <= cellHeight) break;
  }
  return font;
}

}  // namespace

AppFonts MakeAppFonts() {
  AppFonts fonts;
  fonts.small = CellHeightFont(13, 200);
  fonts.normal = CellHeightFont(15, 200);
  fonts.large = CellHeightFont(36, 300);
  return fonts;
}

QFont DialogFont(int points) { return ArialFont((points * 96 + 36) / 72, QFont::Normal); }

}  // namespace tobrel::gui
