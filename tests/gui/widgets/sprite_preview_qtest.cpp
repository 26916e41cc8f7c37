// The sprite preview box and the items of the outside picture list, pixel by pixel.

#include <QImage>
#include <QPainter>
#include <QTest>

#include "core/gfx/sprite_colours.h"
#include "gui/widgets/sprite_list_delegate.h"
#include "gui/widgets/sprite_preview.h"
#include "core/gfx/sprite_render.h"
#include "core/gfx/sprite_table.h"
#include "core/gfx/tile_encoder.h"
#include "support/qt_test_registry.h"
#include "support/rom_fixture.h"

using namespace tobrel;
using namespace tobrel::gui;

namespace {

constexpr QRgb kPaper = 0xFFFFFFFF;
constexpr QPoint kAt(10, 12);

int Colour(int x, int y) { return (x * 3 + y) % 16; }

QRgb Expected(const SpriteEntry& entry, int x, int y) {
  const int c = Colour(x, y);
  return 0xFF000000u | (c == 0 ? 0u : SpriteColourTable[static_cast<std::size_t>(entry.palette * 16 + c)]);
}

int FirstEntryOfSize(int width, int height) {
  for (int i = 0; i < kSpriteTableSize; ++i) {
    const SpriteEntry& entry = SpriteTable[static_cast<std::size_t>(i)];
    if (entry.width == width && entry.height == height) return i;
  }
  return -1;
}

// An image file whose sprite entries hold the test pattern.
struct SpriteRom {
  explicit SpriteRom(const std::vector<int>& entries) {
    testing::RomFixture rom;
    rom.EarthBound();
    SpritePixels pixels{};
    for (int y = 0; y < kSpritePixelsHeight; ++y) {
      for (int x = 0; x < kSpritePixelsWidth; ++x) {
        pixels[static_cast<std::size_t>(y * kSpritePixelsWidth + x)] = static_cast<std::uint8_t>(Colour(x, y));
      }
    }
    for (int entry : entries) {
      if (!PlaceSpritePicture(std::span<std::uint8_t>(rom.Bytes()), entry, pixels)) qFatal("no room");
    }
    path = rom.WriteTo(dir.Path() / "sprites.smc");
    if (!image.stream.Open(path)) qFatal("fixture did not open");
  }
  testing::TempDir dir;
  std::string path;
  RomImage image;
};

QImage Paper() {
  QImage image(100, 120, QImage::Format_RGB32);
  image.fill(kPaper);
  return image;
}

}  // namespace

class SpritePreviewTest : public QObject {
  Q_OBJECT

 private slots:
  void PictureIsCentredUnscaledInABlackBoxOutlinedWithThePen() {
    const int small = FirstEntryOfSize(2, 2);
    const int tall = FirstEntryOfSize(4, 6);
    QVERIFY(small >= 0 && tall >= 0);
    SpriteRom rom({small, tall, 18});
    struct Case {
      int entry;
      QPoint offset;  // of the picture in the box
    };
    for (const Case& c : {Case{small, {24, 32}}, Case{tall, {16, 16}}, Case{18, {0, 0}}}) {
      const SpriteEntry& entry = SpriteTable[static_cast<std::size_t>(c.entry)];
      const int pw = entry.width * 8;
      const int ph = entry.height * 8;
      QImage image = Paper();
      QPainter painter(&image);
      painter.setPen(Qt::red);
      painter.setBrush(Qt::green);
      DrawSpritePreview(painter, kAt.x(), kAt.y(), RenderSpriteEntryPreview(rom.image, c.entry));
      QCOMPARE(painter.brush().color(), QColor(Qt::green));
      painter.end();

      for (int y = -1; y <= 80; ++y) {
        for (int x = -1; x <= 64; ++x) {
          const QRgb got = image.pixel(kAt.x() + x, kAt.y() + y);
          const bool inBox = x >= 0 && x < 64 && y >= 0 && y < 80;
          const QPoint p = QPoint(x, y) - c.offset;
          const bool inPicture = p.x() >= 0 && p.x() < pw && p.y() >= 0 && p.y() < ph;
          const bool onEdge = x == 0 || y == 0 || x == 63 || y == 79;
          QRgb want = kPaper;
          if (inPicture) {
            want = Expected(entry, p.x(), p.y());
          } else if (inBox) {
            want = onEdge ? 0xFFFF0000 : 0xFF000000;
          }
          if (got != want) {
            QFAIL(qPrintable(QString("entry %1 pixel %2,%3: %4 instead of %5")
                                 .arg(c.entry).arg(x).arg(y).arg(got, 8, 16).arg(want, 8, 16)));
          }
        }
      }
    }
  }

  void ColoursOfThePalettes() {
    QCOMPARE(SpriteColourTable[4 * 16 + 15], 0x500078u);
    QCOMPARE(SpriteColourTable[0 * 16 + 1], 0xF0F0F0u);
  }

  void ListItemsShowPictureNumberAndFocus() {
    const int entry = static_cast<int>(OverworldSpriteMap[7]);
    SpriteRom rom({entry});
    QFont small("Arial");
    small.setPixelSize(13);
    SpriteListBox box(rom.image, small);
    QCOMPARE(box.count(), 464);
    QCOMPARE(box.itemData(7).toInt(), 7);
    QCOMPARE(box.itemText(7), QString("Hi"));
    QCOMPARE(box.Delegate()->sizeHint({}, {}), QSize(64, 95));

    // Item 7 draws overworld picture 7 and the text "7" 80 pixels below its top.
    QImage plain = Paper();
    {
      QPainter painter(&plain);
      box.Delegate()->PaintItem(painter, kAt, 7, false);
    }
    QImage direct = Paper();
    {
      QPainter painter(&direct);
      DrawSpritePreview(painter, kAt.x(), kAt.y(), rom.image, 7);
    }
    QCOMPARE(plain.copy(QRect(kAt, QSize(64, 80))), direct.copy(QRect(kAt, QSize(64, 80))));
    bool numberDrawn = false;
    for (int y = 80; y < 95; ++y) {
      for (int x = 0; x < 64; ++x) numberDrawn |= plain.pixel(kAt.x() + x, kAt.y() + y) != kPaper;
    }
    QVERIFY(numberDrawn);
    QCOMPARE(plain.copy(QRect(kAt + QPoint(0, 95), QSize(64, 10))),
             Paper().copy(QRect(kAt + QPoint(0, 95), QSize(64, 10))));

    // Selected: a dotted outline over the box's edge, nothing else changed.
    QImage selected = Paper();
    {
      QPainter painter(&selected);
      box.Delegate()->PaintItem(painter, kAt, 7, true);
    }
    int changed = 0;
    for (int y = 0; y < 95; ++y) {
      for (int x = 0; x < 64; ++x) {
        if (selected.pixel(kAt.x() + x, kAt.y() + y) == plain.pixel(kAt.x() + x, kAt.y() + y)) continue;
        QVERIFY(x == 0 || y == 0 || x == 63 || y == 79);
        ++changed;
      }
    }
    QVERIFY2(changed > 100, qPrintable(QString::number(changed)));
  }
};

TOBREL_QTEST_MAIN(SpritePreviewTest)
#include "sprite_preview_qtest.moc"
