#pragma once

#include <string>
#include <string_view>

#include "core/gfx/picture_file.h"
#include "core/rom/feedback.h"
#include "core/session/workspace.h"

namespace tobrel {

inline constexpr const char* kPictureUnchangedText =
    "The picture is unchanged; nothing was written.";

enum class PictureReplaceOutcome {
  Replaced,   // the new picture is in the ROM, one step of the edit history
  Unchanged,  // the file holds the picture the ROM has; nothing written
  Refused,    // the file is no picture for this sprite (message says why); nothing written
  Failed,     // the ROM could not take it (already told through the feedback)
};

struct PictureReplaceResult {
  PictureReplaceOutcome outcome = PictureReplaceOutcome::Failed;
  int spriteIndex = -1;  // the SpriteTable entry the sprite shows
  // Replaced and Unchanged: what to tell the user; Refused: why.
  std::string message;
};

// "Replace picture 104": the step in the edit history.
std::string ReplacePictureStepLabel(int spriteIndex);
// "Replaced picture 104 (shown by sprites 0, 103, 104, 106, 381, 439, 440, 441, 456)."
std::string PictureReplacedText(int spriteIndex);

// Replaces the picture overworld sprite `spriteNumber` shows in the loaded ROM with the
// picture `file` (called `shownName` in messages), by the rules of ReadSpritePicture.
// Only the picture's own bytes are written, as one step of the edit history, so Undo
// takes it back; a refused or unchanged picture writes nothing.
PictureReplaceResult ReplaceSpritePicture(Workspace& workspace, int spriteNumber,
                                          const PictureFile& file, std::string_view shownName,
                                          Feedback& feedback);

}  // namespace tobrel
