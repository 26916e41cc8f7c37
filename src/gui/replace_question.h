#pragma once

#include <QString>

#include "core/files/output_file.h"
#include "gui/app_context.h"

class QWidget;

namespace tobrel::gui {

// Before a job writes `path`, typed into a dialog's field: whether it may go on. A path
// the output guard refuses goes on, so that the job tells why and writes nothing; a path
// that names an existing file asks "NAME already exists. Replace it?" (Yes / No, No the
// default), unless it is `chosen`, the path a file dialog chose for the field and asked
// about already. False when the user answered No.
bool MayReplaceTypedOutput(AppContext& context, QWidget* parent, const QString& path,
                           const OutputGuard& guard, const QString& chosen);

}  // namespace tobrel::gui
