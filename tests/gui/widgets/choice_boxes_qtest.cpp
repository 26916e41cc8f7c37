// The editors' drop-down lists show a stored value without an entry whole ("Unknown
// (65535)"), and a long name gives way before its " - [index]" does.

#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionComboBox>
#include <QTest>

#include <functional>
#include <memory>

#include "core/enemies/enemy_list_order.h"
#include "core/enemies/enemy_table.h"
#include "core/items/item_table.h"
#include "gui/editors/enemy_editor.h"
#include "gui/editors/item_editor.h"
#include "gui/editors/misc_text_editor.h"
#include "gui/widgets/choice_style.h"
#include "gui/widgets/sprite_list_delegate.h"
#include "support/qt_test_registry.h"
#include "support/editor_fixture.h"
#include "support/table_offsets.h"

using namespace tobrel;
using namespace tobrel::gui;

namespace {

using tobrel::testing::EnemyEntryAt;

// The widest names the tables hold, and values without an entry.
testing::RomFixture LongNamesRom() {
  // The long names go to enemy 5 and item 7. Type 90 has no entry in the type list, so that box
  // has to show "Unknown (90)", while drop 7 makes the enemy's item box show the other long name.
  testing::RomFixture rom = testing::NumberedRecordsRom();
  const std::string wide(24, 'W');
  rom.PutGameString(EnemyEntryAt(5) + 1, wide, 25);
  rom.Put8(EnemyEntryAt(5) + 27, 90);  // type
  rom.Put8(EnemyEntryAt(5) + 88, 7);   // the item it drops
  rom.PutGameString(kItemTableOffset + kItemEntrySize * 7, wide, 25);
  return rom;
}

// The closed box's text as the style draws it.
class LabelRecorder final : public QProxyStyle {
 public:
  // QProxyStyle takes ownership of the Fusion style. Naming the style keeps the layout and drawing
  // the same whatever the desktop's own style is.
  LabelRecorder() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    // The cast gives null for any other kind of option, so only the label of a closed combo box is
    // recorded. The text is the one handed down by the style wrapped around this one, after any
    // shortening there.
    if (const auto* box = qstyleoption_cast<const QStyleOptionComboBox*>(option);
        element == CE_ComboBoxLabel && box != nullptr) {
      drawn = box->currentText;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
  }
  // Mutable because drawControl is const in QStyle.
  mutable QString drawn;
};

// Width in pixels that the box's current style leaves for the text, without frame and arrow.
// initFrom fills in only what all widgets share, so the editable flag is copied by hand.
int TextRoom(QComboBox* box) {
  QStyleOptionComboBox option;
  option.initFrom(box);
  option.editable = box->isEditable();
  return box->style()
      ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box)
      .width();
}

}  // namespace

class ChoiceBoxesTest : public QObject {
  Q_OBJECT

 private slots:
  void ElidedChoiceTextKeepsTheIndex() {
    const QFontMetrics metrics(QFont(QStringLiteral("Arial")));
    const QString name = QString(24, 'W') + " - [123]";
    struct Case {
      QString text;
      int width;
      QString ending;
      bool cut;
    };
    // The second case is the boundary: a width exactly equal to the text's advance must not cut
    // it. At 120 pixels the name shrinks but " - [123]" stays whole. The last text has no index,
    // so only its ellipsis and its width count.
    const std::vector<Case> cases = {
        {"Ness - [3]", 400, "Ness - [3]", false},
        {name, metrics.horizontalAdvance(name), name, false},
        {name, 120, " - [123]", true},
        {"Unknown (65535) and then some more words", 80, QString(), true},
    };
    for (const Case& c : cases) {
      const QString shown = ElidedChoiceText(c.text, metrics, c.width);
      QVERIFY2(shown.endsWith(c.ending), qPrintable(shown));
      // Compared in both directions: a cut text must hold the ellipsis (U+2026), and a text that
      // fits must not.
      QVERIFY2(shown.contains(QChar(0x2026)) == c.cut, qPrintable(shown));
      QVERIFY2(metrics.horizontalAdvance(shown) <= c.width, qPrintable(shown));
    }
  }

  void EveryChoiceBoxFitsUnknownValuesAndIndexes() {
    testing::EditorFixture<EnemyEditor> fixture(LongNamesRom());
    Workspace& workspace = fixture.recorders.workspace;
    // Set before the editor opens, because the checks below expect it to open on enemy 5. The
    // workspace holds a position in the sorted list, not the enemy's number, hence the lookup.
    workspace.enemyListPosition = FindEnemyPosition(workspace.enemies, 5);
    // Declared after the fixture, so the editors are destroyed before the workspace and services
    // they refer to.
    std::vector<std::unique_ptr<EditorWindow>> editors;
    editors.push_back(fixture.Open<EnemyEditor>());
    editors.push_back(fixture.Open<ItemEditor>());
    editors.push_back(fixture.Open<MiscTextEditor>());
    // 65535 is the largest 16-bit value, so a box with room for this text has room for the label
    // of any smaller unknown value too.
    const QString widest = QStringLiteral("Unknown (65535)");
    for (const auto& editor : editors) {
      for (QComboBox* box : editor->Client()->findChildren<QComboBox*>()) {
        if (qobject_cast<SpriteListBox*>(box) != nullptr) continue;  // draws its own
        QVERIFY2(TextRoom(box) >= box->fontMetrics().horizontalAdvance(widest),
                 qPrintable(editor->windowTitle() + ": " + QString::number(box->width())));
      }
    }

    // The closed boxes as they are drawn: the enemy of the long name, its type without an
    // entry, the item of the long name it drops.
    auto& enemy = static_cast<EnemyEditor&>(*editors[0]);
    auto* type = qobject_cast<QComboBox*>(enemy.Field("Type:"));
    auto* item = qobject_cast<QComboBox*>(enemy.Field("Item:"));
    struct Drawn {
      QComboBox* box;
      QString text;
    };
    // For the two long names only the index is compared, since the front of the text may be cut.
    for (const Drawn& d : {Drawn{enemy.EnemyChoice(), " - [5]"}, Drawn{type, "Unknown (90)"},
                           Drawn{item, " - [7]"}}) {
      // Paint calls go from ChoiceStyle to the recorder and then to Fusion, so the recorder sees
      // what ChoiceStyle passes on. QWidget::setStyle does not take ownership, which is why the
      // styles get the box as parent.
      auto* recorder = new LabelRecorder;
      recorder->setParent(d.box);
      auto* style = new ChoiceStyle(recorder);
      style->setParent(d.box);
      d.box->setStyle(style);
      // grab() paints the box at once, so the recorder holds its text before the checks run.
      d.box->grab();
      QVERIFY2(recorder->drawn.endsWith(d.text), qPrintable(recorder->drawn));
      QVERIFY2(d.box->fontMetrics().horizontalAdvance(recorder->drawn) <= TextRoom(d.box),
               qPrintable(recorder->drawn));
    }
    // Shortening belongs to drawing alone: the box's own text still begins with all 24 letters.
    QVERIFY(enemy.EnemyChoice()->currentText().startsWith(QString(24, 'W')));
    // Saving does not create folders, so the folder has to exist first.
    QDir().mkpath(TOBREL_SCREENSHOT_DIR);
    QVERIFY(
        enemy.grab().save(TOBREL_SCREENSHOT_DIR "/choice_boxes_unknown_values_and_long_names.png"));
  }
};

TOBREL_QTEST_MAIN(ChoiceBoxesTest)
#include "choice_boxes_qtest.moc"
