#include "gui/widgets/sprite_preview.h"

#include <QImage>
#include <QPainter>

namespace tobrel::gui {

void DrawSpritePreview(QPainter& painter, int left, int top, const SpritePreview& preview) {
  const QRect boxRect(left, top, preview.width, preview.height);
  painter.fillRect(boxRect, Qt::black);
  if (painter.pen().style() != Qt::NoPen) {
    const QBrush previousBrush = painter.brush();
    painter.setBrush(Qt::NoBrush);
    // A one-pixel pen draws on the box's edge pixels, inside the 64 x 80 box.
    painter.drawRect(boxRect.adjusted(0, 0, -1, -1));
    painter.setBrush(previousBrush);
  }

  if (preview.pictureWidth <= 0 || preview.pictureHeight <= 0) return;
  // 0xRRGGBB words are exactly the layout of Format_RGB32.
  const QImage box(reinterpret_cast<const uchar*>(preview.pixels.data()), preview.width,
                   preview.height, preview.width * 4, QImage::Format_RGB32);
  const QRect picture(preview.pictureLeft, preview.pictureTop, preview.pictureWidth,
                      preview.pictureHeight);
  painter.drawImage(QPoint(left + picture.left(), top + picture.top()), box, picture);
}

void DrawSpritePreview(QPainter& painter, int left, int top, RomImage& rom,
                       int outsidePicture) {
  DrawSpritePreview(painter, left, top, RenderSpritePreview(rom, outsidePicture));
}

}  // namespace tobrel::gui
