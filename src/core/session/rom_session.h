#pragma once

#include <string>

#include "core/base/feedback.h"
#include "core/session/workspace.h"

namespace tobrel {

inline constexpr const char* kLoadFailedText = "Error reading file.";
// How long a command that writes the ROM waits for another Tobrel to let it go.
inline constexpr int kLockWaitMilliseconds = 5000;

// "Error reading file." with the file and the system's reason on the lines below.
std::string LoadFailedMessage(const std::string& path, const std::string& reason);

// Opens `path` for reading and updating, hands it to the workspace's door (which locks
// it against a second Tobrel, waiting up to `lockWaitMilliseconds`), identifies it,
// reads every table, puts the enemy and item tables into their list orders, takes the
// size and enters the path, made absolute, into the recent list. A file that may only
// be read (a reference copy kept read-only) is loaded for reading: RomIsReadOnly then
// says so and the door writes nothing. False (after the
// "Error reading file." warning, or the one that the ROM is open in another Tobrel) when
// the file can't be opened or locked; no ROM is loaded then.
bool LoadRom(Workspace& workspace, const std::string& path, Feedback& feedback,
             int lockWaitMilliseconds = 0);
// Loads as LoadRom does, but opens the file for reading only and takes no lock: for
// commands that only show what the image holds. Nothing is entered into the recent list,
// and nothing can be written.
bool LoadRomForReading(Workspace& workspace, const std::string& path, Feedback& feedback);
// Opens and locks the image for a job that changes it as a whole (its checksum, a patch
// applied in place), without reading its tables or warning about its kind.
bool OpenRomForWriting(Workspace& workspace, const std::string& path, Feedback& feedback,
                       int lockWaitMilliseconds);
// The loaded ROM is a file that may not be written.
inline bool RomIsReadOnly(const Workspace& workspace) {
  return workspace.rom.loaded && workspace.door.IsReadOnly();
}
// `path` names a file that can be read but may not be written.
bool RomFileIsReadOnly(const std::string& path);
// Closes the open image (with the close sound when one was open) and resets the state.
void CloseRom(Workspace& workspace, Feedback& feedback);
// Closes the image without a sound, as at exit and from an editor's Close ROM.
void CloseRomStream(Workspace& workspace);
// The tables' readers, in load order; used by LoadRom.
void ReadAllTables(Workspace& workspace);

}  // namespace tobrel
