#pragma once

#include <QFont>
#include <QPoint>
#include <QRect>

namespace tobrel::gui {

// Windows are placed relative to the centre of the primary screen's available area:
// the centre minus (offsetX, offsetY) is the window's top-left corner.
QPoint CentredTopLeft(int offsetX, int offsetY);

// Converts a rectangle in dialog units of a dialog in `font` to pixels: a horizontal
// unit is a quarter of the font's average character width, a vertical one an eighth
// of its height.
QRect DialogUnitsToPixels(const QFont& font, int x, int y, int width, int height);

}  // namespace tobrel::gui
