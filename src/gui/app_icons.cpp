/*
 * Loads the numbered icons and toolbar pictures from the resources once, in the constructor, and
 * afterwards only hands out references to them; a number out of range gets the shared empty icon,
 * so callers need no check of their own.
 */
#include "gui/app_icons.h"

#include <QImageReader>
#include <QString>

namespace tobrel::gui {
namespace {

// The image list's order of the ICON resources.
constexpr std::array<int, 18> kImageListIcons = {1,  2,  3,  4,  5,  6,  7,  8,  9,
                                                 10, 13, 11, 14, 15, 17, 12, 16, 18};

}  // namespace

AppIcons::AppIcons() {
  for (std::size_t i = 0; i < m_icons.size(); ++i) {
    m_icons[i] = QIcon(PngResource(QStringLiteral(":/icons/%1.png").arg(i + 1)));
  }
  for (std::size_t i = 0; i < m_bitmaps.size(); ++i) {
    m_bitmaps[i] =
        QIcon(PngResource(QStringLiteral(":/bitmaps/%1.png").arg(kFirstBitmap + static_cast<int>(i))));
  }
}

QPixmap PngResource(const QString& path) {
  QImageReader reader(path, "PNG");
  // Left on, it asks every image format plugin about the file even with the format named.
  reader.setAutoDetectImageFormat(false);
  // A picture that can't be read comes back as a null pixmap, which ArrowIcon tests for.
  return QPixmap::fromImage(reader.read());
}

const QIcon& AppIcons::Icon(int number) const {
  if (number < 1 || number > static_cast<int>(m_icons.size())) return m_none;
  return m_icons[static_cast<std::size_t>(number - 1)];
}

const QIcon& AppIcons::ImageListIcon(int imageIndex) const {
  if (imageIndex < 0 || imageIndex >= static_cast<int>(kImageListIcons.size())) return m_none;
  // Index 10 holds 13, so it gives ICON 13, kept at place 12.
  return Icon(kImageListIcons[static_cast<std::size_t>(imageIndex)]);
}

const QIcon& AppIcons::Bitmap(int number) const {
  // BITMAP 101 is place 0 and 112 is place 11.
  const int i = number - kFirstBitmap;
  if (i < 0 || i >= static_cast<int>(m_bitmaps.size())) return m_none;
  return m_bitmaps[static_cast<std::size_t>(i)];
}

}  // namespace tobrel::gui
