#pragma once

#include <QString>

class QMessageBox;
class QWidget;

namespace tobrel::gui {

// Width a window needs for the window manager to show `title` whole in its title bar,
// beside the window icon and the title bar's buttons. Title bars are often drawn in a
// larger or bolder font than the window's own, hence the margin.
int TitleFitWidth(const QString& title);

// Widens a message box (at least) to TitleFitWidth of its title; a short text would
// otherwise leave the title cut to a few letters.
void FitTitle(QMessageBox& box);

}  // namespace tobrel::gui
