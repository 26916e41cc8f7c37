/*
 * Builds the interface's Arial fonts, sized in pixels, with sans serif as the fallback hint.
 */
#include "app/app_fonts.h"

namespace tobrel::gui {
namespace {

QFont ArialFont(int pixelSize, int weight) {
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(pixelSize);
  font.setWeight(static_cast<QFont::Weight>(weight));
  font.setStyleHint(QFont::SansSerif);
  return font;
}

}  // namespace

AppFonts MakeAppFonts() {
  AppFonts fonts;
  fonts.small = ArialFont(13, 200);
  fonts.normal = ArialFont(15, 200);
  fonts.large = ArialFont(36, 300);
  return fonts;
}

// Converts points to pixels at 96 per inch, rounded to nearest: 8 points give 804 / 72 = 11.
QFont DialogFont(int points) { return ArialFont((points * 96 + 36) / 72, QFont::Normal); }

}  // namespace tobrel::gui
