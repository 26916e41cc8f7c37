// The PSI name, teleport and misc text editors on real widgets over a small fixture
// ROM: what they show, the exact bytes Apply writes for typed values, what they show
// after it, the fixed teleport header and the misc text editor's lists.

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/session/rom_session.h"
#include "gui/editors/editor_menus.h"
#include "core/misc/misc_text.h"
#include "gui/editors/misc_text_editor.h"
#include "core/misc/psi_names.h"
#include "gui/editors/psi_names_editor.h"
#include "gui/editors/teleport_editor.h"
#include "core/misc/teleports.h"
#include "support/qt_test_registry.h"
#include "support/gui_recorders.h"
#include "support/message_boxes.h"
#include "support/rom_fixture.h"
#include "support/table_offsets.h"

using namespace tobrel;
using namespace tobrel::gui;
using tobrel::testing::GuiRecorders;

namespace {

using Bytes = std::vector<std::uint8_t>;
using tobrel::testing::AilmentNameAt;
using tobrel::testing::BattleMenuTextAt;
using tobrel::testing::PhoneEntryAt;
using tobrel::testing::PsiNameAt;
using tobrel::testing::TeleportAt;

// Runs the three editors over one ROM layout and checks files byte by byte. MiscEditorsMakeRom
// fills the tables with numbered names and telltale values; MiscEditorsFixture writes them to a
// temporary ROM, loads it and keeps its bytes in `before`. A test opens an editor, types, applies
// and reads the file again with Now. Slice and Stored compare one entry with the expected text,
// while Changed and Within show that no other bytes moved. Place and Sections turn layouts into
// values that can be compared.
const std::string k25 = "ABCDEFGHIJKLMNOPQRSTUVWXY";
// What is left of k25 after an Apply: a 25-byte name keeps 24 characters and a closing 0.
const std::string k24 = k25.substr(0, 24);

// Every table filled with numbered names. PSI name 5 and phone name 4 fill their 25
// characters; PSI name 6 holds bytes after its first 0; ailment 9 fills its 16; every
// teleport and phone entry has bytes in its unused 25-26.
testing::RomFixture MiscEditorsMakeRom() {
  testing::RomFixture rom;
  rom.EarthBound();
  for (int i = 0; i < kPsiNameCount; ++i) {
    rom.PutGameString(PsiNameAt(i), "PSI " + std::to_string(i), kPsiNameWidth);
  }
  // The name fills its field, so no 0 ends it; a reader must stop at the width.
  rom.PutGameString(PsiNameAt(5), k25, kPsiNameWidth);
  // "Fire" ends at byte 4, so the bytes at 6 and 7 are leftovers that must not be shown and that
  // an Apply replaces with 0.
  rom.PutGameString(PsiNameAt(6), "Fire", kPsiNameWidth).PutBytes(PsiNameAt(6) + 6, {0x77, 0x78});
  for (int i = 0; i < kTeleportCount; ++i) {
    const std::uint32_t at = TeleportAt(i);
    rom.PutGameString(at, "Town " + std::to_string(i), kTeleportNameWidth);
    // Byte 26 differs in each row, 0xB0 to 0xBF, so bytes copied from another row would show up.
    rom.Put8(at + 25, 0xAA).Put8(at + 26, static_cast<std::uint8_t>(0xB0 + i));
    // X runs from 100 to 115 and Y from 1000 to 1105 in steps of 7, so no X equals a Y and
    // mixed-up rows or columns are noticed.
    rom.Put16(at + kTeleportXField, static_cast<std::uint16_t>(100 + i));
    rom.Put16(at + kTeleportYField, static_cast<std::uint16_t>(1000 + 7 * i));
  }
  for (int i = 0; i < kPhoneEntryCount; ++i) {
    const std::uint32_t at = PhoneEntryAt(i);
    rom.PutGameString(at, "Phone " + std::to_string(i), kPhoneNameWidth);
    rom.Put8(at + 25, 0xCC).Put8(at + 26, static_cast<std::uint8_t>(0xD0 + i));
    // The last hex digits carry the entry number: entry 4 holds 0xC0FFEE04.
    rom.Put32(at + kPhonePointerField, 0xC0FFEE00u + static_cast<std::uint32_t>(i));
  }
  rom.PutGameString(PhoneEntryAt(4), k25, kPhoneNameWidth);
  for (int i = 0; i < kAilmentNameCount; ++i) {
    rom.PutGameString(AilmentNameAt(i), "Ailment " + std::to_string(i), kShortTextWidth);
  }
  // Exactly 16 characters, the whole field, so again no 0 ends the name.
  rom.PutGameString(AilmentNameAt(9), "Sixteen letters.", kShortTextWidth);
  for (int i = 0; i < kBattleMenuCount; ++i) {
    rom.PutGameString(BattleMenuTextAt(i), "Menu " + std::to_string(i), kShortTextWidth);
  }
  return rom;
}

// The stored bytes of a game text: each character c as c + 48, then 0 bytes.
Bytes Stored(std::string_view text, std::size_t width) {
  // Starting from all zeros gives the padding after a short text. A text as long as the field gets
  // no closing 0.
  Bytes bytes(width, 0);
  for (std::size_t i = 0; i < text.size() && i < width; ++i) {
    // char may be signed, so it is made unsigned before 48 is added; the sum is then cut to a
    // byte. 'A' is 65 + 48 = 113, 0x71.
    bytes[i] = static_cast<std::uint8_t>(static_cast<std::uint8_t>(text[i]) + 48);
  }
  return bytes;
}

// Does not check its range: offset + count must lie within the image.
Bytes Slice(const Bytes& bytes, std::uint32_t offset, std::size_t count) {
  return {bytes.begin() + offset, bytes.begin() + static_cast<std::ptrdiff_t>(offset + count)};
}

// Offsets at which two images differ.
std::vector<std::uint32_t> Changed(const Bytes& before, const Bytes& after) {
  std::vector<std::uint32_t> changed;
  for (std::size_t i = 0; i < before.size(); ++i) {
    // at() throws if the second image is shorter than the first, so a file that shrank cannot pass
    // for unchanged.
    if (before[i] != after.at(i)) changed.push_back(static_cast<std::uint32_t>(i));
  }
  return changed;
}

// The range is half open: start + count itself is already outside.
bool Within(std::uint32_t offset, std::uint32_t start, std::size_t count) {
  return offset >= start && offset < start + count;
}

QStringList Items(const QComboBox* list) {
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
  return items;
}

// Gives each column as its title and its width in pixels, such as "X 75", so that one comparison
// covers both.
QStringList Sections(const QHeaderView* header) {
  QStringList sections;
  for (int i = 0; i < header->count(); ++i) {
    sections << QString("%1 %2")
                    .arg(header->model()->headerData(i, Qt::Horizontal).toString())
                    .arg(header->sectionSize(i));
  }
  return sections;
}

// Where a widget stands in the editor's client area.
QRect Place(const EditorWindow& editor, const QWidget* widget) {
  // mapTo needs the client area to be an ancestor of the widget. The result does not depend on how
  // many group boxes lie between them.
  return QRect(widget->mapTo(editor.Client(), QPoint(0, 0)), widget->size());
}

// Picks `position` in a list as a confirmed user selection.
void MiscEditorsChoose(QComboBox* list, int position) {
  // setCurrentIndex does not emit activated(), which Qt sends only for a choice by the user, so
  // the helper emits it itself.
  list->setCurrentIndex(position);
  emit list->activated(position);
}

// Drags the divider at the right end of `section` by `distance` pixels.
void DragDivider(QHeaderView* header, int section, int distance) {
  // The last pixel of the section lies within the zone where the header takes hold of a divider.
  const int x = header->sectionViewportPosition(section) + header->sectionSize(section) - 1;
  const QPoint from(x, header->height() / 2);
  // Mouse events go to the viewport, since a header view handles them there and not on its own
  // frame.
  QTest::mousePress(header->viewport(), Qt::LeftButton, {}, from);
  QTest::mouseMove(header->viewport(), from + QPoint(distance / 2, 0));
  QTest::mouseMove(header->viewport(), from + QPoint(distance, 0));
  QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, from + QPoint(distance, 0));
}

