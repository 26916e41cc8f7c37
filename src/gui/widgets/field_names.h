#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace tobrel::gui {

// A label's text as a name: without its mnemonic mark and closing colon ("&HP:" is
// "HP").
QString LabelName(const QString& labelText);

// A control the user types in or picks from (edit field, choice, spin box, list), not
// the edit field inside a choice.
bool IsNamedField(const QWidget* widget);

// Pairs every label under `root` with the field beside it (to its right on the same
// row, else just below it): the label becomes the field's buddy (its mnemonic reaches
// the field) and its text the field's accessible name, so screen readers announce the
// field by its label, not by the group box around it. A field that already has a name
// or a label keeps them. A field of `root` itself is paired with a label of a box as
// they are shown now, so call it again when another page is shown.
void NameLabelledFields(QWidget* root);

// Names every field under `root` that has no name yet by the column header over it
// (a QHeaderView under `root`): the column's title and the field's row in it, counted
// down each column and then on in the next one under the same title ("X 3", "PSI Name
// 12"). The headers are named by their titles too.
void NameFieldsUnderHeaders(QWidget* root);

// A field whose value was not stored as typed: tinted, with `note` as its tooltip,
// until the user edits it again (or UnmarkField).
void MarkField(QWidget* field, const QString& note);
void UnmarkField(QWidget* field);
bool IsMarkedField(const QWidget* field);

}  // namespace tobrel::gui
