// The sprite preview box and the items of the outside picture list, pixel by pixel.

#include <QImage>
#include <QPainter>
#include <QTest>

#include "gui/widgets/sprite_list_delegate.h"
#include "gui/widgets/sprite_preview.h"
#include "core/gfx/sprite_render.h"
#include "support/qt_test_registry.h"
#include "support/rom_fixture.h"
#include "support/sprite_groups_fixture.h"

using namespace tobrel;
using namespace tobrel::gui;

namespace {

constexpr QRgb kPaper = 0xFFFFFFFF;
// Away from the corner, so there is paper on every side of the box. Downwards, 12 + 95 rows of a
// list item + 10 rows checked below it make 117 of the 120 rows.
constexpr QPoint kAt(10, 12);

// The fixture's sprite groups in an image file.
struct SpriteRom {
  // The folder is declared first and so outlives the image opened from a file in it. A failed open
  // ends the program, because a QVERIFY here would only leave the constructor and let the test run
  // on.
  SpriteRom() : rom(testing::SpriteGroupsRom()) {
    path = rom.WriteTo(dir.Path() / "sprites.smc");
    if (!OpenRomImage(image, path, RomAccess::Read)) qFatal("fixture did not open");
  }
  testing::TempDir dir;
  testing::RomFixture rom;
  std::string path;
  RomImage image;
};

// RGB32 pixels read back with alpha 0xFF, so they compare directly with opaque colours such as
// kPaper.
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
    SpriteRom rom;
    struct Case {
      int sprite;
      testing::FixtureFrame frame;
      bool mirrored;
      int palette;
      QPoint offset;  // of the picture in the box
    };
    // A centred picture starts at ((64 - width) / 2, (80 - height) / 2), so offset 16, 24 belongs
    // to a 32 by 32 picture. Offset 0, 8 means one as wide as the box, which covers parts of the
    // outline.
    for (const Case& c : {Case{1, testing::kFrameC, false, 3, {16, 24}}, Case{3, testing::kFrameE, true, 7, {28, 36}},
                          Case{7, testing::kFrameF, false, 4, {0, 8}}}) {
      const int pw = c.frame.width * 8;
      const int ph = c.frame.height * 8;
      // The expected colours are decoded from the fixture's own bytes, independently of
      // RenderSpritePreview: one colour number per pixel, row by row.
      const std::vector<int> colours =
          testing::FixtureDecode(testing::FixtureFrameBytes(c.frame), c.frame.width, c.frame.height, c.mirrored);
      QImage image = Paper();
      QPainter painter(&image);
      // Red must turn up as the outline. Green must turn up nowhere, and must still be the
      // painter's brush afterwards.
      painter.setPen(Qt::red);
      painter.setBrush(Qt::green);
      DrawSpritePreview(painter, kAt.x(), kAt.y(), RenderSpritePreview(rom.image, c.sprite));
      QCOMPARE(painter.brush().color(), QColor(Qt::green));
      painter.end();

      // Runs one pixel past the box on each side, so drawing outside it is caught as well.
      for (int y = -1; y <= 80; ++y) {
        for (int x = -1; x <= 64; ++x) {
          const QRgb got = image.pixel(kAt.x() + x, kAt.y() + y);
          const bool inBox = x >= 0 && x < 64 && y >= 0 && y < 80;
          // From box to picture coordinates: with offset 16, 24, box pixel 16, 24 is picture pixel
          // 0, 0.
          const QPoint p = QPoint(x, y) - c.offset;
          const bool inPicture = p.x() >= 0 && p.x() < pw && p.y() >= 0 && p.y() < ph;
          const bool onEdge = x == 0 || y == 0 || x == 63 || y == 79;
          // The index is formed only inside the picture; elsewhere it would point outside the
          // vector or at a wrong pixel.
          const int colour = inPicture ? colours[static_cast<std::size_t>(p.y() * pw + p.x())] : 0;
          QRgb want = kPaper;
          if (inPicture) {
            // Colour 0 is transparent: the box's black shows, over its edge too.
            want = 0xFF000000u | (colour == 0 ? 0u : testing::FixtureRgb(testing::FixturePaletteWord(c.palette, colour)));
          } else if (inBox) {
            want = onEdge ? 0xFFFF0000 : 0xFF000000;
          }
          if (got != want) {
            QFAIL(qPrintable(QString("sprite %1 pixel %2,%3: %4 instead of %5")
                                 .arg(c.sprite).arg(x).arg(y).arg(got, 8, 16).arg(want, 8, 16)));
          }
        }
      }
    }
  }

  void ListItemsShowPictureNumberAndFocus() {
    SpriteRom rom;
    QFont small("Arial");
    small.setPixelSize(13);
    SpriteListBox box(rom.image, small);
    QCOMPARE(box.count(), 464);
    QCOMPARE(box.itemData(7).toInt(), 7);
    QCOMPARE(box.itemText(7), QString("Hi"));
    // 80 rows for the picture box and 15 for the number below it.
    QCOMPARE(box.Delegate()->sizeHint({}, {}), QSize(64, 95));

    // Item 7 draws overworld picture 7 and the text "7" 80 pixels below its top.
    QImage plain = Paper();
    {
      // The inner block ends the painter before the image is copied and read.
      QPainter painter(&plain);
      box.Delegate()->PaintItem(painter, kAt, 7, false);
    }
    QImage direct = Paper();
    {
      QPainter painter(&direct);
      DrawSpritePreview(painter, kAt.x(), kAt.y(), rom.image, 7);
    }
    QCOMPARE(plain.copy(QRect(kAt, QSize(64, 80))), direct.copy(QRect(kAt, QSize(64, 80))));
    // The exact shape of the digits depends on the font, so any pixel that is not paper in the 15
    // rows counts.
    bool numberDrawn = false;
    for (int y = 80; y < 95; ++y) {
      for (int x = 0; x < 64; ++x) numberDrawn |= plain.pixel(kAt.x() + x, kAt.y() + y) != kPaper;
    }
    QVERIFY(numberDrawn);
    // The 10 rows under the item must stay paper, or it would draw into the next one in the list.
    QCOMPARE(plain.copy(QRect(kAt + QPoint(0, 95), QSize(64, 10))),
             Paper().copy(QRect(kAt + QPoint(0, 95), QSize(64, 10))));

    // Selected: a dotted outline over the box's edge, nothing else changed.
    QImage selected = Paper();
    {
      QPainter painter(&selected);
      box.Delegate()->PaintItem(painter, kAt, 7, true);
    }
    // The box's edge has 2 * 64 + 2 * 80 - 4 = 284 pixels. A dotted line changes only some of
    // them, so more than 100 is asked for rather than an exact count.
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
