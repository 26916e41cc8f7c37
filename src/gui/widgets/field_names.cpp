/*
 * Gives input widgets accessible names from the labels and column titles near them, and tints a
 * field that carries a note about its stored value. The pairing reads the widgets' geometry, so
 * the layout must be in place before NameLabelledFields or NameFieldsUnderHeaders runs. Both keep
 * a name that is already set, so when both run over the same widgets the first to name a field
 * wins. A mark's state is held in dynamic properties of the field itself.
 */
#include "gui/widgets/field_names.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVariant>

#include <algorithm>
#include <limits>
#include <map>
#include <vector>

namespace tobrel::gui {
namespace {

// The note's property doubles as the flag that a field is marked; the other two hold the palette
// and tooltip to put back.
constexpr const char* kMarkedProperty = "tobrelStoredValueNote";
constexpr const char* kOwnPaletteProperty = "tobrelOwnPalette";
constexpr const char* kOwnTipProperty = "tobrelOwnFieldTip";
// A light amber: noticeable beside the plain fields, the text still easy to read.
const QColor kMarkTint(255, 236, 179);

// An editable box holds a line edit, and its opened list is a view; both belong to the box and
// must not be named as fields of their own.
bool FieldInsideChoice(const QWidget* widget) {
  for (const QWidget* up = widget->parentWidget(); up != nullptr; up = up->parentWidget()) {
    if (qobject_cast<const QComboBox*>(up) != nullptr) return true;
  }
  return false;
}

// The field `label` names: in the same box, on its row and to its right (the nearest),
// or else right below it.
QWidget* FieldBesideLabel(const QLabel* label, const QList<QWidget*>& fields) {
  const QRect at = label->geometry();
  QWidget* best = nullptr;
  int bestDistance = std::numeric_limits<int>::max();
  for (QWidget* field : fields) {
    if (field->parentWidget() != label->parentWidget()) continue;
    const QRect f = field->geometry();
    // On the label's row: most of the label's height beside the field.
    const int overlap = std::min(f.bottom(), at.bottom()) - std::max(f.top(), at.top()) + 1;
    // A label from 10 to 29 is 20 high. A field from 14 to 37 overlaps it by 16, and 32 is at
    // least 20, so they share a row.
    const bool sameRow = overlap * 2 >= at.height() && f.left() > at.left();
    if (sameRow && f.left() - at.left() < bestDistance) {
      best = field;
      bestDistance = f.left() - at.left();
    }
  }
  if (best != nullptr) return best;
  // Reached only when no field shares the row, so bestDistance still has its starting value. The
  // field must overlap the label sideways and start from 2 pixels above its bottom to 24 below.
  for (QWidget* field : fields) {
    if (field->parentWidget() != label->parentWidget()) continue;
    const QRect f = field->geometry();
    const int below = f.top() - at.bottom();
    const bool under = below >= -2 && below <= 24 && f.left() < at.right() && f.right() > at.left();
    if (under && below < bestDistance) {
      best = field;
      bestDistance = below;
    }
  }
  return best;
}

}  // namespace

// Turns a label's text into a plain name: "F&ilter:" gives "Filter" and "A && B:" gives "A & B".
// The second trim takes the space left by "Name :".
QString LabelName(const QString& labelText) {
  QString name;
  for (qsizetype i = 0; i < labelText.size(); ++i) {
    if (labelText[i] == QLatin1Char('&')) {
      if (i + 1 < labelText.size() && labelText[i + 1] == QLatin1Char('&')) name += labelText[++i];
      continue;
    }
    name += labelText[i];
  }
  name = name.trimmed();
  if (name.endsWith(QLatin1Char(':'))) name.chop(1);
  return name.trimmed();
}

bool IsNamedField(const QWidget* widget) {
  if (widget == nullptr || FieldInsideChoice(widget)) return false;
  return qobject_cast<const QLineEdit*>(widget) != nullptr ||
         qobject_cast<const QComboBox*>(widget) != nullptr ||
         qobject_cast<const QAbstractSpinBox*>(widget) != nullptr ||
         qobject_cast<const QAbstractItemView*>(widget) != nullptr ||
         qobject_cast<const QTextEdit*>(widget) != nullptr ||
         qobject_cast<const QPlainTextEdit*>(widget) != nullptr;
}

void NameLabelledFields(QWidget* root) {
  QList<QWidget*> fields;
  for (QWidget* widget : root->findChildren<QWidget*>()) {
    if (IsNamedField(widget)) fields << widget;
  }
  const QList<QLabel*> labels = root->findChildren<QLabel*>();
  for (QLabel* label : labels) {
    const QString name = LabelName(label->text());
    // A label that already has a buddy was paired on purpose or by an earlier call and is left
    // alone.
    if (name.isEmpty() || label->buddy() != nullptr) continue;
    QWidget* field = FieldBesideLabel(label, fields);
    // When the nearest field already has a name, the label stays unpaired; no field further away
    // is tried.
    if (field == nullptr || !field->accessibleName().isEmpty()) continue;
    label->setBuddy(field);
    field->setAccessibleName(name);
  }
  // A field that belongs to `root` itself while its label stands in a box of the page
  // shown with it (the record choice over every page, a picture list): paired as the user
  // sees them, among the widgets shown now.
  for (QWidget* field : fields) {
    if (field->parentWidget() != root || !field->accessibleName().isEmpty() ||
        !field->isVisibleTo(root))
      continue;
    const QRect f = field->geometry();
    QLabel* best = nullptr;
    int bestDistance = std::numeric_limits<int>::max();
    for (QLabel* label : labels) {
      // Labels directly in `root` were compared with these fields in the first pass.
      if (label->parentWidget() == root || !label->isVisibleTo(root) ||
          LabelName(label->text()).isEmpty())
        continue;
      // Label and field have different parents here, so the label is brought into the coordinates
      // of `root` first.
      const QRect at(label->mapTo(root, QPoint(0, 0)), label->size());
      const int overlap = std::min(f.bottom(), at.bottom()) - std::max(f.top(), at.top()) + 1;
      if (overlap * 2 < at.height() || f.left() <= at.left() ||
          f.left() - at.left() >= bestDistance)
        continue;
      best = label;
      bestDistance = f.left() - at.left();
    }
    if (best == nullptr) continue;
    // A label that serves another field keeps it as its buddy, yet still lends its name to this
    // one.
    if (best->buddy() == nullptr) best->setBuddy(field);
    field->setAccessibleName(LabelName(best->text()));
  }
}

void NameFieldsUnderHeaders(QWidget* root) {
  const QList<QHeaderView*> headers = root->findChildren<QHeaderView*>();
  if (headers.isEmpty()) return;
  // Per column title, its fields in reading order down each column.
  struct Placed {
    QWidget* field;
    QPoint at;  // top left in `root`
  };
  std::map<QString, std::vector<Placed>> columns;
  for (QWidget* field : root->findChildren<QWidget*>()) {
    if (!IsNamedField(field) || !field->accessibleName().isEmpty()) continue;
    const QPoint at = field->mapTo(root, QPoint(0, 0));
    const int middle = at.x() + field->width() / 2;
    for (QHeaderView* header : headers) {
      if (header->orientation() != Qt::Horizontal || header->model() == nullptr ||
          header->count() == 0)
        continue;
      const QPoint headerAt = header->mapTo(root, QPoint(0, 0));
      // Below the titles (a row may tuck a pixel or two under them).
      if (at.y() < headerAt.y() + header->height() / 2 || middle < headerAt.x()) continue;
      // Past the last title: still that column's (a second column of the same list).
      int section = header->logicalIndexAt(middle - headerAt.x());
      // logicalIndexAt gives -1 past the last section. The count is of visual places, so the last
      // one is turned into its logical index.
      if (section < 0) section = header->logicalIndex(header->count() - 1);
      const QString title =
          LabelName(header->model()->headerData(section, Qt::Horizontal).toString());
      if (!title.isEmpty()) columns[title].push_back({field, at});
      // The first header that fits decides, even when its title is empty and the field stays
      // unnamed.
      break;
    }
  }
  for (auto& [title, placed] : columns) {
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
      return a.at.x() != b.at.x() ? a.at.x() < b.at.x() : a.at.y() < b.at.y();
    });
    // Numbers run down the left column and on into the next: under the title "Rate", two columns
    // of three fields become "Rate 1" to "Rate 3" and "Rate 4" to "Rate 6". A single field is
    // numbered too.
    for (std::size_t i = 0; i < placed.size(); ++i) {
      placed[i].field->setAccessibleName(QStringLiteral("%1 %2").arg(title).arg(i + 1));
    }
  }
  for (QHeaderView* header : headers) {
    if (!header->accessibleName().isEmpty() || header->model() == nullptr) continue;
    QStringList titles;
    for (int i = 0; i < header->count(); ++i) {
      // Titles are joined in the order shown, which may differ from the model's.
      titles << LabelName(
          header->model()->headerData(header->logicalIndex(i), Qt::Horizontal).toString());
    }
    header->setAccessibleName(titles.join(QStringLiteral(", ")));
  }
}

