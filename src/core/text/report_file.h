#pragma once

#include <string>
#include <string_view>

#include "core/rom/feedback.h"

namespace tobrel {

// The lines every table report starts with; `table` is "enemy" or "item".
std::string ReportHeader(std::string_view table);

// Writes a whole text report to `path` (created, or emptied first). A file that can't
// be created or written is reported with its name and the system's reason; false then.
bool WriteReportFile(const std::string& path, std::string_view text, Feedback& feedback);

}  // namespace tobrel
