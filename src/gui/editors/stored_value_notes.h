#pragma once

#include <QString>

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/rows/record_fields.h"
#include "gui/app_context.h"

namespace tobrel::gui {

// A field whose stored value is not what was typed, with the name the editor gives it.
struct LabelledNote {
  QString label;
  StoredValueNote note;
};

// Adds the fields of `specs` whose `typed` text (the form before Apply) and `stored` text
// (the record shown after it) stand for different values, named by `label` (by key).
void AddStoredValueNotes(std::vector<LabelledNote>& notes, std::span<const FieldSpec> specs,
                         const std::vector<std::string>& typed,
                         const std::vector<std::string>& stored,
                         const std::function<QString(std::string_view key)>& label);

// The status line's text for `notes`: the first as `Speed "-5" was stored as 251`, then
// ", and N more"; empty when there is none.
QString StoredValuesText(const std::vector<LabelledNote>& notes);

// Shows StoredValuesText in the status line of the window in front (the open editor's)
// when there are notes, and marks each field named in them.
void ShowStoredValueNotes(AppContext& context, const std::vector<LabelledNote>& notes);

}  // namespace tobrel::gui
