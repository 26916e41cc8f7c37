#include "core/door/backup.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <tuple>
#include <utility>

#include "core/base/hex_text.h"
#include "core/files/output_file.h"
#include "core/files/platform.h"
#include "core/files/replacing_file.h"
#include "core/files/shown_path.h"
#include "core/patch/bps_format.h"

namespace tobrel {
namespace {

namespace fs = std::filesystem;

std::string TwoDigits(int value) {
  return std::string(1, static_cast<char>('0' + value / 10 % 10)) + static_cast<char>('0' + value % 10);
}

// YYYYMMDD-HHMMSS
std::string Stamp(const std::tm& time) {
  return std::to_string(time.tm_year + 1900) + TwoDigits(time.tm_mon + 1) + TwoDigits(time.tm_mday) + "-" +
         TwoDigits(time.tm_hour) + TwoDigits(time.tm_min) + TwoDigits(time.tm_sec);
}

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A backup's name, YYYYMMDD-HHMMSS[-N].bak, as its stamp and number (1 without one).
struct BackupName {
  std::string stamp;
  long number = 1;
};

bool ParseBackupName(std::string_view fileName, BackupName& name) {
  constexpr std::string_view kSuffix = ".bak";
  if (fileName.size() < 15 + kSuffix.size() || !fileName.ends_with(kSuffix)) return false;
  fileName.remove_suffix(kSuffix.size());
  if (!AllDigits(fileName.substr(0, 8)) || fileName[8] != '-' || !AllDigits(fileName.substr(9, 6))) return false;
  name.stamp = std::string(fileName.substr(0, 15));
  fileName.remove_prefix(15);
  if (fileName.empty()) return true;
  if (fileName.front() != '-' || !AllDigits(fileName.substr(1)) || fileName.size() > 10) return false;
  name.number = std::stol(std::string(fileName.substr(1)));
  return true;
}

struct Backup {
  fs::path path;
  BackupName name;
};

bool NameBefore(const BackupName& a, const BackupName& b) {
  return std::tie(a.stamp, a.number) < std::tie(b.stamp, b.number);
}

// The first backup's name, kept in the folder: the ROM before Tobrel first changed it
// is never pruned, whatever times a sync or restore tool gives the files. Empty when
// none is recorded.
std::string RecordedFirstBackup(const fs::path& folder) {
  std::vector<std::uint8_t> bytes;
  std::string ignored;
  if (!ReadWholeFile((folder / kFirstBackupFile).string(), 4096, bytes, ignored)) return {};
  std::string name(bytes.begin(), bytes.end());
  while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
  return name;
}

// The folder's backups in the order Tobrel made them: the first one first, then the
// others by their names' stamps and numbers (a new backup is never named before an
// older one), never by file times, which other tools change.
std::vector<Backup> BackupsInOrder(const fs::path& folder) {
  std::vector<Backup> backups;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    Backup backup;
    std::error_code status;
    if (!ParseBackupName(it->path().filename().string(), backup.name) || !it->is_regular_file(status)) continue;
    backup.path = it->path();
    backups.push_back(std::move(backup));
  }
  std::sort(backups.begin(), backups.end(),
            [](const Backup& a, const Backup& b) { return NameBefore(a.name, b.name); });
  const std::string first = RecordedFirstBackup(folder);
  auto recorded = std::find_if(backups.begin(), backups.end(), [&](const Backup& backup) {
    return backup.path.filename() == first;
  });
  if (recorded != backups.end()) std::rotate(backups.begin(), recorded, recorded + 1);
  return backups;
}

// Deletes all but the first, the newest kBackupsKept and `kept`.
void TrimBackups(const fs::path& folder, const fs::path& kept) {
  std::vector<Backup> backups = BackupsInOrder(folder);
  if (backups.size() <= static_cast<std::size_t>(kBackupsKept) + 1) return;
  std::error_code ec;
  for (std::size_t i = 1; i + kBackupsKept < backups.size(); ++i) {
    if (backups[i].path != kept) fs::remove(backups[i].path, ec);
  }
}

// At most `bytes` bytes of `text`, not ending inside a UTF-8 character.
std::string CutToBytes(const std::string& text, std::size_t bytes) {
  if (text.size() <= bytes) return text;
  std::size_t end = bytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}


std::string Quoted(const fs::path& path) { return "\"" + ShownPath(path.string()) + "\""; }

// A small file of the folder (rom-path.txt, the first backup's name), written only when
// missing or different, through the output guard: never over the ROM, whatever a link
// planted in its place names.
bool WriteFolderNote(const fs::path& file, const std::string& text, const std::string& romPath,
                     std::string& reason) {
  std::vector<std::uint8_t> present;
  std::string ignored;
  if (ReadWholeFile(file.string(), 1 << 16, present, ignored) &&
      std::string(present.begin(), present.end()) == text) {
    return true;
  }
  OutputFile out;
  if (out.Open(file.string(), OutputGuard{romPath, {}})) {
    out.Write(text.data(), text.size());
    if (out.Commit()) return true;
  }
  reason = Quoted(file) + ": " + out.Reason();
  return false;
}

// Copies the ROM into a new file named `target`; false with AlreadyExists() when the
// name was taken meanwhile.
bool CopyInto(const std::string& romPath, std::uint64_t size, const fs::path& target,
              OutputFile& copy, std::string& reason) {
  bool notRegular = false;
  std::error_code openError;
  std::FILE* source = platform::OpenRegularFile(romPath, platform::OpenMode::Read, notRegular, openError);
  if (source == nullptr) {
    reason = Quoted(romPath) + ": " + (notRegular ? std::string("not a regular file") : openError.message());
    return false;
  }
  if (!copy.OpenNew(target.string(), OutputGuard{romPath, {}}, romPath)) {
    std::fclose(source);
    reason = Quoted(target.parent_path()) + ": " + copy.Reason();
    return false;
  }
  std::vector<char> buffer(std::size_t{1} << 16);
  std::uint64_t left = size;
  while (left > 0) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(left, buffer.size()));
    const std::size_t got = std::fread(buffer.data(), 1, want, source);
    if (got == 0) break;
    copy.Write(buffer.data(), got);
    left -= got;
  }
  const bool readFailed = std::ferror(source) != 0;
  std::fclose(source);
  if (readFailed) {
    copy.Discard();
    reason = Quoted(romPath) + ": " + std::strerror(EIO);
    return false;
  }
  if (!copy.Commit()) {
    reason = Quoted(target) + ": " + copy.Reason();
    return false;
  }
  return true;
}

