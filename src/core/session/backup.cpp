/*
 * Copies the ROM file to a stamped backup before the first write after each load, and decides
 * whether a write may go ahead when that copy fails. BackupGuard keeps the decision: AllowWrite
 * calls BackUpRom while the load is pending, then remembers that it is settled or refused. NewLoad
 * makes the next write back up again, and EndStep lifts a refusal so that the next step can try
 * once more. The order of backups is read from their file names alone, so the code that writes a
 * name and the code that parses it must agree.
 */
#include "core/session/backup.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <tuple>
#include <utility>
#include <vector>

#include "core/files/replacing_file.h"

namespace tobrel {
namespace {

namespace fs = std::filesystem;

// Keeps the last two digits, padded with a zero: 7 gives "07". The value must not be negative.
std::string TwoDigits(int value) {
  return std::string(1, static_cast<char>('0' + value / 10 % 10)) +
         static_cast<char>('0' + value % 10);
}

// YYYYMMDD-HHMMSS
std::string Stamp(const std::tm& time) {
  // tm_year counts from 1900 and tm_mon from 0, so a year of 124 and a month of 2 give "202403".
  // The fixed widths let stamps be compared as text and still sort by time.
  return std::to_string(time.tm_year + 1900) + TwoDigits(time.tm_mon + 1) +
         TwoDigits(time.tm_mday) + "-" + TwoDigits(time.tm_hour) + TwoDigits(time.tm_min) +
         TwoDigits(time.tm_sec);
}

bool AllDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Where a backup of `name` stands among the others: its stamp and its number within
// the second (1 without a suffix). Nothing for a file that is no such backup.
struct BackupKey {
  std::string stamp;
  long number = 1;
  // The number is compared as a number: as text, "10" would sort before "9" and trimming would
  // delete the wrong backup.
  bool operator<(const BackupKey& other) const {
    return std::tie(stamp, number) < std::tie(other.stamp, other.number);
  }
};

// Sets the number only when the name has a suffix, so the caller must pass a fresh key whose
// number is still 1. The stamp may already be set when this returns false, so the key means
// something only on true. For the name "game.rom", "game.rom.20240305-140709-2.bak" gives the
// stamp "20240305-140709" and the number 2.
bool ParseBackupName(const std::string& fileName, const std::string& name, BackupKey& key) {
  const std::string prefix = name + ".";
  const std::string suffix = ".bak";
  // The length test comes first: it keeps the prefix and suffix from overlapping and leaves the 15
  // characters of a stamp that the fixed offsets below rely on.
  if (fileName.size() < prefix.size() + 15 + suffix.size() || fileName.rfind(prefix, 0) != 0 ||
      fileName.compare(fileName.size() - suffix.size(), suffix.size(), suffix) != 0) {
    return false;
  }
  std::string_view rest(fileName);
  rest = rest.substr(prefix.size(), rest.size() - prefix.size() - suffix.size());
  if (!AllDigits(rest.substr(0, 8)) || rest[8] != '-' || !AllDigits(rest.substr(9, 6))) return false;
  key.stamp = std::string(rest.substr(0, 15));
  rest.remove_prefix(15);
  if (rest.empty()) return true;
  // Ten characters with the dash leave at most nine digits, which fit in a 32-bit long, so
  // std::stol can't throw. A dash with nothing after it fails AllDigits.
  if (rest.front() != '-' || !AllDigits(rest.substr(1)) || rest.size() > 10) return false;
  key.number = std::stol(std::string(rest.substr(1)));
  return true;
}

// Only names that parse as backups of this ROM are counted or removed; other files and other ROMs'
// backups in the folder stay.
void TrimBackups(const fs::path& folder, const std::string& name) {
  std::vector<std::pair<BackupKey, fs::path>> backups;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    BackupKey key;
    if (ParseBackupName(it->path().filename().string(), name, key)) {
      backups.emplace_back(key, it->path());
    }
  }
  if (backups.size() <= static_cast<std::size_t>(kBackupsKept)) return;
  std::sort(backups.begin(), backups.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  // Sorted oldest first, so the surplus is at the front. The sum on the left avoids an unsigned
  // subtraction; a file that can't be removed is skipped without an error.
  for (std::size_t i = 0; i + kBackupsKept < backups.size(); ++i) fs::remove(backups[i].second, ec);
}

// NAME.STAMP.bak, or NAME.STAMP-N.bak numbered after the last backup of this second
// (never in a gap trimming left, or the new backup would count as the oldest).
fs::path FreeBackupPath(const fs::path& folder, const std::string& name, const std::string& stamp) {
  // 0 stands for no backup in this second, so numbering starts at 1, which is written without a
  // suffix; after a last number of 3 the next name ends in "-4".
  long last = 0;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    BackupKey key;
    if (ParseBackupName(it->path().filename().string(), name, key) && key.stamp == stamp) {
      last = std::max(last, key.number);
    }
  }
  for (long n = last + 1; n < last + 1000; ++n) {
    fs::path candidate =
        folder / (name + "." + stamp + (n == 1 ? "" : "-" + std::to_string(n)) + ".bak");
    // When the check itself fails, the name is not taken as free. After 999 names without a free
    // one the result is an empty path, which the caller must test for.
    if (!fs::exists(candidate, ec) && !ec) return candidate;
  }
  return {};
}

std::string Quoted(const fs::path& path) { return "\"" + path.string() + "\""; }

}  // namespace

