// sprite, set-sprite and export-sprites: overworld sprite pictures as PNG files, and
// a picture of the ROM replaced from one.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "cli/commands.h"
#include "core/files/shown_path.h"
#include "core/gfx/sprite_picture.h"
#include "core/gfx/sprite_sheet.h"
#include "core/gfx/sprite_table.h"
#include "core/session/picture_replacement.h"
#include "png/png_file.h"

namespace tobrel::cli {
namespace {

int ParseSpriteNumber(const std::string& text) {
  return static_cast<int>(
      ParseWholeNumber(text, 0, kOverworldSpriteCount - 1, "the sprite number"));
}

// Drawing only reads the image, so a read-only one will do.
bool OpenRomForPictures(RomImage& rom, const std::string& romPath) {
  return OpenRomImage(rom, romPath, RomAccess::Read);
}

std::string PictureFileName(int spriteNumber) {
  char name[24];
  std::snprintf(name, sizeof name, "sprite-%03d.png", spriteNumber);
  return name;
}

}  // namespace

int SpriteCommand(const CommandLine& line, CliIo& io) {
  const std::string& romPath = RomOperand(line, 0);
  const int number = ParseSpriteNumber(line.operands[1]);
  if (!CanWritePng()) return Fail(io, kNoPngWriter);

  RomImage rom;
  if (!OpenRomForPictures(rom, romPath)) return FailLoad(io, romPath, rom.stream.ErrorText());
  // Moved pictures show the placeholder of the preview, --exact or not.
  const PictureFile picture = line.exact && !rom.locations.spritesMoved ? ExactSpritePicture(rom, number)
                                                                        : SpritePreviewPicture(rom, number);
  const std::string error = WritePngFile(OutputOperand(line.operands[2], io), picture, OutputGuard{{}, {romPath}});
  if (!error.empty()) return Fail(io, error);
  return kExitOk;
}

int SetSpriteCommand(const CommandLine& line, CliIo& io) {
  const std::string& romPath = RomOperand(line, 0);
  const int number = ParseSpriteNumber(line.operands[1]);
  const std::string& pngPath = line.operands[2];
  if (!CanReadPng()) return Fail(io, kNoPngReader);
  const std::string shownName = ShownPath(pngPath);
  const PngReading png = ReadPngFile(pngPath, shownName);
  if (png.status == PngReadStatus::Unreadable) {
    return Fail(io, "Could not read the picture " + png.error);
  }
  if (png.status != PngReadStatus::Read) throw UsageError(png.error);

  Workspace workspace;
  UseBackups(workspace, line);
  CliFeedback feedback(io.err);
  if (!OpenRom(workspace, romPath, feedback, RomUse::Write)) return kExitFailed;
  const PictureReplaceResult result =
      ReplaceSpritePicture(workspace, number, png.picture, shownName, feedback);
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
  if (rom.locations.spritesMoved) return FailUsage(io, kSpritesMovedText);
  // A folder that isn't there yet is made, as far down as it is named.
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (!std::filesystem::is_directory(folder)) {
    return Fail(io, ShownPath(folder.string()) + ": " +
                        (ec ? ec.message() : std::string("not a folder")) +
                        "; no picture was written");
  }

  const std::vector<ShownPicture> pictures = ShownPictures();
  std::vector<PngFileToWrite> files;
  for (const ShownPicture& shown : pictures) {
    files.push_back({(folder / PictureFileName(shown.firstSprite)).string(),
                     ExactSpritePicture(rom, shown.firstSprite)});
  }
  files.push_back({(folder / "sprites.png").string(), SpriteContactSheet(rom)});
  const std::string error = WritePngFiles(files, OutputGuard{{}, {romPath}});
  if (!error.empty()) return Fail(io, error);
  io.out << "Wrote " << pictures.size() << " pictures and the contact sheet sprites.png to "
         << ShownPath(folder.string()) << '\n';
  return kExitOk;
}

}  // namespace tobrel::cli
