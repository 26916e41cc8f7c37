#pragma once

#include <QString>

#include "gui/app_context.h"

namespace tobrel::gui {

// Says in the main window's status line that a job wrote `path`: "Wrote PATH (N bytes)".
void NoteWrittenFile(AppContext& context, const QString& path);

}  // namespace tobrel::gui
