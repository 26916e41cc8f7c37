#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/settings/recent_rom_list.h"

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

// Start-up: the list of the user's own settings file. Only while that file doesn't exist
// yet is the list taken from the first of `earlierFiles` that can be read (a
// "tobrel.ini" an older Tobrel kept in the working folder or beside the program), so
// it carries over once and is never read again after the first exit.
RecentRomList LoadSettings(const std::string& userConfigFile,
                           const std::vector<std::string>& earlierFiles);
// Exit: writes the user's settings file, making its folder first. It is the only file
// the settings are ever written to. False when it can't be written.
bool SaveSettings(const RecentRomList& list, const std::string& userConfigFile);

}  // namespace tobrel
