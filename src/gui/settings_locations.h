#pragma once

#include <QString>
#include <QStringList>

#include "core/settings/recent_rom_list.h"

namespace tobrel::gui {

// Where the recent list is kept. It is written only to the user's own file; the earlier
// files (a "tobrel.ini" an older Tobrel left in the working folder or beside the
// program) are read only while the user's file doesn't exist yet.
struct SettingsLocations {
  QString userConfigFile;
  QStringList earlierFiles;
};

// The user's settings file: Tobrel/tobrel.ini in $XDG_CONFIG_HOME (else ~/.config), or
// in %APPDATA% on Windows.
QString UserSettingsFile();

// The program's settings, given its working folder and the folder that holds it.
SettingsLocations ProgramSettingsLocations(const QString& workingFolder,
                                           const QString& programFolder);

// The recent list at start-up (see SettingsLocations).
RecentRomList LoadRecentRoms(const SettingsLocations& settings);

}  // namespace tobrel::gui
