#include "core/settings/settings_file.h"

#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "core/files/output_file.h"
#include "core/files/platform.h"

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
  // Through the output guard: a link planted as the settings file never leads the list
  // over a ROM a Tobrel has open.
  OutputFile file;
  if (!file.Open(path, OutputGuard{})) return false;
  file.Write(text.data(), text.size());
  return file.Commit();
}

RecentRomList LoadSettings(const std::string& userConfigFile,
                           const std::vector<std::string>& earlierFiles) {
  RecentRomList list;
  // A user's file that exists but can't be read (a folder, a FIFO, no permission) still
  // keeps the earlier files out: they may hold another user's list.
  std::error_code error;
  auto status = std::filesystem::symlink_status(userConfigFile, error);
  if (!userConfigFile.empty() && status.type() != std::filesystem::file_type::not_found) {
    ReadSettingsFile(userConfigFile, list);
    return list;
  }
  for (const std::string& file : earlierFiles) {
    if (!file.empty() && ReadSettingsFile(file, list)) break;
  }
  return list;
}

bool SaveSettings(const RecentRomList& list, const std::string& userConfigFile) {
  if (userConfigFile.empty()) return false;
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(userConfigFile).parent_path(), ignored);
  return WriteSettingsFile(userConfigFile, list);
}

}  // namespace tobrel
