/*
 * Replaces one frame of a sprite with the pixels of a picture file. The frame is located and
 * decoded first, because the reader needs both the target and the current pixels, and an unchanged
 * picture ends there without a write. Only a real difference is encoded and written as one step of
 * the door, after which the message names the other sprites that share the frame.
 */
#include "core/session/picture_replacement.h"

#include "core/gfx/sprite_groups.h"
#include "core/gfx/sprite_picture.h"
#include "core/session/edit_steps.h"

namespace tobrel {

std::string ReplacePictureStepLabel(int spriteNumber, int frame) {
  return "Replace frame " + std::to_string(frame) + " of sprite " + std::to_string(spriteNumber);
}

// `sharers` may contain the sprite itself, which is skipped. For sprite 7 and sharers 3, 7, 9 the
// text ends "(shared with sprites 3, 9)."; with 7 alone the bracket is left out.
std::string PictureReplacedText(int spriteNumber, int frame, const std::vector<int>& sharers) {
  std::string list;
  int others = 0;
  for (int number : sharers) {
    if (number == spriteNumber) continue;
    list += (list.empty() ? "" : ", ") + std::to_string(number);
    ++others;
  }
  std::string text = "Replaced frame " + std::to_string(frame) + " of sprite " + std::to_string(spriteNumber);
  if (others > 0) text += std::string(" (shared with ") + (others == 1 ? "sprite " : "sprites ") + list + ")";
  return text + ".";
}

std::string NoPictureText(int spriteNumber) {
  return "Sprite " + std::to_string(spriteNumber) +
         " has no picture: its group or frame is not inside this ROM, so nothing was written.";
}

PictureReplaceResult ReplaceSpritePicture(Workspace& workspace, int spriteNumber,
                                          const PictureFile& file, std::string_view shownName,
                                          Feedback& feedback, int frame) {
  PictureReplaceResult result;
  RomImage& rom = workspace.rom;
  if (!rom.loaded || spriteNumber < 0 || spriteNumber >= kSpriteGroupCount) return result;
  const SpriteGroup group = ReadSpriteGroup(rom, spriteNumber);
  // A negative `frame` asks for the group's preview frame; the number chosen is kept in the
  // result, so labels and messages show the real one.
  result.frame = frame < 0 ? group.PreviewFrame() : frame;
  // FrameCount is consulted only for a group that was read properly; a bad one goes on to the
  // SpriteFrameTarget test below.
  if (group.ok && result.frame >= group.FrameCount()) {
    result.outcome = PictureReplaceOutcome::Refused;
    result.message = "sprite " + std::to_string(spriteNumber) + " has no frame " + std::to_string(result.frame) +
                     " (its frames are 0 to " + std::to_string(group.FrameCount() - 1) + ")";
    return result;
  }
  const std::optional<SpritePictureTarget> target = SpriteFrameTarget(rom, spriteNumber, result.frame);
  if (!target) {
    result.outcome = PictureReplaceOutcome::Refused;
    result.message = NoPictureText(spriteNumber);
    return result;
  }

  const SpritePixels current = DecodeSpriteFrame(rom, target->frame);
  const SpritePictureReading reading = ReadSpritePicture(file, shownName, *target, current);
  if (!reading.ok) {
    result.outcome = PictureReplaceOutcome::Refused;
    result.message = reading.error;
    return result;
  }
  bool same = true;
  for (std::size_t i = 0; i < current.size() && same; ++i) {
    // Only the low four bits of a current pixel are compared, so 0x35 equals colour 5.
    same = (current[i] & 0x0F) == reading.colours[i];
  }
  if (same) {
    result.outcome = PictureReplaceOutcome::Unchanged;
    result.message = kPictureUnchangedText;
    return result;
  }

  const std::vector<std::uint8_t> bytes = EncodeSpriteFrame(target->frame, reading.colours);
  // The frame's address counts from the start of the cartridge data, the stream's from the start
  // of the file: with a start of 512, address 4096 is written at 4608.
  const std::uint64_t at = std::uint64_t{rom.cartridgeStart} + target->frame.at;
  // One step of the door: the lock, the file on disk, the backup, all or nothing; it
  // tells the user itself when it stays shut or a write fails.
  RomChange change(workspace.door, ReplacePictureStepLabel(spriteNumber, result.frame), feedback);
  if (!change.IsOpen()) return result;
  // Failures are counted, so only an increase during this write matters, not earlier ones.
  const int failuresBefore = rom.stream.WriteFailureCount();
  if (rom.stream.SeekForWrite(at, bytes.size())) {
    rom.stream.WriteBytes(bytes);
    rom.stream.Flush();
  }
  const bool placed = rom.stream.WriteFailureCount() == failuresBefore;
  // Finish stands first so that it runs even when the write failed; the other order would skip it.
  if (!change.Finish() || !placed) return result;
  result.outcome = PictureReplaceOutcome::Replaced;
  result.message = PictureReplacedText(spriteNumber, result.frame, SpritesSharingFrame(rom, target->frame.at));
  return result;
}

}  // namespace tobrel
