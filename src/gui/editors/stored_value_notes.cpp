/*
 * Turns values that were stored differently from how they were typed into text for the user: notes
 * gather in one vector, possibly over several calls, and then become a single status line and one
 * mark per field.
 */
#include "gui/editors/stored_value_notes.h"

#include <QCoreApplication>

namespace tobrel::gui {

void AddStoredValueNotes(std::vector<LabelledNote>& notes, std::span<const FieldSpec> specs,
                         const std::vector<std::string>& typed,
                         const std::vector<std::string>& stored,
                         const std::function<QString(std::string_view key)>& label) {
  for (StoredValueNote& note : StoredValueNotes(specs, typed, stored)) {
    // The label is looked up before the note is moved from, because the lookup reads note.key.
    QString name = label(note.key);
    notes.push_back({std::move(name), std::move(note)});
  }
}

QString StoredValuesText(const std::vector<LabelledNote>& notes) {
  if (notes.empty()) return {};
  const LabelledNote& first = notes.front();
  QString text = QString::fromStdString(StoredValueText(first.note, first.label.toStdString()));
  if (notes.size() > 1) {
    // Three notes give the first one's text followed by ", and 2 more".
    text += QCoreApplication::translate("StoredValueNotes", ", and %1 more")
                .arg(static_cast<qsizetype>(notes.size() - 1));
  }
  return text;
}

void ShowStoredValueNotes(AppContext& context, const std::vector<LabelledNote>& notes) {
  if (notes.empty()) return;
  if (context.showStatusNote) context.showStatusNote(StoredValuesText(notes));
  if (!context.markStoredValue) return;
  for (const LabelledNote& note : notes) {
    context.markStoredValue(
        note.label, QString::fromStdString(StoredValueText(note.note, note.label.toStdString())));
  }
}

}  // namespace tobrel::gui
