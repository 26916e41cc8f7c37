#include "gui/widgets/elided_label.h"

#include <QFontMetrics>
#include <QResizeEvent>

#include <algorithm>

namespace tobrel::gui {

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : QLabel(parent) {
  // The label takes the width it is given; its text adapts.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  setTextFormat(Qt::PlainText);
  SetFullText(text);
}

void ElidedLabel::SetFullText(const QString& text) {
  m_fullText = text;
  setToolTip(text);
  ShowFittingText();
}

QSize ElidedLabel::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

void ElidedLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  ShowFittingText();
}

void ElidedLabel::ShowFittingText() {
  const int room = contentsRect().width() - 2 * margin() - std::max(0, indent());
  const QFontMetrics metrics(font());
  // Before the first layout the label has no width yet: the whole text until then.
  const bool fits = room <= 0 || metrics.horizontalAdvance(m_fullText) <= room;
  setText(fits ? m_fullText : metrics.elidedText(m_fullText, Qt::ElideMiddle, room));
}

}  // namespace tobrel::gui
