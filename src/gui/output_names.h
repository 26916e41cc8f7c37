#pragma once

#include <QString>

namespace tobrel {
struct Workspace;
}

namespace tobrel::gui {

// Where a dialog that saves a new file opens: the loaded ROM's folder, or nothing (the
// dialog's own last folder) while none is loaded.
QString LoadedRomFolder(const Workspace& workspace);
// `fileName` in the loaded ROM's folder ("enemies.csv" there): the name a save dialog
// suggests for a file that is not named after the ROM. Just the folder without a ROM.
QString InLoadedRomFolder(const Workspace& workspace, const QString& fileName);
// The name a sprite's picture is saved under: "sprite-074.png".
QString SpritePictureFileName(int number);

// A file beside the loaded ROM named after it: its name without the extension, then
// `tail`, then `extension` (with its dot; the ROM's own when empty). "earthbound.smc"
// with " (no header)" gives "earthbound (no header).smc", with "" and ".ips"
// "earthbound.ips". Nothing while no ROM is loaded.
QString BesideLoadedRom(const Workspace& workspace, const QString& tail,
                        const QString& extension = {});

}  // namespace tobrel::gui
