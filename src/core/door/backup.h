#pragma once

#include <chrono>
#include <ctime>
#include <string>
#include <vector>

#include "core/base/feedback.h"

namespace tobrel {

// Besides the oldest backup of a ROM (the file before Tobrel first changed it), this
// many of the newest are kept.
inline constexpr int kBackupsKept = 20;
// A ROM's file name is cut to this many bytes in the name of its backup folder.
inline constexpr std::size_t kBackupNameBytes = 200;
inline constexpr const char* kBackupRomPathFile = "rom-path.txt";
// Names the first backup in its folder, which is never pruned.
inline constexpr const char* kFirstBackupFile = "first-backup.txt";
// Folders NAME-XXXXXXXX, NAME-XXXXXXXX-2, ... for ROMs of one name whose paths share a
// CRC32; at most this many.
inline constexpr int kMaxFoldersOfOneName = 100;

// The user's data folder: $XDG_DATA_HOME when it is an absolute path, else
// $HOME/.local/share (the home folder from the user database when $HOME is not set),
// else, on Windows, %LOCALAPPDATA%; empty when none is known.
std::string UserDataFolder();

// DATA/tobrel/backups, DATA being `dataFolder`.
std::string BackupsFolder(const std::string& dataFolder);
// The path Tobrel knows a ROM by: absolute, with every link resolved.
std::string ResolvedRomPath(const std::string& romPath);
// The folder of one ROM's backups: BackupsFolder/NAME-XXXXXXXX, NAME being the ROM's file
// name (at most kBackupNameBytes bytes) and XXXXXXXX the CRC32 of its resolved path in
// lowercase hexadecimal, so two ROMs of one name never share backups. A folder whose
// rom-path.txt names another path is that ROM's: the ROM's own is then the first of
// NAME-XXXXXXXX-2, -3, ... that names it, else the first that names no ROM yet.
std::string RomBackupFolder(const std::string& dataFolder, const std::string& romPath);
// The backups of the ROM, oldest first (the order Tobrel made them in): the first one
// recorded in the folder, then the others by their names.
std::vector<std::string> ListRomBackups(const std::string& dataFolder, const std::string& romPath);

// Where a backup takes the time: now, and its local time for the backup's name. Tests
// give a clock of their own.
class BackupClock {
 public:
  virtual ~BackupClock() = default;
  virtual std::chrono::system_clock::time_point Now() const { return std::chrono::system_clock::now(); }
  virtual std::tm LocalTime(std::chrono::system_clock::time_point time) const;
};

struct BackupResult {
  bool made = false;
  std::string path;    // the backup written
  std::string reason;  // why none could be made
};

// Copies the file at `romPath`, whole and as it is on disk, into the ROM's backup folder
// as YYYYMMDD-HHMMSS.bak (the local time; -2, -3, ... before ".bak" when that name is
// taken, and the newest backup's stamp with the next number when the clock is behind
// it), with the ROM's permissions; writes rom-path.txt beside it, and the first
// backup's name; then deletes all backups but the first, the newest kBackupsKept and
// the one just made. The backup is written whole or not at all, and never over another.
BackupResult BackUpRom(const std::string& romPath, const std::string& dataFolder,
                       const BackupClock& clock = BackupClock());

// The question the program asks when a backup failed, and what tobrel-cli says.
std::string BackupFailedQuestion(const std::string& reason);
std::string BackupFailedText(const std::string& reason);

enum class BackupMode {
  Off,     // no backups (tobrel-cli --no-backup, tests)
  Ask,     // a failed backup asks whether to write anyway (the program)
  Refuse,  // a failed backup stops the write (tobrel-cli)
};

// The backup made once per load (per run of a command), before the first write.
class BackupGuard {
 public:
  void Configure(BackupMode mode, std::string dataFolder);
  BackupMode Mode() const { return m_mode; }
  const std::string& DataFolder() const { return m_dataFolder; }
  void SetClock(const BackupClock* clock) { m_clock = clock; }

  // A ROM was loaded: its first change makes a backup again.
  void NewLoad();
  // Before a change to the file at `romPath`: makes the backup the first time. When it
  // fails, Ask mode asks through `feedback`, Refuse mode warns. False when nothing may
  // be written; the next change tries the backup anew.
  bool Ensure(const std::string& romPath, Feedback& feedback);

  // The backup made for this load; empty when none was.
  const std::string& BackupPath() const { return m_backupPath; }

 private:
  BackupMode m_mode = BackupMode::Off;
  std::string m_dataFolder;
  const BackupClock* m_clock = nullptr;
  bool m_settled = false;
  std::string m_backupPath;
};

}  // namespace tobrel
