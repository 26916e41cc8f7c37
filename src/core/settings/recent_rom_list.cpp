#include "core/settings/recent_rom_list.h"

#include <algorithm>

namespace tobrel {

const std::string& RecentRomList::Entry(int i) const {
  return m_entries.at(static_cast<std::size_t>(i - 1));
}

void RecentRomList::SetEntry(int i, std::string path) {
  m_entries.at(static_cast<std::size_t>(i - 1)) = std::move(path);
}

bool RecentRomList::CanHold(const std::string& path) {
  return path.find_first_of("\r\n") == std::string::npos;
}

void RecentRomList::Enter(const std::string& path) {
  // The settings file keeps one path per line; a path that would split its line
  // would come back as two wrong entries.
  if (!CanHold(path)) return;
  auto found = std::find(m_entries.begin(), m_entries.end(), path);
  if (found == m_entries.end()) {
    found = m_entries.end() - 1;
    *found = path;
  }
  std::rotate(m_entries.begin(), found, found + 1);
}

std::string RecentRomList::MenuText(int i) const {
  return "&" + std::to_string(i) + " - " + Entry(i);
}

}  // namespace tobrel
