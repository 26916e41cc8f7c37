#pragma once

#include <array>
#include <string>

namespace tobrel {

// The last five ROM paths loaded; entry 1 is the most recent.
class RecentRomList {
 public:
  static constexpr int kEntries = 5;

  // Entry i, 1 to 5 (empty text when unused).
  const std::string& Entry(int i) const;
  void SetEntry(int i, std::string path);
  // After a successful load: an equal entry (exact, case-sensitive) moves to the
  // front; otherwise the path is inserted at the front and entry 5 is dropped. A path
  // the settings file can't hold (see CanHold) leaves the list as it is.
  void Enter(const std::string& path);
  // False for a path with a line feed or carriage return: a line of the settings
  // file can't keep it.
  static bool CanHold(const std::string& path);
  // The File menu text of entry i: "&i - path".
  std::string MenuText(int i) const;

 private:
  std::array<std::string, kEntries> m_entries;
};

}  // namespace tobrel
