#pragma once

#include <QProxyStyle>
#include <QString>

class QComboBox;
class QFontMetrics;

namespace tobrel::gui {

// The look of the editors' drop-down lists in every style: the opened list drops below
// its box, as high as the editor makes it (some styles would open a menu over the box,
// as tall as the screen), and a text too long for the closed box is cut at the end of
// its name, so that an entry's " - [index]" always shows.
class ChoiceStyle final : public QProxyStyle {
 public:
  // Over `base`, or over the application's style when none is given.
  explicit ChoiceStyle(QStyle* base = nullptr) : QProxyStyle(base) {}

  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override;
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override;
};

// `text` cut to `width` pixels of `metrics`: the name of "NAME - [index]" gives way, the
// " - [index]" stays; any other text is cut at its end.
QString ElidedChoiceText(const QString& text, const QFontMetrics& metrics, int width);

// Widens `box` (to the right) when it is too narrow to show "Unknown (65535)", the
// longest text of a stored value that has no entry.
void FitUnknownValueText(QComboBox* box);

}  // namespace tobrel::gui