// Sets up what each test needs: a ROM in a temporary folder, loaded into the recorders' workspace,
// and the menus the editors expect in the context.
struct MiscEditorsFixture {
  MiscEditorsFixture() : MiscEditorsFixture(MiscEditorsMakeRom()) {}
  explicit MiscEditorsFixture(const testing::RomFixture& rom) {
    recorders.context.editorMenus = &menus;
    path = rom.WriteTo(dir.Path() / "rom.smc");
    // qFatal ends the whole run, as no test can say anything useful without a loaded ROM.
    if (!LoadRom(recorders.workspace, path, recorders.feedback)) qFatal("fixture ROM did not load");
    // Drops any sound from loading, so that tests see only what the editors play.
    recorders.sounds.played.clear();
    // Read back from the file after loading, so that later comparisons show only what the editors
    // wrote.
    before = Now();
  }
  template <typename Editor>
  std::unique_ptr<Editor> Open() {
    // show() does not block, unlike the Run entry points, so the test can go on working with the
    // widgets.
    auto editor = std::make_unique<Editor>(recorders.context, nullptr);
    editor->show();
    return editor;
  }
  // Reads the file afresh at each call, so it gives what is really on disk and not what the
  // workspace holds.
  Bytes Now() const { return testing::ReadFileBytes(path); }

