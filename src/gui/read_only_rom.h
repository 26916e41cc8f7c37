#pragma once

#include <QString>

class QAction;
class QWidget;

namespace tobrel::gui {

struct AppContext;

// The tooltip of every command that would write a ROM loaded read-only.
inline constexpr const char* kReadOnlyRomTip = "The ROM file is read-only.";

// The loaded ROM is a file Tobrel may only read.
bool ShowsReadOnlyRom(const AppContext& context);

// Enables a command that writes the ROM only when `enabled` and the ROM may be written;
// while it is read-only the command says so in its tooltip, and its own tooltip comes
// back afterwards.
void EnableRomWrite(QAction* action, bool enabled, bool readOnly);
void EnableRomWrite(QWidget* widget, bool enabled, bool readOnly);

}  // namespace tobrel::gui
