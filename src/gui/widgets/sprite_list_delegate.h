#pragma once

#include <QComboBox>
#include <QFont>
#include <QStyledItemDelegate>

namespace tobrel {
struct RomImage;
}

namespace tobrel::gui {

// Draws an item of the outside picture list: the sprite preview box of the overworld
// sprite number the item carries (Qt::UserRole), the number below it in the small
// font, and a focus rectangle around the box when the item is selected. Every item
// is 64 x 95 and is decoded from the ROM each time it is painted.
class SpriteListDelegate final : public QStyledItemDelegate {
  Q_OBJECT

 public:
  static constexpr int kItemWidth = 64;
  static constexpr int kItemHeight = 95;

  SpriteListDelegate(RomImage& rom, const QFont& smallFont, QObject* parent = nullptr);

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  // Paints item `number` with its top-left corner at `topLeft`.
  void PaintItem(QPainter& painter, QPoint topLeft, int number, bool selected) const;

 private:
  RomImage& m_rom;
  QFont m_smallFont;
};

// The enemy editor's outside picture box: a drop-down list of the 464 overworld
// sprites whose items and whose closed field are drawn by SpriteListDelegate.
class SpriteListBox final : public QComboBox {
  Q_OBJECT

 public:
  static constexpr int kPictureCount = 464;

  SpriteListBox(RomImage& rom, const QFont& smallFont, QWidget* parent = nullptr);

  SpriteListDelegate* Delegate() const { return m_delegate; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  SpriteListDelegate* m_delegate;
};

}  // namespace tobrel::gui