  testing::TempDir dir;
  std::string path;
  GuiRecorders recorders;
  EditorMenus menus;
  Bytes before;
};

void SaveScreenshot(QWidget* window, const QString& name) {
  QDir().mkpath(QStringLiteral(TOBREL_SCREENSHOT_DIR));
  // A failed QVERIFY leaves only this helper; the test that called it goes on but counts as
  // failed.
  QVERIFY(window->grab().save(QStringLiteral(TOBREL_SCREENSHOT_DIR "/") + name));
}

}  // namespace

class MiscEditorsTest : public QObject {
  Q_OBJECT

 private slots:
  void EntryPointsOpenEachEditorModalAndReturnWhenClosed() {
    struct Case {
      std::function<void(AppContext&, QWidget*)> run;
      QString caption;
    };
    const std::vector<Case> cases = {{RunPsiNamesEditor, "PSI Name Editing"},
                                     {RunTeleportEditor, "Teleport Editing"},
                                     {RunMiscTextEditor, "Misc. Text Editing"}};
    MiscEditorsFixture fixture;
    for (const Case& c : cases) {
      QString seen;
      bool modal = false;
      // Queued before the entry point is called, because that call blocks until the window is
      // closed.
      QTimer::singleShot(0, [&] {
        QWidget* window = QApplication::activeModalWidget();
        // Without a modal window `seen` stays empty, and the comparison below reports it.
        if (window == nullptr) return;
        seen = window->windowTitle();
        modal = window->isModal();
        window->close();
      });
      c.run(fixture.recorders.context, nullptr);
      QCOMPARE(seen, c.caption);
      QVERIFY(modal);
    }
    // Opening and closing without Apply must leave the file as it was.
    QCOMPARE(fixture.Now(), fixture.before);
    QVERIFY(fixture.recorders.sounds.played.empty());
  }

  void PsiNamesStandInTwoColumnsUnderTheirHeader() {
    MiscEditorsFixture fixture;
    auto editor = fixture.Open<PsiNamesEditor>();
    QCOMPARE(editor->Client()->width(), 590);
    QCOMPARE(editor->Tab()->tabText(0), QString("Names"));
    QCOMPARE(editor->NamesGroup()->title(), QString("Names:"));
    QCOMPARE(Place(*editor, editor->NamesGroup()), QRect(5, 72, 575, 370));
    QCOMPARE(Sections(editor->Header()), QStringList{"PSI Name 200"});
    // Two columns of 200 that share one pixel: 200 + 200 - 1 = 399.
    QCOMPARE(Place(*editor, editor->Header()), QRect(105, 100, 399, 18));
    QCOMPARE(Place(*editor, editor->NameField(0)), QRect(105, 117, 200, 20));
    // Rows are 19 pixels apart and fields 20 high, so neighbours share a border: 117 + 7 * 19 =
    // 250.
    QCOMPARE(Place(*editor, editor->NameField(7)), QRect(105, 250, 200, 20));
    // Names 0 to 7 fill the first column and 8 to 15 the second, which starts at 105 + 199 = 304.
    QCOMPARE(Place(*editor, editor->NameField(8)), QRect(304, 117, 200, 20));
    QCOMPARE(Place(*editor, editor->NameField(15)), QRect(304, 250, 200, 20));
    QCOMPARE(Place(*editor, editor->ApplyButton()), QRect(465, 385, 100, 30));
    // Name 5 shows all its 25 characters until an Apply shortens it, and name 6 stops at its first
    // 0.
    const QStringList expected = {
        "PSI 0",  "PSI 1",  "PSI 2",  "PSI 3", "PSI 4",  QString::fromStdString(k25),
        "Fire",   "PSI 7",  "PSI 8",  "PSI 9", "PSI 10", "PSI 11",
        "PSI 12", "PSI 13", "PSI 14", "PSI 15"};
    for (int i = 0; i < kPsiNameCount; ++i) QCOMPARE(editor->NameField(i)->text(), expected[i]);
    // A name wider than its field is shown from its start.
    QCOMPARE(editor->NameField(5)->cursorPosition(), 0);
    SaveScreenshot(editor.get(), "psi_names_editor.png");
  }

