/*
 * Derives suggested folders and file names for saved files from the path that the loaded ROM's
 * stream reports.
 */
#include "gui/output_names.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/session/workspace.h"

namespace tobrel::gui {
namespace {

// Callers check `rom.loaded` first.
QFileInfo LoadedRom(const Workspace& workspace) {
  return QFileInfo(QFile::decodeName(QByteArray::fromStdString(workspace.rom.stream.Path())));
}

}  // namespace

QString LoadedRomFolder(const Workspace& workspace) {
  if (!workspace.rom.loaded) return {};
  return LoadedRom(workspace).absolutePath();
}

QString InLoadedRomFolder(const Workspace& workspace, const QString& fileName) {
  if (!workspace.rom.loaded) return {};
  return QDir(LoadedRom(workspace).absolutePath()).filePath(fileName);
}

QString SpritePictureFileName(int number) {
  // Pads with zeros to at least three digits: 7 gives "sprite-007.png", 1234 keeps all four.
  return QStringLiteral("sprite-%1.png").arg(number, 3, 10, QLatin1Char('0'));
}

QString BesideLoadedRom(const Workspace& workspace, const QString& tail, const QString& extension) {
  if (!workspace.rom.loaded) return {};
  const QFileInfo rom = LoadedRom(workspace);
  // `suffix()` comes without its dot, so one is added, and a ROM without an extension gets no
  // trailing dot.
  const QString ending = !extension.isEmpty()     ? extension
                         : rom.suffix().isEmpty() ? QString()
                                                  : "." + rom.suffix();
  // Only the last extension is dropped: "my.hack.smc" keeps "my.hack".
  return QDir(rom.absolutePath()).filePath(rom.completeBaseName() + tail + ending);
}

}  // namespace tobrel::gui