// Whose folder `folder` is: this ROM's (its rom-path.txt names `resolved`), nobody's (no
// folder, or none named yet), or another ROM's whose path has the same CRC32.
enum class FolderOwner { This, Nobody, Other };

FolderOwner OwnerOf(const fs::path& folder, const std::string& resolved) {
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(folder / kBackupRomPathFile, ec))) return FolderOwner::Nobody;
  std::vector<std::uint8_t> text;
  std::string ignored;
  if (ReadWholeFile((folder / kBackupRomPathFile).string(), 1 << 16, text, ignored) &&
      std::string(text.begin(), text.end()) == resolved + "\n") {
    return FolderOwner::This;
  }
  return FolderOwner::Other;
}

}  // namespace

std::string UserDataFolder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg != nullptr && fs::path(xdg).is_absolute()) return xdg;
  const char* home = std::getenv("HOME");
  std::string homeFolder = home != nullptr ? home : "";
  if (homeFolder.empty()) homeFolder = platform::HomeFolderOfUser();
  if (!homeFolder.empty()) return (fs::path(homeFolder) / ".local" / "share").string();
  const char* localAppData = std::getenv("LOCALAPPDATA");
  if (localAppData != nullptr && fs::path(localAppData).is_absolute()) return localAppData;
  return {};
}

std::string BackupsFolder(const std::string& dataFolder) {
  return (fs::path(dataFolder) / "tobrel" / "backups").string();
}

std::string ResolvedRomPath(const std::string& romPath) {
  std::error_code ec;
  fs::path absolute = fs::absolute(romPath, ec);
  if (ec) return romPath;
  fs::path resolved = fs::weakly_canonical(absolute, ec);
  return (ec ? absolute.lexically_normal() : resolved).string();
}

std::string RomBackupFolder(const std::string& dataFolder, const std::string& romPath) {
  const std::string resolved = ResolvedRomPath(romPath);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(resolved.data());
  const std::string name = CutToBytes(fs::path(resolved).filename().string(), kBackupNameBytes);
  const std::string base = (fs::path(BackupsFolder(dataFolder)) /
                            (name + "-" + HexText(Crc32(0, bytes, resolved.size()), 8, HexCase::Lower)))
                               .string();
  // Two paths of one name and one CRC32 each get a folder: the first that names this
  // ROM, else the first nobody has named yet.
  std::string free;
  for (int number = 1; number <= kMaxFoldersOfOneName; ++number) {
    const std::string folder = number == 1 ? base : base + "-" + std::to_string(number);
    const FolderOwner owner = OwnerOf(folder, resolved);
    if (owner == FolderOwner::This) return folder;
    if (owner == FolderOwner::Nobody && free.empty()) free = folder;
    std::error_code ec;
    if (owner == FolderOwner::Nobody && !fs::exists(fs::symlink_status(folder, ec))) break;
  }
  return free.empty() ? base : free;
}

