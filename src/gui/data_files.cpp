#include "gui/data_files.h"

#include <QDir>
#include <QFileInfo>

// The build sets this from the install folders; the fallback is the usual layout.
#ifndef TOBREL_DATA_FROM_PROGRAM
#define TOBREL_DATA_FROM_PROGRAM "../share/tobrel"
#endif

namespace tobrel::gui {

QString FindDataFile(const QString& programFolder, const QString& name) {
  const QDir folder(programFolder);
  const QString beside = folder.filePath(name);
  if (QFileInfo(beside).isFile()) return beside;
  const QString installed =
      QDir::cleanPath(folder.filePath(QStringLiteral(TOBREL_DATA_FROM_PROGRAM "/") + name));
  if (QFileInfo(installed).isFile()) return installed;
  return beside;
}

}  // namespace tobrel::gui
