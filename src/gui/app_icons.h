#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

#include <array>

namespace tobrel::gui {

// The program's icons (ICON 1 to 18) and toolbar pictures (BITMAP 101 to 112), made
// once at start-up and kept, like the fonts and menus: an icon made anew from its
// file lands in Qt's pixmap cache under a key of its own each time, so a window that
// made its icons on every open would grow the cache with every open. Needs a
// QGuiApplication.
class AppIcons {
 public:
  AppIcons();

  // ICON resource `number` (1 to 18); an empty icon for any other number.
  const QIcon& Icon(int number) const;
  // The icon at `imageIndex` (0 to 17) of the program's image list (the tree's and
  // the editor tabs').
  const QIcon& ImageListIcon(int imageIndex) const;
  // BITMAP `number` (101 to 112) as a toolbar picture; empty for any other number.
  const QIcon& Bitmap(int number) const;

 private:
  static constexpr int kFirstBitmap = 101;
  std::array<QIcon, 18> m_icons;
  std::array<QIcon, 12> m_bitmaps;
  QIcon m_none;
};

// The program's picture resource `path` (":/bitmaps/99.png"), read as the PNG it is:
// left to guess the format, Qt would load every image format plugin it has to ask
// them about the file first.
QPixmap PngResource(const QString& path);

}  // namespace tobrel::gui
