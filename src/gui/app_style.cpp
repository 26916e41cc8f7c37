#include "gui/app_style.h"

#include <QGuiApplication>
#include <QStyleOption>

#include <initializer_list>

#include "gui/app_icons.h"

namespace tobrel::gui {
namespace {

// Where Qt's common style keeps the arrows, in the sizes it offers them in.
QIcon ArrowIcon(const char* name, std::initializer_list<int> sizes) {
  QIcon icon;
  for (int size : sizes) {
    const QPixmap picture = PngResource(
        QStringLiteral(":/qt-project.org/styles/commonstyle/images/%1-%2.png")
            .arg(QLatin1String(name))
            .arg(size));
    // One missing picture and the style's own icon is used instead.
    if (picture.isNull()) return {};
    icon.addPixmap(picture);
  }
  return icon;
}

// As Qt's common style decides it: from the option, else from the application.
bool RightToLeft(const QStyleOption* option) {
  if (option != nullptr) return option->direction == Qt::RightToLeft;
  return QGuiApplication::layoutDirection() == Qt::RightToLeft;
}

}  // namespace

AppStyle::AppStyle() {
  const QString name = baseStyle()->name();
  m_readsArrows = name.compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0 ||
                  name.compare(QLatin1String("windows"), Qt::CaseInsensitive) == 0;
}

QIcon AppStyle::standardIcon(StandardPixmap which, const QStyleOption* option,
                             const QWidget* widget) const {
  if (m_readsArrows && which == SP_ToolBarHorizontalExtensionButton) {
    const bool rightToLeft = RightToLeft(option);
    QIcon& icon = rightToLeft ? m_horizontalRightToLeft : m_horizontal;
    if (icon.isNull()) icon = ArrowIcon(rightToLeft ? "toolbar-ext-h-rtl" : "toolbar-ext-h", {8, 16, 32});
    if (!icon.isNull()) return icon;
  } else if (m_readsArrows && which == SP_ToolBarVerticalExtensionButton) {
    if (m_vertical.isNull()) m_vertical = ArrowIcon("toolbar-ext-v", {5, 10, 20});
    if (!m_vertical.isNull()) return m_vertical;
  }
  return QProxyStyle::standardIcon(which, option, widget);
}

}  // namespace tobrel::gui
