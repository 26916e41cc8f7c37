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
  // Format_RGB32 is 0xFFRRGGBB: with an alpha byte of 0 a painter that blends (onto a
  // device with alpha, as a widget grabbed on its own) would see nothing.
  QImage box(preview.width, preview.height, QImage::Format_RGB32);
  for (int y = 0; y < preview.height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(box.scanLine(y));
    for (int x = 0; x < preview.width; ++x) line[x] = 0xFF000000u | preview.At(x, y);
  }
  const QRect picture(preview.pictureLeft, preview.pictureTop, preview.pictureWidth,
                      preview.pictureHeight);
  painter.drawImage(QPoint(left + picture.left(), top + picture.top()), box, picture);
}

void DrawSpritePreview(QPainter& painter, int left, int top, RomImage& rom,
                       int outsidePicture) {
  DrawSpritePreview(painter, left, top, RenderSpritePreview(rom, outsidePicture));
}

}  // namespace tobrel::gui