  void PsiNamesApplyWritesEveryNameAtItsFullWidth() {
    MiscEditorsFixture fixture;
    auto editor = fixture.Open<PsiNamesEditor>();
    editor->NameField(0)->setText("Ab");
    // 30 characters, more than the 24 that are kept.
    editor->NameField(1)->setText("abcdefghijklmnopqrstuvwxyz0123");
    editor->NameField(2)->clear();
    // 5 (25 characters) and 6 (bytes after its 0) are applied unedited.
    QTest::mouseClick(editor->ApplyButton(), Qt::LeftButton);

    const Bytes now = fixture.Now();
    // Written out by hand, not with Stored, so that the encoding is also checked against fixed
    // numbers: 'A' is 65 + 48 = 0x71 and 'b' is 98 + 48 = 0x92.
    Bytes ab(kPsiNameWidth, 0);
    ab[0] = 0x71;
    ab[1] = 0x92;
    QCOMPARE(Slice(now, PsiNameAt(0), kPsiNameWidth), ab);
    QCOMPARE(Slice(now, PsiNameAt(1), kPsiNameWidth), Stored("abcdefghijklmnopqrstuvwx", 25));
    QCOMPARE(Slice(now, PsiNameAt(2), kPsiNameWidth), Bytes(kPsiNameWidth, 0));
    // Byte 24 held the 25th character and is now the closing 0.
    QCOMPARE(Slice(now, PsiNameAt(5), kPsiNameWidth), Stored(k24, 25));
    // The leftovers at 6 and 7 are gone: the whole field is written, not just the text.
    QCOMPARE(Slice(now, PsiNameAt(6), kPsiNameWidth), Stored("Fire", 25));
    // The names lie one after another, so one range covers all 16; any change outside it fails.
    for (std::uint32_t offset : Changed(fixture.before, now)) {
      QVERIFY(Within(offset, kPsiNamesOffset, kPsiNameCount * kPsiNameWidth));
    }
    // Filled again with what the file holds.
    QCOMPARE(editor->NameField(0)->text(), QString("Ab"));
    QCOMPARE(editor->NameField(1)->text(), QString("abcdefghijklmnopqrstuvwx"));
    QCOMPARE(editor->NameField(5)->text(), QString::fromStdString(k24));
    QCOMPARE(editor->NameField(6)->text(), QString("Fire"));

    // A second apply without edits writes the same bytes.
    QTest::mouseClick(editor->ApplyButton(), Qt::LeftButton);
    // The fields now show shortened names, and applying those must not shorten them again.
    QCOMPARE(fixture.Now(), now);
    QVERIFY(fixture.recorders.feedback.warnings.empty());
  }

  void EveryGameCharacterSurvivesTheNameFields() {
    // Every byte that stands for a character (all but 0 and 48, which both end a
    // text), 24 to a name.
    testing::RomFixture rom = MiscEditorsMakeRom();
    Bytes characters;
    // Byte 48 would stand for character 0, since a character is stored as its code plus 48. 254
    // bytes remain.
    for (int b = 1; b < 256; ++b) {
      if (b != 48) characters.push_back(static_cast<std::uint8_t>(b));
    }
    // 254 bytes make 11 names, the last of 14. They replace names 0 to 10, including 5 and 6,
    // whose fixture bytes an untouched Apply would change.
    for (std::size_t start = 0, i = 0; start < characters.size(); start += 24, ++i) {
      Bytes name(characters.begin() + static_cast<std::ptrdiff_t>(start),
                 characters.begin() +
                     static_cast<std::ptrdiff_t>(std::min(start + 24, characters.size())));
      // Fills up with zeros to 25 bytes, so that each name is ended and matches what Apply writes.
      name.resize(kPsiNameWidth, 0);
      // Raw bytes are put in directly, so the test does not rely on the fixture's own text
      // encoding.
      rom.PutBytes(PsiNameAt(static_cast<int>(i)), name);
    }
    MiscEditorsFixture fixture(rom);
    auto editor = fixture.Open<PsiNamesEditor>();
    QTest::mouseClick(editor->ApplyButton(), Qt::LeftButton);
    // The whole table is compared, so names 11 to 15 must come back unchanged too.
    QCOMPARE(Slice(fixture.Now(), kPsiNamesOffset, kPsiNameCount * kPsiNameWidth),
             Slice(fixture.before, kPsiNamesOffset, kPsiNameCount * kPsiNameWidth));
  }

