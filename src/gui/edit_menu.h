#pragma once

#include <QString>

#include <string>

class QMenu;
class QWidget;

namespace tobrel {
class EditHistory;
}

namespace tobrel::gui {

// Command ids of Undo and Redo, the same in the main window and the editors.
inline constexpr int kUndoCommandId = 22;
inline constexpr int kRedoCommandId = 23;

// "&Edit" with "&Undo" (Ctrl+Z) and "&Redo" (Ctrl+Shift+Z, Ctrl+Y); the actions carry
// their command ids as data.
QMenu* MakeEditMenu(QWidget* parent);

// "&Undo LABEL" and "&Redo LABEL" for the history's next steps, each disabled when
// there is none.
void ShowHistoryInEditMenu(QMenu* editMenu, const EditHistory& history);

// A label as a menu item shows it: "&" doubled, so it is no mnemonic.
QString MenuItemText(const QString& prefix, const std::string& label);
// `text` (a file name, a label) with every "&" doubled, so a menu shows it as it is.
QString MenuShown(QString text);

}  // namespace tobrel::gui
