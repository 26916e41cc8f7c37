#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/base/feedback.h"
#include "core/gfx/picture_file.h"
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
  int frame = -1;  // the group's pointer that was replaced (or would have been)
  // Replaced and Unchanged: what to tell the user; Refused: why.
  std::string message;
};

// "Replace frame 4 of sprite 7": the step in the edit history.
std::string ReplacePictureStepLabel(int spriteNumber, int frame);
// "Replaced frame 4 of sprite 7 (shared with sprites 1, 435).": `sharers` are all
// sprite numbers whose group has the frame, the replaced one among them.
std::string PictureReplacedText(int spriteNumber, int frame, const std::vector<int>& sharers);
// Why a sprite without a readable group or frame can't take a picture.
std::string NoPictureText(int spriteNumber);

// Replaces frame `frame` (-1: the previewed one) of sprite `spriteNumber`'s group in
// the loaded ROM with the picture `file` (called `shownName` in messages), by the rules
// of ReadSpritePicture; a mirrored frame takes the picture mirrored back, so the game
// shows what was drawn. Exactly the frame's bytes are written, as one step of the edit
// history, so Undo takes it back; a refused or unchanged picture writes nothing.
PictureReplaceResult ReplaceSpritePicture(Workspace& workspace, int spriteNumber,
                                          const PictureFile& file, std::string_view shownName,
                                          Feedback& feedback, int frame = -1);

}  // namespace tobrel