void MarkField(QWidget* field, const QString& note) {
  if (field == nullptr) return;
  // Palette and tooltip are saved at the first mark only. Marking again just changes the note;
  // saving then would keep the tint as the field's own palette.
  if (!IsMarkedField(field)) {
    field->setProperty(kOwnPaletteProperty, QVariant::fromValue(field->palette()));
    field->setProperty(kOwnTipProperty, field->toolTip());
    // The mark goes at the user's next edit of the field.
    auto unmark = [field] { UnmarkField(field); };
    if (auto* edit = qobject_cast<QLineEdit*>(field)) {
      // textEdited and activated come from the user's actions only, so filling the field from code
      // leaves the mark in place.
      QObject::connect(edit, &QLineEdit::textEdited, field, unmark, Qt::SingleShotConnection);
    } else if (auto* choice = qobject_cast<QComboBox*>(field)) {
      QObject::connect(choice, &QComboBox::activated, field, unmark, Qt::SingleShotConnection);
      if (choice->lineEdit() != nullptr) {
        QObject::connect(choice->lineEdit(), &QLineEdit::textEdited, field, unmark,
                         Qt::SingleShotConnection);
      }
    }
  }
  field->setProperty(kMarkedProperty, note);
  QPalette tinted = field->palette();
  // Base colours a line edit's background; Button is the role many styles use for a closed
  // drop-down box.
  tinted.setColor(QPalette::Base, kMarkTint);
  tinted.setColor(QPalette::Button, kMarkTint);
  field->setPalette(tinted);
  field->setToolTip(note);
}

void UnmarkField(QWidget* field) {
  if (field == nullptr || !IsMarkedField(field)) return;
  field->setPalette(field->property(kOwnPaletteProperty).value<QPalette>());
  field->setToolTip(field->property(kOwnTipProperty).toString());
  // Setting an invalid QVariant removes a dynamic property, so IsMarkedField is false from here on
  // and the next mark saves the palette anew.
  field->setProperty(kMarkedProperty, QVariant());
}

bool IsMarkedField(const QWidget* field) {
  // Tests that the note exists, not its text, so a field marked with an empty note still counts as
  // marked.
  return field != nullptr && field->property(kMarkedProperty).isValid();
}

}  // namespace tobrel::gui