  void TeleportRowsStandUnderTheirHeader() {
    MiscEditorsFixture fixture;
    auto editor = fixture.Open<TeleportEditor>();
    QCOMPARE(editor->Tab()->tabText(0), QString("Teleport"));
    QCOMPARE(editor->TeleportsGroup()->title(), QString("Teleports:"));
    QCOMPARE(Sections(editor->Header()), (QStringList{"Title 176", "X 75", "Y 75"}));
    // The columns add up to the header's width: 176 + 75 + 75 = 326.
    QCOMPARE(Place(*editor, editor->Header()), QRect(55, 95, 326, 18));
    QCOMPARE(Place(*editor, editor->NameField(0)), QRect(55, 112, 176, 20));
    // Each field is one pixel wider than its column, so borders overlap: X starts at 55 + 175 =
    // 230 and Y at 230 + 75 = 305.
    QCOMPARE(Place(*editor, editor->XField(0)), QRect(230, 112, 76, 20));
    // Row 15 stands at 112 + 15 * 19 = 397.
    QCOMPARE(Place(*editor, editor->YField(15)), QRect(305, 397, 76, 20));
    for (int i = 0; i < kTeleportCount; ++i) {
      QCOMPARE(editor->NameField(i)->text(), QString("Town %1").arg(i));
      QCOMPARE(editor->XField(i)->text(), QString::number(100 + i));
      QCOMPARE(editor->YField(i)->text(), QString::number(1000 + 7 * i));
    }
    SaveScreenshot(editor.get(), "teleport_editor.png");
  }

  void TeleportApplyWritesNamesAndCoordinatesWithinTheirLimits() {
    struct Case {
      QString typed;
      std::uint16_t stored;
      QString shownAfter;
    };
    // 70000 is limited to 65535, and -1 is stored with all 16 bits set. Text counts up to its
    // first character that is not a digit, so " 42abc" gives 42, "abc" and an empty field 0. 258
    // has two different bytes, 0x01 and 0x02, which would reveal a swapped byte order.
    const std::vector<Case> cases = {{"70000", 0xFFFF, "65535"}, {"abc", 0, "0"},
                                     {"258", 0x0102, "258"},     {"-1", 0xFFFF, "65535"},
                                     {" 42abc", 42, "42"},       {"", 0, "0"}};
    MiscEditorsFixture fixture;
    auto editor = fixture.Open<TeleportEditor>();
    for (std::size_t c = 0; c < cases.size(); ++c) {
      const int row = static_cast<int>(c);
      editor->XField(row)->setText(cases[c].typed);
      // X is typed from row 0 down and Y from row 15 up, so the two edits never share a row and a
      // value written to the wrong column is noticed.
      editor->YField(15 - row)->setText(cases[c].typed);
    }
    editor->NameField(7)->setText("abcdefghijklmnopqrstuvwxyz0123");
    editor->NameField(8)->clear();
    QTest::mouseClick(editor->ApplyButton(), Qt::LeftButton);

    const Bytes now = fixture.Now();
    // Reads the low byte first. The shift binds tighter than the |, so only the second byte is
    // moved up.
    auto value16 = [&now](std::uint32_t at) {
      return static_cast<std::uint16_t>(now.at(at) | now.at(at + 1) << 8);
    };
    for (std::size_t c = 0; c < cases.size(); ++c) {
      const int row = static_cast<int>(c);
      QCOMPARE(value16(TeleportAt(row) + kTeleportXField), cases[c].stored);
      QCOMPARE(value16(TeleportAt(15 - row) + kTeleportYField), cases[c].stored);
      QCOMPARE(editor->XField(row)->text(), cases[c].shownAfter);
      QCOMPARE(editor->YField(15 - row)->text(), cases[c].shownAfter);
    }
    QCOMPARE(Slice(now, TeleportAt(7), 25), Stored("abcdefghijklmnopqrstuvwx", 25));
    QCOMPARE(editor->NameField(7)->text(), QString("abcdefghijklmnopqrstuvwx"));
    QCOMPARE(Slice(now, TeleportAt(8), 25), Bytes(25, 0));
    // Rows left alone keep their bytes, and no entry's bytes 25-26 ever change.
    for (std::uint32_t offset : Changed(fixture.before, now)) {
      QVERIFY(Within(offset, kTeleportsOffset, kTeleportCount * kTeleportEntrySize));
      // The place of the byte within its own entry, whichever row it belongs to.
      const std::uint32_t field = (offset - kTeleportsOffset) % kTeleportEntrySize;
      QVERIFY2(field != 25 && field != 26, qPrintable(QString::number(offset)));
    }
    // Row 10 had only its Y typed and row 3 only its X, so the other coordinate still has its
    // fixture value: 100 + 10 and 1000 + 7 * 3.
    QCOMPARE(value16(TeleportAt(10) + kTeleportXField), std::uint16_t{110});
    QCOMPARE(value16(TeleportAt(3) + kTeleportYField), std::uint16_t{1021});
  }

