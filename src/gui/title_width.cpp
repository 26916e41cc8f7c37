#include "gui/title_width.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace tobrel::gui {
namespace {

// The window icon, three title-bar buttons and the frame's padding.
constexpr int kTitleBarReserve = 150;

}  // namespace

int TitleFitWidth(const QString& title) {
  QFont titleFont = QApplication::font();
  titleFont.setBold(true);
  return QFontMetrics(titleFont).horizontalAdvance(title) * 6 / 5 + kTitleBarReserve;
}

void FitTitle(QMessageBox& box) {
  // QMessageBox sizes itself from its layout and ignores a minimum width set on it;
  // a spacer across the bottom row of its grid holds it open.
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (grid == nullptr) return;
  grid->addItem(new QSpacerItem(TitleFitWidth(box.windowTitle()), 0, QSizePolicy::Minimum,
                                QSizePolicy::Minimum),
                grid->rowCount(), 0, 1, grid->columnCount());
}

}  // namespace tobrel::gui
