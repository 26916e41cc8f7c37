/*
 * Keeps the index at the end of a drop-down entry readable in a narrow closed box. The style
 * changes only the popup hint and the label of a box that can't be edited, and leaves the rest to
 * its base style; the label's text is cut by ElidedChoiceText before the base draws it.
 * FitUnknownValueText works apart from this and widens a box.
 */
#include "gui/widgets/choice_style.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QRegularExpression>
#include <QStyleOptionComboBox>

#include <algorithm>

#include "core/text/name_tables.h"

namespace tobrel::gui {

int ChoiceStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                           QStyleHintReturn* returnData) const {
  if (hint == QStyle::SH_ComboBox_Popup) return 0;
  return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void ChoiceStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const {
  const auto* box = qstyleoption_cast<const QStyleOptionComboBox*>(option);
  // An editable box shows its text in its own line edit, so there is no label text to cut here.
  if (element != CE_ComboBoxLabel || box == nullptr || box->editable) {
    QProxyStyle::drawControl(element, option, painter, widget);
    return;
  }
  // The caller's option is const, so the shortened text goes into a copy.
  QStyleOptionComboBox shown(*box);
  QRect field = subControlRect(CC_ComboBox, box, SC_ComboBoxEditField, widget);
  int room = field.width() - 2;  // the styles leave a pixel each side
  if (!box->currentIcon.isNull()) room -= box->iconSize.width() + 4;
  shown.currentText = ElidedChoiceText(box->currentText, box->fontMetrics, room);
  QProxyStyle::drawControl(element, &shown, painter, widget);
}

QString ElidedChoiceText(const QString& text, const QFontMetrics& metrics, int width) {
  if (metrics.horizontalAdvance(text) <= width) return text;
  static const QRegularExpression kIndexed(QStringLiteral("^(.*)( - \\[\\d+\\])$"),
                                           QRegularExpression::DotMatchesEverythingOption);
  // "Slime - [12]" splits into "Slime" and " - [12]".
  const QRegularExpressionMatch match = kIndexed.match(text);
  if (!match.hasMatch()) return metrics.elidedText(text, Qt::ElideRight, width);
  const QString suffix = match.captured(2);
  // A suffix wider than the box leaves the name no room; the suffix is still returned whole.
  const int nameRoom = std::max(0, width - metrics.horizontalAdvance(suffix));
  return metrics.elidedText(match.captured(1), Qt::ElideRight, nameRoom) + suffix;
}

void FitUnknownValueText(QComboBox* box) {
  QStyleOptionComboBox option;
  option.initFrom(box);
  option.editable = box->isEditable();
  const QString widest = QString::fromStdString(UnknownValueText(65535));
  const QFontMetrics metrics = box->fontMetrics();
  // Room for the text beside the arrow, as the style reckons a box's size, and a pixel
  // each side as the label leaves.
  const QSize content(metrics.horizontalAdvance(widest) + 2, metrics.height());
  const int needed =
      box->style()->sizeFromContents(QStyle::CT_ComboBox, &option, content, box).width();
  // Only ever widens, so a second call changes nothing.
  if (box->width() < needed) box->resize(needed, box->height());
}

}  // namespace tobrel::gui