  void OnlyThePsiNameHeaderLetsItsDividerBeDragged() {
    MiscEditorsFixture fixture;
    {
      // The inner scope destroys this editor before the teleport editor opens.
      auto psi = fixture.Open<PsiNamesEditor>();
      DragDivider(psi->Header(), 0, 40);
      // The drag works on the one header that allows it...
      QCOMPARE(psi->Header()->sectionSize(0), 240);
      // The name fields have fixed places and do not follow the divider.
      QCOMPARE(Place(*psi, psi->NameField(8)), QRect(304, 117, 200, 20));
    }
    // ...and leaves the teleport columns over their fields.
    auto teleports = fixture.Open<TeleportEditor>();
    for (int section = 0; section < 3; ++section) DragDivider(teleports->Header(), section, 40);
    // One drag to the left as well, so that the column is shown to refuse both growing and
    // shrinking.
    DragDivider(teleports->Header(), 1, -30);
    QCOMPARE(Sections(teleports->Header()), (QStringList{"Title 176", "X 75", "Y 75"}));
  }

  void MiscTextOpensOnTheFirstEntryOfEveryList() {
    MiscEditorsFixture fixture;
    auto editor = fixture.Open<MiscTextEditor>();
    QCOMPARE(editor->Tab()->tabText(0), QString("Misc. Text"));
    QCOMPARE(editor->MiscTextGroup()->title(), QString("Misc. Text:"));
    QStringList groups;
    // Finds group boxes at any depth. Their positions are relative to their own parents, not to
    // the window.
    for (QGroupBox* group : editor->Tab()->findChildren<QGroupBox*>()) {
      groups << QString("%1 %2,%3").arg(group->title()).arg(group->x()).arg(group->y());
    }
    QCOMPARE(groups, (QStringList{"Misc. Text: 5,32", "Phone List: 75,55", "Ailment Names: 75,150",
                                  "Battle Menu: 75,220"}));
    QCOMPARE(editor->PointerLabel()->text(), QString("Pointer:"));
    QCOMPARE(Place(*editor, editor->PhoneList()).topLeft(), QPoint(94, 114));
    QCOMPARE(editor->PhoneList()->width(), 210);
    QCOMPARE(Place(*editor, editor->PointerField()), QRect(320, 141, 160, 20));
    QCOMPARE(Place(*editor, editor->AilmentList()).topLeft(), QPoint(94, 209));
    QCOMPARE(Place(*editor, editor->BattleMenuField()), QRect(320, 280, 160, 20));

    QCOMPARE(Items(editor->PhoneList()), (QStringList{"Phone 0", "Phone 1", "Phone 2", "Phone 3",
                                                      QString::fromStdString(k25)}));
    QCOMPARE(editor->AilmentList()->count(), kAilmentNameCount);
    QCOMPARE(editor->AilmentList()->itemText(9), QString("Sixteen letters."));
    QCOMPARE(editor->BattleMenuList()->count(), kBattleMenuCount);
    QCOMPARE(editor->BattleMenuList()->itemText(10), QString("Menu 10"));
    // After opening, all three lists stand on entry 0, and the fields checked below must match it.
    for (QComboBox* list : {editor->PhoneList(), editor->AilmentList(), editor->BattleMenuList()}) {
      QCOMPARE(list->currentIndex(), 0);
    }
    QCOMPARE(editor->PhoneNameField()->text(), QString("Phone 0"));
    // The pointer is shown as "$" and hex digits in capitals.
    QCOMPARE(editor->PointerField()->text(), QString("$C0FFEE00"));
    QCOMPARE(editor->AilmentField()->text(), QString("Ailment 0"));
    QCOMPARE(editor->BattleMenuField()->text(), QString("Menu 0"));
    SaveScreenshot(editor.get(), "misc_text_editor.png");

    // Positions are not remembered between openings.
    MiscEditorsChoose(editor->PhoneList(), 3);
    MiscEditorsChoose(editor->AilmentList(), 9);
    editor->close();
    // A new editor object over the same workspace, so a position kept there would show up here.
    auto again = fixture.Open<MiscTextEditor>();
    QCOMPARE(again->PhoneList()->currentIndex(), 0);
    QCOMPARE(again->AilmentList()->currentIndex(), 0);
    QCOMPARE(again->AilmentField()->text(), QString("Ailment 0"));
  }

