#pragma once

#include <QString>

namespace tobrel::gui {

// Finds a file the program ships beside its resources (the start-up sound): first
// beside the program, as in a build folder or an unpacked copy, then in the installed
// data folder reached from the program's folder (bin/../share/tobrel), so an installed
// copy finds it under whatever prefix it was put. When neither exists, returns the path
// beside the program, which the caller treats as missing.
QString FindDataFile(const QString& programFolder, const QString& name);

// The sound module (tobrel-sound.so), looked for the same way: beside the program, then
// in the installed library folder reached from the program's folder (lib/tobrel/modules).
QString FindSoundModule(const QString& programFolder);

}  // namespace tobrel::gui
