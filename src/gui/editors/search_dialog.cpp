#include "gui/editors/search_dialog.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QValidator>

namespace tobrel::gui {
namespace {

// Dialog units of the 9-point dialog font, in pixels.
constexpr double kUnitX = 1.75;
constexpr double kUnitY = 1.875;

QRect Units(int x, int y, int width, int height) {
  return QRect(static_cast<int>(x * kUnitX), static_cast<int>(y * kUnitY),
               static_cast<int>(width * kUnitX), static_cast<int>(height * kUnitY));
}

// The field does not scroll: a text that would not fit its visible width is refused.
class VisibleWidthValidator final : public QValidator {
 public:
  explicit VisibleWidthValidator(QLineEdit* field) : QValidator(field), m_field(field) {}

  State validate(QString& input, int&) const override {
    const QMargins margins = m_field->textMargins();
    // The frame and the line edit's own inner margin take a few pixels on each side.
    const int room = m_field->contentsRect().width() - margins.left() - margins.right() - 6;
    return m_field->fontMetrics().horizontalAdvance(input) <= room ? Acceptable : Invalid;
  }

 private:
  QLineEdit* m_field;
};

}  // namespace

SearchDialog::SearchDialog(SearchKind kind, QWidget* parent) : QDialog(parent) {
  CreateWidgets(kind);
  ConnectWidgets();
}

void SearchDialog::CreateWidgets(SearchKind kind) {
  setWindowTitle(tr("Search"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setModal(true);
  setFixedSize(Units(0, 0, 150, 55).size());
  if (QWidget* owner = parentWidget()) {
    // Placed from the top-left corner of the owner's client area, which begins under
    // its menu bar.
    QPoint origin(0, 0);
    if (auto* mainWindow = qobject_cast<QMainWindow*>(owner);
        mainWindow != nullptr && mainWindow->menuWidget() != nullptr) {
      origin.setY(mainWindow->menuWidget()->geometry().bottom() + 1);
    }
    move(owner->mapToGlobal(origin + Units(10, 10, 0, 0).topLeft()));
  }

  m_label = new QLabel(kind == SearchKind::EnemyNames ? tr("Search in Enemy Names:")
                                                      : tr("Search in Item Names:"),
                       this);
  m_label->setGeometry(Units(5, 5, 110, 15));

  m_field = new QLineEdit(this);
  m_field->setGeometry(Units(9, 20, 125, 12));
  m_field->setValidator(new VisibleWidthValidator(m_field));

  m_ok = new QPushButton(tr("OK"), this);
  m_ok->setGeometry(Units(20, 35, 50, 15));
  m_ok->setDefault(true);

  m_cancel = new QPushButton(tr("Cancel"), this);
  m_cancel->setGeometry(Units(75, 35, 50, 15));
}

void SearchDialog::ConnectWidgets() {
  // Escape cancels, as in every dialog; it never accepts the text.
  connect(m_ok, &QPushButton::clicked, this, [this] { done(1); });
  connect(m_cancel, &QPushButton::clicked, this, [this] { done(0); });
}

QString SearchDialog::SearchText() const { return m_field->text().left(kMaxSearchChars); }

}  // namespace tobrel::gui
