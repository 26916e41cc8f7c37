#pragma once

#include <cstddef>
#include <string>

#include "core/session/recent_rom_list.h"

namespace tobrel {

inline constexpr const char* kSettingsFileName = "tobrel.ini";
// Only this much of a settings file is read, and longer lines are skipped: five paths
// never need more.
inline constexpr std::size_t kSettingsReadLimit = 64 * 1024;
inline constexpr std::size_t kSettingsLineLimit = 4096;

// Reads the five recent paths from a settings file: one path per line (LF or CRLF),
// missing lines give empty entries, lines after the fifth are ignored, as are lines
// longer than kSettingsLineLimit. Returns false (and leaves `list` empty) when the file
// can't be opened or is no regular file.
bool ReadSettingsFile(const std::string& path, RecentRomList& list);
// Writes the five entries, each followed by a line end, replacing the file whole. False
// when it can't be written.
bool WriteSettingsFile(const std::string& path, const RecentRomList& list);

// Start-up: "tobrel.ini" in the working folder, or else in the program's folder (where
// it is written at exit), or else in the user's configuration folder. All are full
// paths of the file, chosen by the caller; an empty one is skipped.
RecentRomList LoadSettings(const std::string& workingFolderFile,
                           const std::string& programFolderFile,
                           const std::string& userConfigFile);
// Exit: into the program's folder, or, when that can't be written, the user's
// configuration folder. Returns the path written, or empty when neither worked.
std::string SaveSettings(const RecentRomList& list, const std::string& programFolderFile,
                         const std::string& userConfigFile);

}  // namespace tobrel
