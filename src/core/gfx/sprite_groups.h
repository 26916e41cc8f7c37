#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/gfx/tile_decoder.h"
#include "core/rom/rom_image.h"

namespace tobrel {

// Overworld sprites as the game keeps them. Sprite number k (0..463) is sprite group k:
// the group pointer table (where the game's code says it is) holds a 4-byte SNES
// address per group; there a 9-byte header (height in tiles, width in tiles times 16,
// size class, palette in bits 1-3, four hitbox bytes, the bank of its frames) is
// followed by one 16-bit pointer per frame. A frame is width x height planar tiles of
// 32 bytes, in rows from the top left; a pointer with bit 0 set draws it mirrored.
inline constexpr int kSpriteGroupHeaderSize = 9;
inline constexpr int kSpriteMaxTiles = 8;
// The frame count of a group whose successor doesn't follow it, and of the last one.
inline constexpr int kSpriteDefaultFrames = 8;
// Pointer 4 is a group's first frame facing down, the one its preview shows.
inline constexpr int kSpritePreviewPointer = 4;
// The sprites' 8 palettes of 16 colours (2 bytes each, 5 bits a channel).
inline constexpr std::uint32_t kSpritePalettesAt = 0x30000;
inline constexpr int kSpritePaletteCount = 8;

// One frame of a group: where its tiles lie and how it is drawn.
struct SpriteFrame {
  std::uint64_t at = 0;  // cartridge offset of its first tile
  int width = 0;         // in tiles
  int height = 0;
  bool mirrored = false;

  std::uint64_t ByteCount() const { return 32u * static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height); }
};

// A sprite group as the image holds it. `ok` is false when the group, its pointer table
// entry or its header isn't a sprite group inside the image: the sprite has no picture.
struct SpriteGroup {
  bool ok = false;
  int number = -1;
  std::uint64_t at = 0;  // cartridge offset of the header
  int width = 0;         // in tiles
  int height = 0;
  int palette = 0;  // 0..7
  std::uint8_t bank = 0;
  std::vector<std::uint16_t> pointers;

  int FrameCount() const { return static_cast<int>(pointers.size()); }
  // The frame the preview shows: pointer 4, or 0 in a group of fewer than five.
  int PreviewFrame() const { return FrameCount() > kSpritePreviewPointer ? kSpritePreviewPointer : 0; }
};

// Sprite group `number`, read through the group pointer table of `rom`.
SpriteGroup ReadSpriteGroup(RomImage& rom, int number);

// Frame `frame` of `group`, or nothing when the group has no such frame or the frame
// lies outside the image.
std::optional<SpriteFrame> FrameOfGroup(const RomImage& rom, const SpriteGroup& group, int frame);

// The 16 colours (0xRRGGBB) of sprite palette `palette` (0..7) as the image holds them.
std::array<std::uint32_t, 16> ReadSpritePalette(RomImage& rom, int palette);

// The colour numbers 0..15 of `frame` as the game draws it (mirrored ones mirrored), in
// the top-left corner of the buffer; 0 elsewhere.
SpritePixels DecodeSpriteFrame(RomImage& rom, const SpriteFrame& frame);

// The frame's tiles for a picture of colour numbers drawn as the game shows it (a
// mirrored frame is mirrored back): width * height * 32 bytes.
std::vector<std::uint8_t> EncodeSpriteFrame(const SpriteFrame& frame, const SpritePixels& colours);

// The sprite numbers whose group has a pointer to the frame at cartridge offset `at`,
// lowest first.
std::vector<int> SpritesSharingFrame(RomImage& rom, std::uint64_t at);

// A sprite's previewed frame that no lower sprite number previews (by the frame's
// address): what the exported sprite pictures and the contact sheet show.
struct ShownSprite {
  int sprite = 0;
  SpriteFrame frame;
};
std::vector<ShownSprite> ShownSprites(RomImage& rom);

// Every frame some group points to, once each, by its address, with the lowest sprite
// number and pointer that reach it: the places of the sprites' pictures.
struct SpriteFramePlace {
  int sprite = 0;
  int pointer = 0;
  SpriteFrame frame;
};
std::vector<SpriteFramePlace> AllSpriteFrames(RomImage& rom);

}  // namespace tobrel
