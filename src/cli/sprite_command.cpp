// sprite, set-sprite and export-sprites: the frames of the overworld sprite groups as
// PNG files, and a frame of the ROM replaced from one.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "cli/commands.h"
#include "core/files/shown_path.h"
#include "core/gfx/sprite_groups.h"
#include "core/gfx/sprite_picture.h"
#include "core/gfx/sprite_render.h"
#include "core/gfx/sprite_sheet.h"
#include "core/session/picture_replacement.h"
#include "png/png_file.h"

namespace tobrel::cli {
namespace {

// Draws overworld sprites from a ROM into PNG files, singly or all together, and replaces a frame
// from a PNG. The commands that draw open a bare RomImage for reading, build PictureFile values
// and hand them to the PNG writer along with the ROM's path in the output guard. The replacing
// command reads its PNG first and then edits through a Workspace. Each command asks whether PNG
// support is there before it opens the ROM.
int ParseSpriteNumber(const std::string& text) {
  return static_cast<int>(ParseWholeNumber(text, 0, kSpriteGroupCount - 1, "the sprite number"));
}

// --frame F, or -1 for the frame the preview shows.
int ParseFrameNumber(const CommandLine& line) {
  // -1 lies outside the accepted range, so it cannot be mistaken for a typed frame. The upper
  // limit is only a coarse one, as the sprite's real frame count is known only once the ROM is
  // open.
  if (!line.frame) return -1;
  return static_cast<int>(ParseWholeNumber(*line.frame, 0, 0xFFFF, "the frame number"));
}

// A frame the sprite's group doesn't have, or a sprite without picture, is a usage
// error; said before anything is written.
void CheckFrame(RomImage& rom, int number, int frame) {
  const SpriteGroup group = ReadSpriteGroup(rom, number);
  // A group with 8 frames accepts 0 to 7, and 8 is refused here. A group that isn't ok skips this
  // message and is left to the picture test below.
  if (group.ok && frame >= group.FrameCount()) {
    throw UsageError("sprite " + std::to_string(number) + " has no frame " + std::to_string(frame) +
                     " (its frames are 0 to " + std::to_string(group.FrameCount() - 1) + ")");
  }
  if (!FrameOfGroup(rom, group, frame < 0 ? group.PreviewFrame() : frame)) throw UsageError(NoPictureText(number));
}

// Drawing only reads the image, so a read-only one will do.
bool OpenRomForPictures(RomImage& rom, const std::string& romPath) {
  return OpenRomImage(rom, romPath, RomAccess::Read);
}

std::string PictureFileName(const char* stem, int spriteNumber) {
  // "sprite-007.png" takes 14 characters and the terminator, well within the buffer, and snprintf
  // would cut a longer name instead of overrunning. The zero padding keeps the files in number
  // order when sorted by name.
  char name[24];
  std::snprintf(name, sizeof name, "%s-%03d.png", stem, spriteNumber);
  return name;
}

}  // namespace

int SpriteCommand(const CommandLine& line, CliIo& io) {
  const std::string& romPath = RomOperand(line, 0);
  const int number = ParseSpriteNumber(line.operands[1]);
  const int frame = ParseFrameNumber(line);
  if (!CanWritePng()) return Fail(io, kNoPngWriter);

  RomImage rom;
  if (!OpenRomForPictures(rom, romPath)) return FailLoad(io, romPath, rom.stream.ErrorText());
  // The plain preview goes without this check. An exact picture without --frame is checked with
  // -1, which stands for the preview frame.
  if (line.exact || frame >= 0) CheckFrame(rom, number, frame);
  PictureFile picture;
  if (line.exact) {
    picture = ExactSpritePicture(rom, number, frame);
  } else if (frame >= 0) {
    // FrameOfGroup's result is dereferenced below without a test. That relies on CheckFrame having
    // just found this same frame, so the check must stay ahead of it.
    const SpriteGroup group = ReadSpriteGroup(rom, number);
    const SpritePreview preview =
        RenderFramePreview(rom, *FrameOfGroup(rom, group, frame), ReadSpritePalette(rom, group.palette));
    picture = PreviewPicture(preview);
  } else {
    picture = SpritePreviewPicture(rom, number);
  }
  const std::string error = WritePngFile(OutputOperand(line.operands[2], io), picture, OutputGuard{{}, {romPath}});
  if (!error.empty()) return Fail(io, error);
  return kExitOk;
}

int SetSpriteCommand(const CommandLine& line, CliIo& io) {
  const std::string& romPath = RomOperand(line, 0);
  const int number = ParseSpriteNumber(line.operands[1]);
  const int frame = ParseFrameNumber(line);
  const std::string& pngPath = line.operands[2];
  if (!CanReadPng()) return Fail(io, kNoPngReader);
  const std::string shownName = ShownPath(pngPath);
  // The picture is read before the ROM is opened for writing, so a bad PNG ends the command with
  // the ROM untouched.
  const PngReading png = ReadPngFile(pngPath, shownName);
  // A file that can't be read is a failure, while one that was read but doesn't fit is a usage
  // error.
  if (png.status == PngReadStatus::Unreadable) {
    return Fail(io, "Could not read the picture " + png.error);
  }
  if (png.status != PngReadStatus::Read) throw UsageError(png.error);

  Workspace workspace;
  UseBackups(workspace, line);
  CliFeedback feedback(io.err);
  if (!OpenRom(workspace, romPath, feedback, RomUse::Write)) return kExitFailed;
  const PictureReplaceResult result =
      ReplaceSpritePicture(workspace, number, png.picture, shownName, feedback, frame);
  // Closed before the outcome is looked at, so the ROM is closed on every path below, including
  // the one that throws.
  const bool written = CloseRomChecked(workspace, feedback);
  switch (result.outcome) {
    case PictureReplaceOutcome::Refused:
      throw UsageError(result.message);
    case PictureReplaceOutcome::Failed:
      return kExitFailed;
    case PictureReplaceOutcome::Replaced:
    case PictureReplaceOutcome::Unchanged:
      break;
  }
  // Tested for unchanged pictures too; the message appears only when the close succeeded.
  if (!written) return kExitFailed;
  io.out << result.message << '\n';
  return kExitOk;
}

int ExportSpritesCommand(const CommandLine& line, CliIo& io) {
  const std::string& romPath = RomOperand(line, 0);
  const std::filesystem::path folder(line.operands[1]);
  if (!CanWritePng()) return Fail(io, kNoPngWriter);

  RomImage rom;
  if (!OpenRomForPictures(rom, romPath)) return FailLoad(io, romPath, rom.stream.ErrorText());
  // A folder that isn't there yet is made, as far down as it is named.
  std::error_code ec;
  // With an error_code this call doesn't throw. The test that counts is is_directory: a folder
  // that already exists passes, and `ec` only supplies the reason when there is none.
  std::filesystem::create_directories(folder, ec);
  if (!std::filesystem::is_directory(folder)) {
    return Fail(io, ShownPath(folder.string()) + ": " +
                        (ec ? ec.message() : std::string("not a folder")) +
                        "; no picture was written");
  }

  const std::vector<ShownSprite> pictures = ShownSprites(rom);
  // The pictures are all drawn into memory first and handed over in a single call, so nothing is
  // written while drawing is still going on.
  std::vector<PngFileToWrite> files;
  for (const ShownSprite& shown : pictures) {
    files.push_back({(folder / PictureFileName("sprite", shown.sprite)).string(), ExactSpritePicture(rom, shown.sprite)});
  }
  int groups = 0;
  for (int number = 0; number < kSpriteGroupCount; ++number) {
    PictureFile group = SpriteGroupPicture(rom, number);
    // Skipped groups are not counted, so the number reported can be below kSpriteGroupCount, and
    // the numbers in the file names can have gaps.
    if (group.width == 0) continue;  // no picture
    files.push_back({(folder / PictureFileName("group", number)).string(), std::move(group)});
    ++groups;
  }
  files.push_back({(folder / "sprites.png").string(), SpriteContactSheet(rom)});
  const std::string error = WritePngFiles(files, OutputGuard{{}, {romPath}});
  if (!error.empty()) return Fail(io, error);
  io.out << "Wrote " << pictures.size() << " pictures, " << groups << " groups and the contact sheet sprites.png to "
         << ShownPath(folder.string()) << '\n';
  return kExitOk;
}

}  // namespace tobrel::cli
