/*
 * Turns a file name into a path by probing the disk in two places, starting from the folder the
 * caller passes. Both lookups share one helper, so they keep the same search order.
 */
#include "gui/data_files.h"

#include <QDir>
#include <QFileInfo>

// The build sets this from the install folders; the fallback is the usual layout.
#ifndef TOBREL_DATA_FROM_PROGRAM
#define TOBREL_DATA_FROM_PROGRAM "../share/tobrel"
#endif
#ifndef TOBREL_MODULE_FROM_PROGRAM
#define TOBREL_MODULE_FROM_PROGRAM "../lib/tobrel/modules"
#endif
#ifndef TOBREL_SOUND_MODULE_NAME
#define TOBREL_SOUND_MODULE_NAME "tobrel-sound.so"
#endif

namespace tobrel::gui {

namespace {

QString FindBesideOrIn(const QString& programFolder, const QString& installedFolder,
                       const QString& name) {
  const QDir folder(programFolder);
  const QString beside = folder.filePath(name);
  // isFile, so a folder of the same name doesn't count as found.
  if (QFileInfo(beside).isFile()) return beside;
  // cleanPath folds the ".." textually: /opt/bin with ../share/tobrel and a.wav gives
  // /opt/share/tobrel/a.wav.
  const QString installed = QDir::cleanPath(folder.filePath(installedFolder + '/' + name));
  if (QFileInfo(installed).isFile()) return installed;
  return beside;
}

}  // namespace

QString FindDataFile(const QString& programFolder, const QString& name) {
  return FindBesideOrIn(programFolder, QStringLiteral(TOBREL_DATA_FROM_PROGRAM), name);
}

QString FindSoundModule(const QString& programFolder) {
  return FindBesideOrIn(programFolder, QStringLiteral(TOBREL_MODULE_FROM_PROGRAM),
                        QStringLiteral(TOBREL_SOUND_MODULE_NAME));
}

}  // namespace tobrel::gui
