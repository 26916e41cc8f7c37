// sprite: the enemy editor's outside picture of one overworld sprite, as a PNG.
#include "core/session/rom_session.h"
#include "cli/commands.h"
#include "cli/png_writer.h"
#include "core/gfx/sprite_render.h"
#include "core/gfx/sprite_table.h"

namespace tobrel::cli {

int SpriteCommand(const CommandLine& line, CliIo& io) {
  const std::string& romPath = line.operands[0];
  int number = static_cast<int>(
      ParseWholeNumber(line.operands[1], 0, kOverworldSpriteCount - 1, "the sprite number"));
  const std::string& pngPath = line.operands[2];
  RefuseSameFile(pngPath, romPath, "ROM");
  if (!CanWritePng()) return Fail(io, kNoPngWriter);

  // Drawing only reads the image, so a read-only one will do.
  RomImage rom;
  if (!rom.stream.OpenForReading(romPath)) {
    return FailLoad(io, romPath, rom.stream.ErrorText());
  }
  rom.cartridgeStart = IdentifyRomImage(rom.stream).cartridgeStart;
  SpritePreview preview = RenderSpritePreview(rom, number);
  std::string error = WritePng(pngPath, preview.width, preview.height, preview.pixels.data());
  if (!error.empty()) return Fail(io, error);
  return kExitOk;
}

}  // namespace tobrel::cli
