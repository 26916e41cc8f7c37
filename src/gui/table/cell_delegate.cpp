#include "gui/table/cell_delegate.h"

#include <QAbstractProxyModel>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QValidator>

#include <algorithm>

#include "core/rows/record_fields.h"
#include "core/rows/table_grid.h"
#include "core/text/escaped_text.h"
#include "gui/table/table_model.h"
#include "gui/widgets/form_widgets.h"
#include "gui/widgets/sprite_list_delegate.h"

namespace tobrel::gui {
namespace {

// The value text `show` prints for what a line edit holds: a name's characters are
// escaped as `show` escapes them, so a backslash or a control character comes back.
std::string ValueText(const FieldSpec& spec, const QString& typed) {
  const std::string utf8 = typed.toStdString();
  return spec.kind == FieldKind::Text ? EscapeText(utf8) : utf8;
}

// Takes only what the field stores exactly as typed. A text can't grow past what the
// field holds or take a character game text has not; a number or an address may be
// half typed, but only a whole one commits.
class FieldValidator final : public QValidator {
 public:
  FieldValidator(const FieldSpec& spec, QObject* parent) : QValidator(parent), m_spec(spec) {}

  State validate(QString& input, int&) const override {
    if (!StrictValueError(m_spec, ValueText(m_spec, input))) return Acceptable;
    return m_spec.kind == FieldKind::Text ? Invalid : Intermediate;
  }

 private:
  FieldSpec m_spec;
};

constexpr int kValueRole = Qt::UserRole;
// The model column a text cell's editor edits.
constexpr const char* kColumnProperty = "tobrelCellColumn";

}  // namespace

CellDelegate::CellDelegate(Workspace& workspace, const TableModel& model, const QFont& smallFont,
                           QObject* parent)
    : QStyledItemDelegate(parent), m_workspace(workspace), m_model(model), m_smallFont(smallFont) {}

QModelIndex CellDelegate::SourceIndex(const QModelIndex& index) const {
  if (const auto* proxy = qobject_cast<const QAbstractProxyModel*>(index.model()))
    return proxy->mapToSource(index);
  return index;
}

QWidget* CellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                    const QModelIndex& index) const {
  const QModelIndex cell = SourceIndex(index);
  const FieldSpec& spec = m_model.Spec(cell.column());
  switch (spec.kind) {
    case FieldKind::Check:
      return nullptr;
    case FieldKind::Choice:
    case FieldKind::Argument: {
      if (spec.key == "outsidePicture")
        return new SpriteListBox(m_workspace.rom, m_smallFont, parent);
      auto* box = new QComboBox(parent);
      // As the editor's argument boxes: typing offers the entries that hold the text.
      if (spec.kind == FieldKind::Argument) {
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
      }
      MakeLongList(box);
      return box;
    }
    default: {
      auto* edit = new QLineEdit(parent);
      edit->setFrame(false);
      edit->setValidator(new FieldValidator(spec, edit));
      edit->setProperty(kColumnProperty, cell.column());
      edit->setAccessibleName(QString::fromStdString(std::string(spec.key)));
      return edit;
    }
  }
}

void CellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  const QModelIndex cell = SourceIndex(index);
  const FieldSpec& spec = m_model.Spec(cell.column());
  const GridCell& shown = m_model.Cell(cell.row(), cell.column());
  if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
    edit->setText(QString::fromStdString(spec.kind == FieldKind::Text ? shown.shown : shown.value));
    edit->selectAll();
    return;
  }
  auto* box = qobject_cast<QComboBox*>(editor);
  if (box == nullptr) return;
  const GridChoices choices = GridChoiceList(m_workspace, m_model.Table(), cell.row(),
                                             static_cast<std::size_t>(cell.column()));
  if (qobject_cast<SpriteListBox*>(box) == nullptr) {
    box->clear();
    for (std::size_t i = 0; i < choices.texts.size(); ++i) {
      box->addItem(QString::fromStdString(choices.texts[i]),
                   QString::fromStdString(choices.values[i]));
    }
  }
  // A stored value the list has no entry for shows as "Unknown (N)", as in the editor.
  const bool unknown = choices.selected < 0 && !shown.shown.empty();
  ShowChoice(box, choices.selected,
             unknown ? std::optional<std::uint32_t>(static_cast<std::uint32_t>(shown.number))
                     : std::nullopt);
}

void CellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                const QModelIndex& index) const {
  const FieldSpec& spec = m_model.Spec(SourceIndex(index).column());
  if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
    if (!edit->hasAcceptableInput()) return;
    model->setData(index, QString::fromStdString(ValueText(spec, edit->text())), Qt::EditRole);
    return;
  }
  auto* box = qobject_cast<QComboBox*>(editor);
  // Nothing chosen leaves the stored value as it is, as in the editor.
  if (box == nullptr || box->currentIndex() < 0) return;
  model->setData(index, box->itemData(box->currentIndex(), kValueRole).toString(), Qt::EditRole);
}

QString CellDelegate::RefusalOf(const QWidget* editor) const {
  const auto* edit = qobject_cast<const QLineEdit*>(editor);
  if (edit == nullptr || !edit->property(kColumnProperty).isValid()) return {};
  const FieldSpec& spec = m_model.Spec(edit->property(kColumnProperty).toInt());
  const std::optional<std::string> problem = StrictValueError(spec, ValueText(spec, edit->text()));
  if (!problem) return {};
  return QString::fromStdString(std::string(spec.key) + ": " + *problem);
}

bool CellDelegate::eventFilter(QObject* watched, QEvent* event) {
  auto* editor = qobject_cast<QWidget*>(watched);
  const bool enter = event->type() == QEvent::KeyPress &&
                     (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return ||
                      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter);
  if (editor != nullptr && (enter || event->type() == QEvent::FocusOut)) {
    const QString refusal = RefusalOf(editor);
    if (!refusal.isEmpty()) {
      // Kept open with what was typed, so it can be mended (or Escape leaves it).
      emit valueRefused(refusal);
      return true;
    }
  }
  return QStyledItemDelegate::eventFilter(watched, event);
}

void CellDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const {
  if (qobject_cast<SpriteListBox*>(editor) != nullptr) {
    // The closed box shows one whole picture, reaching below the row.
    const QSize size(std::max(option.rect.width(), SpriteListDelegate::kItemWidth + 36),
                     SpriteListDelegate::kItemHeight + 6);
    editor->setGeometry(QRect(option.rect.topLeft(), size));
    return;
  }
  QStyledItemDelegate::updateEditorGeometry(editor, option, index);
}

}  // namespace tobrel::gui
