#include "core/session/picture_replacement.h"

#include "core/gfx/sprite_picture.h"
#include "core/gfx/sprite_table.h"
#include "core/gfx/tile_encoder.h"
#include "core/session/edit_steps.h"

namespace tobrel {

std::string ReplacePictureStepLabel(int spriteIndex) {
  return "Replace picture " + std::to_string(spriteIndex);
}

std::string PictureReplacedText(int spriteIndex) {
  const std::vector<int> sprites = SpritesShowingEntry(spriteIndex);
  std::string list;
  for (int number : sprites) list += (list.empty() ? "" : ", ") + std::to_string(number);
  return "Replaced picture " + std::to_string(spriteIndex) + " (shown by " +
         (sprites.size() == 1 ? "sprite " : "sprites ") + list + ").";
}

PictureReplaceResult ReplaceSpritePicture(Workspace& workspace, int spriteNumber,
                                          const PictureFile& file, std::string_view shownName,
                                          Feedback& feedback) {
  if (workspace.rom.locations.spritesMoved) {
    PictureReplaceResult refused;
    refused.outcome = PictureReplaceOutcome::Refused;
    refused.message = kSpritesMovedText;
    return refused;
  }
  PictureReplaceResult result;
  RomImage& rom = workspace.rom;
  result.spriteIndex = OverworldSpriteEntry(spriteNumber);
  if (!rom.loaded || result.spriteIndex < 0) return result;

  SpritePixels current;
  DecodeSprite(rom, result.spriteIndex, current);
  const SpritePictureReading reading = ReadSpritePicture(file, shownName, spriteNumber, current);
  if (!reading.ok) {
    result.outcome = PictureReplaceOutcome::Refused;
    result.message = reading.error;
    return result;
  }
  bool same = true;
  for (std::size_t i = 0; i < current.size() && same; ++i) {
    same = (current[i] & 0x0F) == reading.colours[i];
  }
  if (same) {
    result.outcome = PictureReplaceOutcome::Unchanged;
    result.message = kPictureUnchangedText;
    return result;
  }

  // A file too short to hold the picture is never lengthened.
  const SpriteEntry& entry = SpriteTable[static_cast<std::size_t>(result.spriteIndex)];
  const std::uint64_t pictureEnd =
      std::uint64_t{FileOffset(rom, entry.fileOffset)} + 32u * entry.width * entry.height;
  if (rom.stream.SeekEnd() < pictureEnd) {
    feedback.Warn("The ROM is too short to hold picture " + std::to_string(result.spriteIndex) +
                      "; nothing was written.",
                  "Warning");
    return result;
  }
  // One step of the door: the lock, the file on disk, the backup, all or nothing; it
  // tells the user itself when it stays shut or a write fails.
  RomChange change(workspace.door, ReplacePictureStepLabel(result.spriteIndex), feedback);
  if (!change.IsOpen()) return result;
  const bool placed = PlaceSpritePicture(rom, result.spriteIndex, reading.colours);
  if (!change.Finish() || !placed) return result;
  result.outcome = PictureReplaceOutcome::Replaced;
  result.message = PictureReplacedText(result.spriteIndex);
  return result;
}

}  // namespace tobrel
