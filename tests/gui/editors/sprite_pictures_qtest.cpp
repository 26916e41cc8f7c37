// The enemy editor's Save Picture As PNG and Replace Picture From PNG on real widgets:
// the file written, the ROM bytes replaced, the repainted picture list, Undo.

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "core/gfx/sprite_groups.h"
#include "gui/edit_menu.h"
#include "gui/editors/enemy_editor.h"
#include "gui/widgets/sprite_list_delegate.h"
#include "png/png_file.h"
#include "support/qt_test_registry.h"
#include "support/editor_fixture.h"
#include "support/sprite_groups_fixture.h"

using namespace tobrel;
using namespace tobrel::gui;

namespace {

// Sprite 7 previews a frame of 64 x 64 pixels in palette 4 of the ROM, drawn here in
// stripes of colours 9 and 10. Enemy 0, shown first, has it as its outside picture.
constexpr int kSprite = 7;
// Counts from the start of the fixture's bytes, 512 further on than the frame's own position `at`.
// PutBytes and the `after[kOffset]` checks both use this one value, so the two must stay in the
// same numbering.
constexpr std::uint32_t kOffset = 512 + testing::kFrameF.at;
// A frame of 8 x 8 tiles, and 32 bytes to a tile: 8 rows of 4 bit planes, one byte per plane and
// row. That makes 2048 bytes.
constexpr std::size_t kBytes = 32 * 8 * 8;

// The top byte is set to full alpha because QImage::pixel gives 0xFF there for an RGB32 image;
// without it no comparison in PixelsShowing could match.
QRgb Shown(int colour) { return 0xFF000000u | testing::FixtureRgb(testing::FixturePaletteWord(4, colour)); }

// In `9 + (i / 64) % 2`, i / 64 is the pixel row, so even rows get colour 9 and odd rows colour
// 10. Pixel 0 is 9 and pixel 64, the first of row 1, is 10. That leaves 32 rows of each colour,
// the 64 * 32 pixels counted in the tests.
testing::RomFixture StripedRom() {
  testing::RomFixture rom = testing::NumberedRecordsRom();
  testing::AddSpriteGroups(rom);
  // Enemy 0's outside picture is this 16 bit sprite number; another test overwrites the same word
  // to choose a sprite without a picture.
  rom.Put16(kEnemyTableOffset + 30, kSprite);
  SpritePixels pixels{};
  for (std::size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = static_cast<std::uint8_t>(9 + (i / 64) % 2);
  rom.PutBytes(kOffset, EncodeSpriteFrame(SpriteFrame{0, 8, 8, false}, pixels));
  return rom;
}

// The picture as the file to edit, every pixel colour `colour`.
PictureFile OneColourPicture(int colour, int width = 64, int height = 64) {
  PictureFile file;
  file.width = width;
  file.height = height;
  file.indexed = true;
  // Colours of no sprite palette: the index is the colour number.
  for (std::uint32_t i = 0; i < 16; ++i) file.paletteColours.push_back(0x123400 + i);
  file.paletteAlpha.assign(16, 255);
  // The size comes from PixelCount(), so width and height have to be set before this step.
  file.indexes.assign(file.PixelCount(), static_cast<std::uint8_t>(colour));
  return file;
}

// How many pixels of the closed picture box show `rgb`, as it paints itself now.
int PixelsShowing(QWidget* box, QRgb rgb) {
  // grab() renders the widget at the moment of the call, so a picture left stale by the editor is
  // seen as stale here. The exact counts in the tests need one screen pixel per picture pixel,
  // which a display scale other than 1 would break.
  const QImage shot = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
  int count = 0;
  for (int y = 0; y < shot.height(); ++y) {
    for (int x = 0; x < shot.width(); ++x) count += shot.pixel(x, y) == rgb;
  }
  return count;
}

}  // namespace

// Every slot builds its own ROM and editor, so the tests share no state and can run in any order.
class SpritePicturesTest : public QObject {
  Q_OBJECT

