#pragma once

#include <string>
#include <string_view>

#include "core/base/feedback.h"
#include "core/files/output_file.h"

namespace tobrel {

// The lines every table report starts with; `table` is "enemy" or "item".
std::string ReportHeader(std::string_view table);

// Writes a whole text (a report, a CSV file) to `target` through the output guard,
// replacing a file there only once all of it is written. A target the guard refuses is
// told as the guard says; a file that can't be created or written is reported with its
// name and the system's reason. False then, and any file already there is kept.
bool WriteReportFile(const OutputTarget& target, std::string_view text, const OutputGuard& guard,
                     Feedback& feedback);

}  // namespace tobrel
