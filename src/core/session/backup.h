#pragma once

#include <ctime>
#include <string>

#include "core/rom/feedback.h"

namespace tobrel {

// Backups kept per file name; older ones are deleted.
inline constexpr int kBackupsKept = 20;

// The folder the program and tobrel-cli both keep backups in: DATA/tobrel/backups,
// DATA being the user's data folder.
std::string BackupFolder(const std::string& dataFolder);

struct BackupResult {
  bool made = false;
  std::string path;    // the backup written
  std::string reason;  // why none could be made
};

// Copies the file at `romPath`, whole and as it is on disk, to NAME.YYYYMMDD-HHMMSS.bak
// in the backup folder (NAME is the file's name, the stamp `localTime`; -2, -3, ...
// before ".bak" when that name is taken), then deletes all but the newest
// kBackupsKept backups of NAME. The backup is written whole or not at all.
BackupResult BackUpRom(const std::string& romPath, const std::string& dataFolder,
                       const std::tm& localTime);

// The local time now, for BackUpRom.
std::tm LocalTimeNow();

// The question the program asks when a backup failed, and what tobrel-cli says.
std::string BackupFailedQuestion(const std::string& reason);
std::string BackupFailedText(const std::string& reason);

enum class BackupMode {
  Off,     // no backups (tobrel-cli --no-backup, tests)
  Ask,     // a failed backup asks whether to write anyway (the program)
  Refuse,  // a failed backup stops the write (tobrel-cli)
};

// The backup made once per load, before the first write to the ROM.
class BackupGuard {
 public:
  void Configure(BackupMode mode, std::string dataFolder);
  BackupMode Mode() const { return m_mode; }
  const std::string& DataFolder() const { return m_dataFolder; }

  // A ROM was loaded: its first write makes a backup again.
  void NewLoad();
  // Before each write to the file at `romPath`: makes the backup the first time. When
  // it fails, Ask mode asks through `feedback` (No without one) and Refuse mode warns.
  // False when the write must not happen; the rest of the step is then refused
  // without asking again, and the next step tries the backup anew.
  bool AllowWrite(const std::string& romPath, Feedback* feedback);
  void EndStep();

  // The backup made for this load; empty when none was.
  const std::string& BackupPath() const { return m_backupPath; }

 private:
  enum class State { Pending, Settled, Refused };

  BackupMode m_mode = BackupMode::Off;
  std::string m_dataFolder;
  State m_state = State::Pending;
  std::string m_backupPath;
};

}  // namespace tobrel