  void SelectingAnEntryShowsItAndDropsWhatWasTypedWhenDiscarded() {
    MiscEditorsFixture fixture;
    auto editor = fixture.Open<MiscTextEditor>();
    const std::vector<QLineEdit*> fields = {editor->PhoneNameField(), editor->PointerField(),
                                            editor->AilmentField(), editor->BattleMenuField()};
    // Text in all four fields shows that a single selection drops the typing everywhere, not just
    // beside the list that was used.
    for (QLineEdit* field : fields) field->setText("typed");

    QStringList asked;
    // Armed before the selection, because the message box holds up the call that opens it.
    testing::OnNextMessageBox(asked, QMessageBox::Discard);
    MiscEditorsChoose(editor->PhoneList(), 4);
    QCOMPARE(asked, QStringList{"Misc. Text Editing: Apply the changes to the misc. text first?"});
    QCOMPARE(editor->PhoneNameField()->text(), QString::fromStdString(k25));
    QCOMPARE(editor->PointerField()->text(), QString("$C0FFEE04"));
    // The other lists' fields show their own selections again too.
    QCOMPARE(editor->AilmentField()->text(), QString("Ailment 0"));
    QCOMPARE(editor->BattleMenuField()->text(), QString("Menu 0"));

    for (QLineEdit* field : fields) field->setText("typed");
    testing::OnNextMessageBox(asked, QMessageBox::Discard);
    MiscEditorsChoose(editor->AilmentList(), 9);
    // `asked` collects the questions of both passes, so a second entry proves that the editor
    // asked again.
    QCOMPARE(asked.size(), 2);
    QCOMPARE(editor->AilmentField()->text(), QString("Sixteen letters."));
    // The phone list still stands on entry 4, so its field returns to that name and not to entry
    // 0.
    QCOMPARE(editor->PhoneNameField()->text(), QString::fromStdString(k25));

    // Picking with the keyboard in the closed list is a selection as well.
    editor->BattleMenuList()->setFocus();
    // The fields hold no unapplied typing after the discard, so no question comes up and no answer
    // is armed.
    QTest::keyClick(editor->BattleMenuList(), Qt::Key_Down);
    QCOMPARE(editor->BattleMenuList()->currentIndex(), 1);
    QCOMPARE(editor->BattleMenuField()->text(), QString("Menu 1"));

    QCOMPARE(fixture.Now(), fixture.before);
  }