std::vector<std::string> ListRomBackups(const std::string& dataFolder, const std::string& romPath) {
  std::vector<std::string> paths;
  for (const Backup& backup : BackupsInOrder(RomBackupFolder(dataFolder, romPath))) {
    paths.push_back(backup.path.string());
  }
  return paths;
}

std::tm BackupClock::LocalTime(std::chrono::system_clock::time_point time) const {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
  std::tm local{};
  if (const std::tm* converted = std::localtime(&seconds)) local = *converted;
  return local;
}

BackupResult BackUpRom(const std::string& romPath, const std::string& dataFolder, const BackupClock& clock) {
  BackupResult result;
  if (dataFolder.empty()) {
    result.reason = "no folder for backups is known";
    return result;
  }
  // Only a regular file has an end to copy up to (a device may never end).
  platform::FileIdentity rom;
  if (!platform::IdentifyPath(romPath, rom)) {
    result.reason = Quoted(romPath) + ": " + std::strerror(ENOENT);
    return result;
  }
  const fs::path folder = RomBackupFolder(dataFolder, romPath);
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    result.reason = Quoted(folder) + ": " + ec.message();
    return result;
  }
  if (!WriteFolderNote(folder / kBackupRomPathFile, ResolvedRomPath(romPath) + "\n", romPath,
                       result.reason)) {
    return result;
  }

  // Named after the time, but never before the newest backup there, even when the clock
  // went back since: the names are the order.
  const std::vector<Backup> before = BackupsInOrder(folder);
  BackupName name{Stamp(clock.LocalTime(clock.Now())), 1};
  for (const Backup& backup : before) {
    if (!NameBefore(backup.name, name)) name = {backup.name.stamp, backup.name.number + 1};
  }
  fs::path made;
  for (int tries = 0; tries < 1000 && made.empty(); ++tries, ++name.number) {
    fs::path candidate =
        folder /
        (name.stamp + (name.number == 1 ? "" : "-" + std::to_string(name.number)) + ".bak");
    if (fs::exists(fs::symlink_status(candidate, ec))) continue;
    OutputFile copy;
    if (CopyInto(romPath, rom.size, candidate, copy, result.reason)) {
      made = candidate;
    } else if (!copy.AlreadyExists()) {
      return result;
    }
  }
  if (made.empty()) {
    result.reason = Quoted(folder) + ": " + std::strerror(EEXIST);
    return result;
  }
  if (RecordedFirstBackup(folder).empty() || before.empty()) {
    const std::string first = (before.empty() ? made : before.front().path).filename().string();
    std::string ignored;
    WriteFolderNote(folder / kFirstBackupFile, first + "\n", romPath, ignored);
  }
  TrimBackups(folder, made);
  result.made = true;
  result.path = made.string();
  result.reason.clear();
  return result;
}

std::string BackupFailedQuestion(const std::string& reason) {
  return "Tobrel could not back up the ROM before this change (" + reason +
         "). Make the change without a backup?";
}

std::string BackupFailedText(const std::string& reason) {
  return "could not back up the ROM before this change (" + reason +
         "), so nothing was written; --no-backup writes without a backup";
}

void BackupGuard::Configure(BackupMode mode, std::string dataFolder) {
  m_mode = mode;
  m_dataFolder = std::move(dataFolder);
}

void BackupGuard::NewLoad() {
  m_settled = false;
  m_backupPath.clear();
}

bool BackupGuard::Ensure(const std::string& romPath, Feedback& feedback) {
  if (m_mode == BackupMode::Off || m_settled) return true;
  BackupResult backup = m_clock != nullptr ? BackUpRom(romPath, m_dataFolder, *m_clock)
                                           : BackUpRom(romPath, m_dataFolder);
  if (backup.made) {
    m_backupPath = backup.path;
    m_settled = true;
    return true;
  }
  if (m_mode == BackupMode::Ask) {
    // Once the user chose to go on without one, this load is not asked again.
    m_settled = feedback.Ask(BackupFailedQuestion(backup.reason), "Warning");
    return m_settled;
  }
  feedback.Warn(BackupFailedText(backup.reason), "Warning");
  return false;
}

}  // namespace tobrel