 private slots:
  void ReplaceWritesThePictureRepaintsTheListAndUndoTakesItBack() {
    if (!CanReadPng()) QSKIP("this build reads no PNG pictures");
    testing::EditorFixture<EnemyEditor> fixture(StripedRom());
    auto editor = fixture.Open();
    // QTabWidget hides the pages that are not current, so the page with the picture box and its
    // buttons has to come to the front before they are grabbed or clicked.
    editor->Tab()->setCurrentIndex(2);
    SpriteListBox* box = editor->OutsidePictureBox();
    QCOMPARE(box->currentIndex(), kSprite);
    QCOMPARE(PixelsShowing(box, Shown(9)), 64 * 32);
    // Colour 14 must be absent now, or its count after the replacement would prove nothing about
    // the repaint.
    QCOMPARE(PixelsShowing(box, Shown(14)), 0);

    const std::string png = fixture.dir.Path() / "blue.png";
    QCOMPARE(WritePngFile(png, OneColourPicture(14), OutputGuard{}), std::string());
    const std::vector<std::uint8_t> before = fixture.Bytes();
    // The answer is queued ahead of the click because the click handler asks for the file name
    // before mouseClick returns.
    fixture.recorders.fileDialogs.answers.push_back(QString::fromStdString(png));
    QVERIFY(editor->ReplacePictureButton()->isVisible());
    QTest::mouseClick(editor->ReplacePictureButton(), Qt::LeftButton);

    QVERIFY(fixture.recorders.feedback.warnings.empty());
    QCOMPARE(fixture.recorders.fileDialogs.calls.back().kind, FileDialogKind::Png);
    // In the editor's own status line.
    QCOMPARE(editor->StatusLineText(), QString("Replaced frame 4 of sprite 7."));
    const std::vector<std::uint8_t> after = fixture.Bytes();
    // Everything outside the 2048 bytes of the frame has to stay as it was, so a write that spills
    // over or touches another record fails here.
    for (std::size_t i = 0; i < after.size(); ++i) {
      if (i < kOffset || i >= kOffset + kBytes) QCOMPARE(after[i], before[i]);
    }
    // Colour 14 is planes 1, 2 and 3: every tile row's plane 1 byte is full.
    QCOMPARE(after[kOffset + 1], std::uint8_t{0xFF});
    // 14 is binary 1110: bit 0 is clear, so the plane 0 byte, first in the tile row, is 0x00,
    // while the plane 1 byte after it is 0xFF.
    QCOMPARE(after[kOffset], std::uint8_t{0x00});
    QCOMPARE(PixelsShowing(box, Shown(14)), 64 * 64);
    QCOMPARE(PixelsShowing(box, Shown(9)), 0);
    QCOMPARE(QString::fromStdString(fixture.recorders.workspace.door.History().UndoLabel()),
             QString("Replace frame 4 of sprite 7"));

    // The same file again: nothing to write.
    fixture.recorders.fileDialogs.answers.push_back(QString::fromStdString(png));
    editor->PictureMenu()->actions()[1]->trigger();
    QCOMPARE(editor->StatusLineText(), QString("The picture is unchanged; nothing was written."));

    // One Undo has to be enough. Had the unchanged picture added a step of its own, this would
    // take back that step and leave the blue picture in place.
    editor->RunCommand(kUndoCommandId);
    QCOMPARE(fixture.Bytes(), before);
    QCOMPARE(PixelsShowing(box, Shown(9)), 64 * 32);
    QCOMPARE(PixelsShowing(box, Shown(14)), 0);
    QCOMPARE(box->currentIndex(), kSprite);
  }

  void ARefusedPictureIsToldAndNothingWritten() {
    if (!CanReadPng()) QSKIP("this build reads no PNG pictures");
    testing::EditorFixture<EnemyEditor> fixture(StripedRom());
    auto editor = fixture.Open();
    editor->Tab()->setCurrentIndex(2);
    const std::string png = fixture.dir.Path() / "small.png";
    // 16 x 16 is the fault under test; the colour number 3 would be valid in a picture of the
    // right size.
    QCOMPARE(WritePngFile(png, OneColourPicture(3, 16, 16), OutputGuard{}), std::string());
    const std::vector<std::uint8_t> before = fixture.Bytes();
    fixture.recorders.fileDialogs.answers.push_back(QString::fromStdString(png));
    QTest::mouseClick(editor->ReplacePictureButton(), Qt::LeftButton);
    // QCOMPARE leaves the test on a mismatch, so the count also guards the read of warnings[0]
    // below.
    QCOMPARE(fixture.recorders.feedback.warnings.size(), std::size_t{1});
    QCOMPARE(QString::fromStdString(fixture.recorders.feedback.warnings[0].text),
             QString("small.png is 16 x 16 pixels; sprite 7 is 64 x 64 (or the 64 x 80 preview)"));
    QCOMPARE(fixture.Bytes(), before);
    QVERIFY(!fixture.recorders.workspace.door.History().CanUndo());
  }

