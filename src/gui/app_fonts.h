#pragma once

#include <QFont>

#include "gui/app_context.h"

namespace tobrel::gui {

// SmallFont, NormalFont and LargeFont: "Arial" with character cells 13, 15 and 36
// pixels high. Needs a QGuiApplication.
AppFonts MakeAppFonts();

// The font of the program's dialog windows: "MS Sans Serif" at `points`, which here
// is Arial at the same pixel size the points give on a 96 dpi screen.
QFont DialogFont(int points);

}  // namespace tobrel::gui
