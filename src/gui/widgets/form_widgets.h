#pragma once

#include <cstdint>
#include <optional>
#include <string>

class QComboBox;
class QLineEdit;
class QPoint;
class QString;
class QWidget;

namespace tobrel::gui {

// A drop-down list of `width` at `at` whose opened list reaches `dropHeight` below its top.
QComboBox* MakeChoice(QWidget* parent, QPoint at, int width, int dropHeight);

// The editors keep texts as UTF-8.
QString FromUtf8(const std::string& text);
std::string ToUtf8(const QString& text);

// Sets an edit field's text from UTF-8 and shows it from its first character, so
// that the start of a name wider than its field stays in view.
void ShowFieldText(QLineEdit* field, const std::string& text);

// Rows the opened list of a long choice (actions, enemies, items, music) shows at least.
inline constexpr int kLongListRows = 20;

// Makes `box` a choice among hundreds of entries: its opened list shows at least
// kLongListRows rows, and typing jumps to a matching entry. In a box that can't be
// typed in, typing (spaces too) picks the next entry starting with the typed text; an
// editable one offers the entries holding the typed text in a list under the field,
// and picking one selects it. Any case matches. Call it after the box is made editable
// or not.
void MakeLongList(QComboBox* box);

// Selects entry `position` of `box`. A `stored` value that has no entry (`position`
// outside the list) shows as "Unknown (N)" in the closed box, with no entry selected
// and none added, so the value stays as it is on Apply; without a stored value the box
// is simply left without a selection.
void ShowChoice(QComboBox* box, int position, std::optional<std::uint32_t> stored = std::nullopt);

}  // namespace tobrel::gui
