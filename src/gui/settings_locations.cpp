#include "gui/settings_locations.h"

#include <QDir>
#include <QStandardPaths>

#include <string>
#include <vector>

#include "core/settings/settings_file.h"
#include "gui/main_window.h"

namespace tobrel::gui {

QString UserSettingsFile() {
#ifdef Q_OS_WIN
  // The roaming %APPDATA%, so the list follows the user from machine to machine.
  const QString base = qEnvironmentVariable("APPDATA");
#else
  // $XDG_CONFIG_HOME when it is set to an absolute path, else ~/.config.
  const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
#endif
  if (base.isEmpty()) return {};
  // Named here rather than taken from the application's name, which a test program
  // sets to its own.
  return QDir(base).filePath(QStringLiteral("Tobrel/") + QString::fromLatin1(kSettingsFileName));
}

SettingsLocations ProgramSettingsLocations(const QString& workingFolder,
                                           const QString& programFolder) {
  const QString name = QString::fromLatin1(kSettingsFileName);
  return {UserSettingsFile(),
          {QDir(workingFolder).filePath(name), QDir(programFolder).filePath(name)}};
}

RecentRomList LoadRecentRoms(const SettingsLocations& settings) {
  std::vector<std::string> earlier;
  for (const QString& file : settings.earlierFiles) earlier.push_back(CorePath(file));
  return LoadSettings(CorePath(settings.userConfigFile), earlier);
}

}  // namespace tobrel::gui
