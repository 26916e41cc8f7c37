#pragma once

#include <QIcon>
#include <QProxyStyle>

namespace tobrel::gui {

// The desktop's own style, with one change where it is Qt's Fusion or Windows style:
// the arrows of the menu bar's and the toolbar's extension buttons are read as the PNG
// pictures they are. Those styles read them without naming the format, which makes Qt
// load every image format plugin it has (and the libraries behind them) to ask them
// about the files, half a megabyte and some milliseconds of every start-up for two
// arrows. Any other style, and a Qt whose pictures are not where this one keeps them,
// is left to draw its own.
class AppStyle final : public QProxyStyle {
 public:
  AppStyle();

  // Whether the desktop's style is one whose arrows this style reads itself; otherwise
  // there is no reason to put it in place.
  bool ReadsExtensionArrows() const { return m_readsArrows; }

  QIcon standardIcon(StandardPixmap which, const QStyleOption* option,
                     const QWidget* widget) const override;

 private:
  bool m_readsArrows = false;
  // Made on first use: left to right, right to left, vertical.
  mutable QIcon m_horizontal;
  mutable QIcon m_horizontalRightToLeft;
  mutable QIcon m_vertical;
};

}  // namespace tobrel::gui