  void ASpriteWithoutPictureCanBeNeitherSavedNorReplaced() {
    if (!CanReadPng() || !CanWritePng()) QSKIP("this build reads or writes no PNG pictures");
    testing::RomFixture rom = StripedRom();
    rom.Put16(kEnemyTableOffset + 30, 4);  // a group outside the image
    testing::EditorFixture<EnemyEditor> fixture(rom);
    auto editor = fixture.Open();
    editor->Tab()->setCurrentIndex(2);
    // The list still selects sprite 4 although it has no picture, so the buttons act on a real
    // choice.
    QCOMPARE(editor->OutsidePictureBox()->currentIndex(), 4);
    const QString noPicture(
        "Sprite 4 has no picture: its group or frame is not inside this ROM, so nothing was written.");
    QTest::mouseClick(editor->SavePictureButton(), Qt::LeftButton);
    QCOMPARE(fixture.recorders.feedback.warnings.size(), std::size_t{1});
    QCOMPARE(QString::fromStdString(fixture.recorders.feedback.warnings[0].text), noPicture);
    // Saving is refused before a file name is asked for, which is why no answer was queued for
    // this click.
    QVERIFY(fixture.recorders.fileDialogs.calls.empty());

    const std::string png = fixture.dir.Path() / "any.png";
    // This file has the accepted 64 x 64 size, so the refusal that follows can come from the
    // sprite alone and not from the picture.
    QCOMPARE(WritePngFile(png, OneColourPicture(3), OutputGuard{}), std::string());
    const std::vector<std::uint8_t> before = fixture.Bytes();
    fixture.recorders.fileDialogs.answers.push_back(QString::fromStdString(png));
    QTest::mouseClick(editor->ReplacePictureButton(), Qt::LeftButton);
    // The recorder keeps earlier warnings, so the one from Replace is the second, at index 1.
    QCOMPARE(fixture.recorders.feedback.warnings.size(), std::size_t{2});
    QCOMPARE(QString::fromStdString(fixture.recorders.feedback.warnings[1].text), noPicture);
    QCOMPARE(fixture.Bytes(), before);
  }

  void SaveWritesThePictureToEditAndTheMenuOffersBoth() {
    if (!CanWritePng()) QSKIP("this build writes no PNG pictures");
    testing::EditorFixture<EnemyEditor> fixture(StripedRom());
    auto editor = fixture.Open();
    editor->Tab()->setCurrentIndex(2);
    QCOMPARE(editor->SavePictureButton()->text(), QString("Save Picture As PNG\u2026"));
    QCOMPARE(editor->ReplacePictureButton()->text(), QString("Replace Picture From PNG\u2026"));
    const QList<QAction*> actions = editor->PictureMenu()->actions();
    // The order matters as well as the count: the tests trigger these actions by position, 0 to
    // save and 1 to replace.
    QCOMPARE(actions.size(), 2);
    // The menu's items with their mnemonics.
    QCOMPARE(actions[0]->text(), QString("&Save Picture As PNG\u2026"));
    QCOMPARE(actions[1]->text(), QString("&Replace Picture From PNG\u2026"));

    const std::string png = fixture.dir.Path() / "saved.png";
    fixture.recorders.fileDialogs.answers.push_back(QString::fromStdString(png));
    QTest::mouseClick(editor->SavePictureButton(), Qt::LeftButton);
    QVERIFY(fixture.recorders.feedback.warnings.empty());
    const PngReading read = ReadPngFile(png, "saved.png");
    QCOMPARE(read.status, PngReadStatus::Read);
    QVERIFY(read.picture.indexed);
    QCOMPARE(read.picture.width, 64);
    QCOMPARE(read.picture.height, 64);
    // Index 0 lies in row 0 and index 64 starts row 1, so the 9 and the 10 show that the stripes
    // were saved as colour numbers, in row order.
    QCOMPARE(int(read.picture.indexes[0]), 9);
    QCOMPARE(int(read.picture.indexes[64]), 10);

    // Never over the loaded ROM.
    fixture.recorders.fileDialogs.answers.push_back(QString::fromStdString(fixture.path));
    const std::vector<std::uint8_t> before = fixture.Bytes();
    // The warnings were empty after the first save, so this attempt through the menu accounts for
    // the single one counted next.
    editor->PictureMenu()->actions()[0]->trigger();
    QCOMPARE(fixture.recorders.feedback.warnings.size(), std::size_t{1});
    QCOMPARE(QString::fromStdString(fixture.recorders.feedback.warnings[0].text),
             QString(kOverLoadedRomText));
    QCOMPARE(fixture.Bytes(), before);
  }
};

// The class has Q_OBJECT inside a .cpp file, so the .moc include below is needed to bring in its
// meta-object code.
TOBREL_QTEST_MAIN(SpritePicturesTest)
#include "sprite_pictures_qtest.moc"
