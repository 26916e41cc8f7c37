#pragma once

#include <string>

#include "core/rom/feedback.h"
#include "core/session/workspace.h"

namespace tobrel {

inline constexpr const char* kLoadFailedText = "Error reading file.";

// Opens `path` for reading and updating, identifies it, reads every table, puts the
// enemy and item tables into their list orders, takes the size and enters the path
// into the recent list. False (after the "Error reading file." warning) when the file
// can't be opened; no ROM is loaded then.
bool LoadRom(Workspace& workspace, const std::string& path, Feedback& feedback);
// Closes the open image (with the close sound when one was open) and resets the state.
void CloseRom(Workspace& workspace, Feedback& feedback);
// Closes the image without a sound, as at exit and from an editor's Close ROM.
void CloseRomStream(Workspace& workspace);
// The tables' readers, in load order; used by LoadRom.
void ReadAllTables(Workspace& workspace);

}  // namespace tobrel