  void MiscTextApplyReadsThePointerInHexOrDecimal() {
    struct Case {
      QString typed;
      Bytes stored;
      QString shownAfter;
    };
    // After "$" the text is read as hex, otherwise as decimal: 0x1A2B is 6699, stored low byte
    // first. "0x1F" is decimal, so it ends at the "x" and gives 0. "$123456789" needs more than 32
    // bits and is limited to 0xFFFFFFFF.
    const std::vector<Case> cases = {
        {"$1a2b", {0x2B, 0x1A, 0x00, 0x00}, "$1A2B"},
        {"6699", {0x2B, 0x1A, 0x00, 0x00}, "$1A2B"},
        {"$", {0, 0, 0, 0}, "$0"},
        {"abc", {0, 0, 0, 0}, "$0"},
        {"0x1F", {0, 0, 0, 0}, "$0"},
        {"$123456789", {0xFF, 0xFF, 0xFF, 0xFF}, "$FFFFFFFF"},
        {"4294967295", {0xFF, 0xFF, 0xFF, 0xFF}, "$FFFFFFFF"},
        {"$C0ffee", {0xEE, 0xFF, 0xC0, 0x00}, "$C0FFEE"},
    };
    MiscEditorsFixture fixture;
    auto editor = fixture.Open<MiscTextEditor>();
    MiscEditorsChoose(editor->PhoneList(), 2);
    for (const Case& c : cases) {
      editor->PointerField()->setText(c.typed);
      QTest::mouseClick(editor->ApplyButton(), Qt::LeftButton);
      QCOMPARE(Slice(fixture.Now(), PhoneEntryAt(2) + kPhonePointerField, 4), c.stored);
      QCOMPARE(editor->PointerField()->text(), c.shownAfter);
      // Apply refills the lists and must not drop back to entry 0, or the next case would write to
      // another entry.
      QCOMPARE(editor->PhoneList()->currentIndex(), 2);
    }
  }

  void MiscTextApplyWritesTheSelectedEntriesAndKeepsThemSelected() {
    MiscEditorsFixture fixture;
    auto editor = fixture.Open<MiscTextEditor>();
    // Three different rows, so that an Apply using one list's position for another table would be
    // caught.
    MiscEditorsChoose(editor->PhoneList(), 4);
    MiscEditorsChoose(editor->AilmentList(), 3);
    MiscEditorsChoose(editor->BattleMenuList(), 10);
    // Phone 4's 25-character name goes back unedited.
    editor->AilmentField()->setText("Twenty characters!!!");
    editor->BattleMenuField()->setText("Run");
    QTest::mouseClick(editor->ApplyButton(), Qt::LeftButton);

    const Bytes now = fixture.Now();
    QCOMPARE(Slice(now, PhoneEntryAt(4), 25), Stored(k24, 25));
    // 20 characters typed, 16 kept: a short text may use its whole field without a closing 0,
    // unlike the names of 25 bytes.
    QCOMPARE(Slice(now, AilmentNameAt(3), 16), Stored("Twenty character", 16));
    QCOMPARE(Slice(now, BattleMenuTextAt(10), 16), Stored("Run", 16));
    // Apply writes the pointer of entry 4 too, but with its old value, so none of its bytes may
    // differ.
    for (std::uint32_t offset : Changed(fixture.before, now)) {
      QVERIFY2(Within(offset, PhoneEntryAt(4), 25) || Within(offset, AilmentNameAt(3), 16) ||
                   Within(offset, BattleMenuTextAt(10), 16),
               qPrintable(QString::number(offset)));
    }

    QCOMPARE(editor->PhoneList()->currentIndex(), 4);
    QCOMPARE(editor->AilmentList()->currentIndex(), 3);
    QCOMPARE(editor->BattleMenuList()->currentIndex(), 10);
    // The lists must show the shortened texts the file holds, not the ones that were typed.
    QCOMPARE(editor->PhoneList()->itemText(4), QString::fromStdString(k24));
    QCOMPARE(editor->AilmentList()->itemText(3), QString("Twenty character"));
    QCOMPARE(editor->BattleMenuList()->itemText(10), QString("Run"));
    // The row next to the edited one shows that refilling did not shift the names.
    QCOMPARE(editor->AilmentList()->itemText(2), QString("Ailment 2"));
    QCOMPARE(editor->PhoneNameField()->text(), QString::fromStdString(k24));
    QCOMPARE(editor->PointerField()->text(), QString("$C0FFEE04"));
    QCOMPARE(editor->AilmentField()->text(), QString("Twenty character"));
    QCOMPARE(editor->BattleMenuField()->text(), QString("Run"));
    QVERIFY(fixture.recorders.feedback.warnings.empty());
  }
};

// The class with Q_OBJECT is defined in this source file, so its moc output is included here;
// without it the program would not link.
TOBREL_QTEST_MAIN(MiscEditorsTest)
#include "misc_editors_qtest.moc"
