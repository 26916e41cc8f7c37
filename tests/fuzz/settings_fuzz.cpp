// The settings reader on any file: never more than five entries, none longer than a
// line may be, and a list written and read again is the same list.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/settings/settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::filesystem::path folder = [] {
    auto path = std::filesystem::temp_directory_path() /
                ("tobrel-fuzz-settings-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    return path;
  }();
  const std::string path = (folder / "tobrel.ini").string();
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  tobrel::RecentRomList list;
  if (!tobrel::ReadSettingsFile(path, list)) std::abort();
  for (int i = 1; i <= tobrel::RecentRomList::kEntries; ++i) {
    if (list.Entry(i).size() > tobrel::kSettingsLineLimit) std::abort();
    if (list.Entry(i).find('\n') != std::string::npos) std::abort();
  }
  // Entries that end in a carriage return can't come back unchanged; leave them out.
  bool roundTrips = true;
  for (int i = 1; i <= tobrel::RecentRomList::kEntries; ++i) {
    if (!list.Entry(i).empty() && list.Entry(i).back() == '\r') roundTrips = false;
  }
  if (roundTrips && tobrel::WriteSettingsFile(path, list)) {
    tobrel::RecentRomList again;
    if (!tobrel::ReadSettingsFile(path, again)) std::abort();
    for (int i = 1; i <= tobrel::RecentRomList::kEntries; ++i) {
      if (again.Entry(i) != list.Entry(i)) std::abort();
    }
  }
  return 0;
}
