/*
 * Draws sprite pictures as the items of a drop-down list and inside the closed box itself. The box
 * fills its list with sprite numbers stored as item data; the list's paint() and the box's
 * paintEvent() read a number back and hand it to the shared PaintItem(), so both look alike.
 * PaintItem() saves and restores the painter, since its callers go on using it.
 */
#include "gui/widgets/sprite_list_delegate.h"

#include <QListView>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include "gui/widgets/sprite_preview.h"

namespace tobrel::gui {

SpriteListDelegate::SpriteListDelegate(RomImage& rom, const QFont& smallFont,
                                       QObject* parent)
    : QStyledItemDelegate(parent), m_rom(rom), m_smallFont(smallFont) {}

QSize SpriteListDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
  return QSize(kItemWidth, kItemHeight);
}

void SpriteListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
  bool ok = false;
  // 0 is a valid sprite number, so a failed conversion is told by `ok` and not by the value.
  const int number = index.data(Qt::UserRole).toInt(&ok);
  // An item without its number has nothing to show.
  if (!ok) return;
  PaintItem(*painter, option.rect.topLeft(), number, option.state & QStyle::State_Selected);
}

void SpriteListDelegate::PaintItem(QPainter& painter, QPoint topLeft, int number,
                                   bool selected) const {
  painter.save();
  const int left = topLeft.x();
  const int top = topLeft.y();
  // The preview is outlined with the caller's pen, so it is drawn before the selection changes the
  // pen.
  DrawSpritePreview(painter, left, top, m_rom, number);

  painter.setFont(m_smallFont);
  painter.drawText(QRect(left, top + 80, kItemWidth, kItemHeight - 80),
                   Qt::AlignLeft | Qt::AlignTop, QString::number(number));

  if (selected) {
    // A dotted outline that inverts what lies under it, as focus rectangles do.
    painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    painter.setBrush(Qt::NoBrush);
    QPen dots(Qt::white, 1);
    dots.setDashPattern({1, 1});
    painter.setPen(dots);
    // A one-pixel pen reaches one pixel past the rectangle's size, so 63 x 79 covers the edge of
    // the 64 x 80 box.
    painter.drawRect(QRect(left, top, kItemWidth - 1, 80 - 1));
  }
  painter.restore();
}

SpriteListBox::SpriteListBox(RomImage& rom, const QFont& smallFont, QWidget* parent)
    : QComboBox(parent), m_delegate(new SpriteListDelegate(rom, smallFont, this)) {
  setItemDelegate(m_delegate);
  // sizeHint() gives one size for every item, so the view need not measure all 464.
  if (auto* list = qobject_cast<QListView*>(view())) list->setUniformItemSizes(true);
  setMaxVisibleItems(3);
  // The text is not painted; addItem() keeps the number under Qt::UserRole, where paint() looks
  // for it.
  for (int number = 0; number < kPictureCount; ++number) addItem(QStringLiteral("Hi"), number);
}

void SpriteListBox::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionComboBox option;
  initStyleOption(&option);
  option.currentText.clear();
  option.currentIcon = QIcon();
  painter.drawComplexControl(QStyle::CC_ComboBox, option);

  const int current = currentIndex();
  const QRect field =
      style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  if (current < 0) {
    // A picture number past the list says so in words.
    painter.drawText(field, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, placeholderText());
    return;
  }
  // An item is 95 pixels high, so whatever exceeds the closed field is cut off here.
  painter.setClipRect(field);
  m_delegate->PaintItem(painter, field.topLeft(), itemData(current).toInt(), hasFocus());
}

}  // namespace tobrel::gui
