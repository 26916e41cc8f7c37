#include "core/session/settings_file.h"

#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "core/files/platform.h"
#include "core/files/replacing_file.h"

namespace tobrel {

bool ReadSettingsFile(const std::string& path, RecentRomList& list) {
  list = RecentRomList();
  // Opened for reading only: a read-only settings file still gives its list rather
  // than an empty one. Only the start of the file is read, so a huge file or a device
  // can't take the program's memory or time.
  bool notRegular = false;
  std::error_code error;
  std::FILE* file = platform::OpenRegularFile(path, platform::OpenMode::Read, notRegular, error);
  if (file == nullptr) return false;
  std::string text(kSettingsReadLimit, '\0');
  text.resize(std::fread(text.data(), 1, text.size(), file));
  std::fclose(file);

  int entry = 1;
  std::size_t at = 0;
  while (entry <= RecentRomList::kEntries && at < text.size()) {
    std::size_t end = text.find('\n', at);
    bool ended = end != std::string::npos;
    std::string_view line(text.data() + at, (ended ? end : text.size()) - at);
    at = ended ? end + 1 : text.size();
    // A line cut off by the read limit is as unusable as an overlong one.
    if (line.size() > kSettingsLineLimit || (!ended && text.size() == kSettingsReadLimit)) continue;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    list.SetEntry(entry++, std::string(line));
  }
  return true;
}

bool WriteSettingsFile(const std::string& path, const RecentRomList& list) {
  std::string text;
  for (int i = 1; i <= RecentRomList::kEntries; ++i) text += list.Entry(i) + '\n';
  ReplacingFile file;
  if (!file.Open(path)) return false;
  file.Write(text.data(), text.size());
  return file.Commit();
}

RecentRomList LoadSettings(const std::string& workingFolderFile,
                           const std::string& programFolderFile,
                           const std::string& userConfigFile) {
  RecentRomList list;
  for (const std::string* file : {&workingFolderFile, &programFolderFile, &userConfigFile}) {
    if (!file->empty() && ReadSettingsFile(*file, list)) break;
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
