#pragma once

#include <string>
#include <string_view>

#include "core/rom/feedback.h"

namespace tobrel {

// The lines every table report starts with; `table` is "enemy" or "item".
std::string ReportHeader(std::string_view table);

inline constexpr const char* kReportIsRomText =
    "The report can't be written over the loaded ROM. Choose another file name.";

// Writes a whole text report to `path`, replacing the file there only once the whole
// report is written. A path that names the loaded ROM `romPath` is refused. A file that
// can't be created or written is reported with its name and the system's reason; false
// then, and any report already there is kept.
bool WriteReportFile(const std::string& path, std::string_view text, Feedback& feedback,
                     const std::string& romPath = {});

}  // namespace tobrel