std::string BackupFolder(const std::string& dataFolder) {
  return (fs::path(dataFolder) / "tobrel" / "backups").string();
}

BackupResult BackUpRom(const std::string& romPath, const std::string& dataFolder,
                       const std::tm& localTime) {
  BackupResult result;
  if (dataFolder.empty()) {
    result.reason = "no folder for backups is known";
    return result;
  }
  // Only a regular file has an end to copy up to (a device may never end).
  std::error_code ec;
  const std::uintmax_t size = fs::is_regular_file(romPath, ec) ? fs::file_size(romPath, ec) : 0;
  // ec is tested before the second call can overwrite it, so a failure to read the size is
  // reported with its own message.
  if (ec || !fs::is_regular_file(romPath, ec)) {
    result.reason = Quoted(romPath) + ": " + (ec ? ec.message() : "not a regular file");
    return result;
  }
  const fs::path folder = BackupFolder(dataFolder);
  fs::create_directories(folder, ec);
  if (ec) {
    result.reason = Quoted(folder) + ": " + ec.message();
    return result;
  }

  // fopen need not set errno in standard C, so it is cleared first and a stale error can't end up
  // in the reason.
  errno = 0;
  std::FILE* source = std::fopen(romPath.c_str(), "rb");
  if (source == nullptr) {
    result.reason = Quoted(romPath) + ": " + std::strerror(errno != 0 ? errno : ENOENT);
    return result;
  }
  const std::string name = fs::path(romPath).filename().string();
  const fs::path target = FreeBackupPath(folder, name, Stamp(localTime));
  ReplacingFile copy;
  // The empty path is tested first, so Open is not called without a name. From here on, each way
  // out has to close the source.
  if (target.empty() || !copy.Open(target.string())) {
    std::fclose(source);
    result.reason = Quoted(folder) + ": " + (target.empty() ? std::strerror(EEXIST) : copy.Reason());
    return result;
  }
  std::vector<char> buffer(std::size_t{1} << 16);
  // Counts down from the size taken earlier, so a file that grows during the copy is still read
  // only up to that size.
  std::uintmax_t left = size;
  while (left > 0) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uintmax_t>(left, buffer.size()));
    const std::size_t got = std::fread(buffer.data(), 1, want, source);
    if (got == 0) break;
    copy.Write(buffer.data(), got);
    left -= got;
  }
  // The error flag belongs to the stream and has to be read before fclose; it tells a failed read
  // from the end of the file, since both make fread return 0.
  const bool readFailed = std::ferror(source) != 0;
  std::fclose(source);
  if (readFailed) {
    copy.Discard();
    result.reason = Quoted(romPath) + ": " + std::strerror(EIO);
    return result;
  }
  if (!copy.Commit()) {
    result.reason = Quoted(target) + ": " + copy.Reason();
    return result;
  }
  // Old backups are trimmed only once the new one is committed, so a failed attempt doesn't cost
  // an older copy.
  TrimBackups(folder, name);
  result.made = true;
  result.path = target.string();
  return result;
}

std::tm LocalTimeNow() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime returns a pointer to shared storage, so the result is copied at once. If it returns
  // null, the zeroed time stays and gives the stamp "19000100-000000".
  if (const std::tm* converted = std::localtime(&now)) local = *converted;
  return local;
}

std::string BackupFailedQuestion(const std::string& reason) {
  return "Tobrel could not back up the ROM before this change (" + reason +
         "). Make the change without a backup?";
}

std::string BackupFailedText(const std::string& reason) {
  return "could not back up the ROM before this change (" + reason +
         "), so nothing was written; --no-backup writes without a backup";
}

// Leaves the state alone: a load that is already settled stays so under the new mode.
void BackupGuard::Configure(BackupMode mode, std::string dataFolder) {
  m_mode = mode;
  m_dataFolder = std::move(dataFolder);
}

void BackupGuard::NewLoad() {
  m_state = State::Pending;
  m_backupPath.clear();
}

// Has to be called before the file is written, since it copies what is on disk at that moment.
// With backups off it returns without settling the load, so turning them on later still backs up
// before the next write.
bool BackupGuard::AllowWrite(const std::string& romPath, Feedback* feedback) {
  if (m_mode == BackupMode::Off || m_state == State::Settled) return true;
  // A refusal holds for the rest of the step, so its further writes fail without another attempt
  // or question.
  if (m_state == State::Refused) return false;
  BackupResult backup = BackUpRom(romPath, m_dataFolder, LocalTimeNow());
  if (backup.made) {
    m_backupPath = backup.path;
    m_state = State::Settled;
    return true;
  }
  bool writeAnyway = false;
  // The question is put only in Ask mode and with a feedback to ask through; in the other cases
  // the write is refused, with a warning if there is a feedback.
  if (m_mode == BackupMode::Ask && feedback != nullptr) {
    writeAnyway = feedback->Ask(BackupFailedQuestion(backup.reason), "Warning");
  } else if (feedback != nullptr) {
    feedback->Warn(BackupFailedText(backup.reason), "Warning");
  }
  // Once the user chose to go on without one, this load is not asked again.
  m_state = writeAnyway ? State::Settled : State::Refused;
  return writeAnyway;
}

// Only a refusal is lifted; a settled load stays settled until NewLoad.
void BackupGuard::EndStep() {
  if (m_state == State::Refused) m_state = State::Pending;
}

}  // namespace tobrel
