#include "gui/widgets/form_widgets.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QApplication>
#include <QCompleter>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>

#include "core/text/name_tables.h"

namespace tobrel::gui {
namespace {

// A closed choice's height and the height of a row of its opened list.
constexpr int kChoiceHeight = 22;
constexpr int kChoiceItemHeight = 18;

// Typing in a closed box that can't be typed in picks the next entry that starts
// with what was typed in quick succession, in any case, as a confirmed selection.
// Qt's own search would open the list at the first space, and names have spaces; a
// space typed first opens the list as before.
class TypeToFind final : public QObject {
 public:
  explicit TypeToFind(QComboBox* box) : QObject(box), m_box(box) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != m_box || event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    if (text.isEmpty() || !text.at(0).isPrint() ||
        (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
      return false;
    }
    if (!m_typing.isValid() || m_typing.elapsed() > QApplication::keyboardInputInterval()) m_typed.clear();
    // A space on its own still opens the list, as in every drop-down list.
    if (m_typed.isEmpty() && text == QStringLiteral(" ")) return false;
    m_typing.start();
    m_typed += text;
    Find();
    return true;
  }

 private:
  void Find() {
    const int count = m_box->count();
    if (count == 0) return;
    // A fresh start looks past the shown entry, so that typing one letter again steps
    // through the entries of that letter; a longer text may still match the shown one.
    const int current = std::max(0, m_box->currentIndex());
    const int first = m_typed.size() == 1 ? current + 1 : current;
    for (int step = 0; step < count; ++step) {
      const int row = (first + step) % count;
      if (!m_box->itemText(row).startsWith(m_typed, Qt::CaseInsensitive)) continue;
      if (row != m_box->currentIndex()) {
        m_box->setCurrentIndex(row);
        emit m_box->activated(row);
      }
      return;
    }
  }

  QComboBox* m_box;
  QString m_typed;
  QElapsedTimer m_typing;
};

}  // namespace

QComboBox* MakeChoice(QWidget* parent, QPoint at, int width, int dropHeight) {
  auto* box = new QComboBox(parent);
  box->setGeometry(at.x(), at.y(), width, kChoiceHeight);
  box->setMaxVisibleItems(std::max(1, (dropHeight - kChoiceHeight) / kChoiceItemHeight));
  return box;
}

QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }
std::string ToUtf8(const QString& text) { return text.toStdString(); }

void ShowFieldText(QLineEdit* field, const std::string& text) {
  field->setText(QString::fromStdString(text));
  field->setCursorPosition(0);
}

void MakeLongList(QComboBox* box) {
  box->setMaxVisibleItems(std::max(box->maxVisibleItems(), kLongListRows));
  if (!box->isEditable()) {
    box->installEventFilter(new TypeToFind(box));
    return;
  }
  // The box's own completer works on its entries; it only needs to offer them in a
  // list and to find the text anywhere in an entry ("star" finds "Ness Star - [60]").
  QCompleter* completer = box->completer();
  if (completer == nullptr) return;
  completer->setCompletionMode(QCompleter::PopupCompletion);
  completer->setFilterMode(Qt::MatchContains);
  completer->setCaseSensitivity(Qt::CaseInsensitive);
  completer->setMaxVisibleItems(kLongListRows);
}

void ShowChoice(QComboBox* box, int position, std::optional<std::uint32_t> stored) {
  const bool listed = position >= 0 && position < box->count();
  // The placeholder shows only while nothing is selected, and never enters the list.
  // It is set first: taking it away selects the first entry of a box without a selection.
  box->setPlaceholderText(!listed && stored ? QString::fromStdString(UnknownValueText(*stored))
                                            : QString());
  box->setCurrentIndex(listed ? position : -1);
  if (!listed && box->isEditable()) box->setEditText(QString());
}

}  // namespace tobrel::gui
