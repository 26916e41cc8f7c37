#include "core/session/settings_file.h"

#include <filesystem>
#include <fstream>

namespace tobrel {

bool ReadSettingsFile(const std::string& path, RecentRomList& list) {
  list = RecentRomList();
  // Opened for reading only: a read-only settings file still gives its list rather
  // than an empty one.
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  std::string line;
  for (int i = 1; i <= RecentRomList::kEntries && std::getline(file, line); ++i) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    list.SetEntry(i, line);
  }
  return true;
}

bool WriteSettingsFile(const std::string& path, const RecentRomList& list) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) return false;
  for (int i = 1; i <= RecentRomList::kEntries; ++i) file << list.Entry(i) << '\n';
  file.flush();
  return static_cast<bool>(file);
}

RecentRomList LoadSettings(const std::string& workingFolderFile, const std::string& userConfigFile) {
  RecentRomList list;
  if (!ReadSettingsFile(workingFolderFile, list) && !userConfigFile.empty()) {
    ReadSettingsFile(userConfigFile, list);
  }
  return list;
}

std::string SaveSettings(const RecentRomList& list, const std::string& programFolderFile,
                         const std::string& userConfigFile) {
  // An installed program's folder is often not writable; the user's folder keeps the
  // list then instead of losing it at every exit.
  if (WriteSettingsFile(programFolderFile, list)) return programFolderFile;
  if (userConfigFile.empty()) return {};
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(userConfigFile).parent_path(), ignored);
  return WriteSettingsFile(userConfigFile, list) ? userConfigFile : std::string();
}

}  // namespace tobrel
