/*
 * Finds sprite graphics in the ROM and turns them into pixels and back. A group number leads
 * through the pointer table to a header, whose size, bank and frame pointers FrameOfGroup turns
 * into the place of one frame; decoding and encoding work from that place alone. Offsets count
 * from the cartridge start, which is added only when the stream is read. Reading moves the stream
 * shared through the RomImage. What can't be located comes back as an empty optional or as a group
 * without pointers, and the scans over all groups pass over it.
 */
#include "core/gfx/sprite_groups.h"

#include <algorithm>
#include <map>

#include "core/gfx/tile_encoder.h"

namespace tobrel {
namespace {

// The most frames a group is taken to have from the distance to the next group; a
// larger distance means the next group doesn't follow this one.
constexpr int kMostFramesByDistance = 64;

// Gives 0 rather than a wrapped-around huge number when the file ends at or before the cartridge
// start.
std::uint64_t SpriteCartridgeSize(const RomImage& rom) {
  return rom.size > rom.cartridgeStart ? rom.size - rom.cartridgeStart : 0;
}

// Compares `count` with the room left, because at + count could overflow and seem to fit.
bool SpriteBytesInside(const RomImage& rom, std::uint64_t at, std::uint64_t count) {
  const std::uint64_t size = SpriteCartridgeSize(rom);
  return at <= size && count <= size - at;
}

// Little-endian value of `width` bytes at a cartridge offset the caller checked.
std::uint32_t ReadSpriteBytes(RomImage& rom, std::uint64_t at, int width) {
  // Seeks on each call, so callers may read fields in any order.
  rom.stream.Seek(std::uint64_t{rom.cartridgeStart} + at);
  std::uint32_t value = 0;
  for (int i = 0; i < width; ++i) value |= static_cast<std::uint32_t>(rom.stream.ReadByte()) << (8 * i);
  return value;
}

std::optional<std::uint64_t> SpriteGroupTableAt(const RomImage& rom) {
  switch (rom.locations.spriteGroups.place) {
    case TablePlace::Fixed: return kSpriteGroupTableAt;
    case TablePlace::Moved: return rom.locations.spriteGroups.cartridgeOffset;
    case TablePlace::Outside: break;
  }
  return std::nullopt;
}

// The cartridge offset of group `number`'s header, from its pointer table entry.
std::optional<std::uint64_t> SpriteGroupAddressAt(RomImage& rom, std::uint64_t tableAt, int number) {
  // Each table entry is a 4-byte address: group 3's lies 12 bytes into the table.
  const std::uint64_t entryAt = tableAt + 4u * static_cast<std::uint64_t>(number);
  if (!SpriteBytesInside(rom, entryAt, 4)) return std::nullopt;
  return CartridgeOffsetOf(ReadSpriteBytes(rom, entryAt, 4), SpriteCartridgeSize(rom), rom.exHiRom);
}

}  // namespace

// Fills the group step by step and returns early at the first thing that doesn't hold, so a failed
// group may already carry its header values but has no pointers.
SpriteGroup ReadSpriteGroup(RomImage& rom, int number) {
  SpriteGroup group;
  group.number = number;
  if (!rom.stream.IsOpen() || number < 0 || number >= kSpriteGroupCount) return group;
  const std::optional<std::uint64_t> tableAt = SpriteGroupTableAt(rom);
  if (!tableAt) return group;
  const std::optional<std::uint64_t> at = SpriteGroupAddressAt(rom, *tableAt, number);
  if (!at || !SpriteBytesInside(rom, *at, kSpriteGroupHeaderSize)) return group;

  group.at = *at;
  group.height = static_cast<int>(ReadSpriteBytes(rom, *at, 1));
  // The width is the high half of its byte: 0x40 means 4 tiles.
  group.width = static_cast<int>(ReadSpriteBytes(rom, *at + 1, 1) >> 4);
  // The palette is in bits 1 to 3: a byte of 0x06 gives palette 3.
  group.palette = static_cast<int>((ReadSpriteBytes(rom, *at + 3, 1) >> 1) & 7);
  group.bank = static_cast<std::uint8_t>(ReadSpriteBytes(rom, *at + 8, 1));
  const bool shaped = group.height >= 1 && group.height <= kSpriteMaxTiles && group.width >= 1 &&
                      group.width <= kSpriteMaxTiles;
  // The start of the bank must map into the cartridge, as the frame addresses are built on this
  // bank.
  if (!shaped || !CartridgeOffsetOf(std::uint32_t{group.bank} << 16, SpriteCartridgeSize(rom), rom.exHiRom)) {
    return group;
  }

  // Groups lie one after another: the next one's address says how many pointers this
  // one has. Where it doesn't follow (and for the last group) a group has 8.
  int frames = kSpriteDefaultFrames;
  if (number + 1 < kSpriteGroupCount) {
    const std::optional<std::uint64_t> next = SpriteGroupAddressAt(rom, *tableAt, number + 1);
    // A next group right after the header leaves this one without frames.
    if (next && *next >= *at + kSpriteGroupHeaderSize) {
      // Two bytes per pointer: a next group 16 bytes past this header gives 8 frames. At 200 bytes
      // the count would be 100, over the limit, so the default stays.
      const std::uint64_t count = (*next - *at - kSpriteGroupHeaderSize) / 2;
      if (count <= kMostFramesByDistance) frames = static_cast<int>(count);
    }
  }
  const std::uint64_t pointersAt = *at + kSpriteGroupHeaderSize;
  const std::uint64_t size = SpriteCartridgeSize(rom);
  // Cuts the count to the whole pointers that fit before the end of the cartridge, as the default
  // count may reach past it.
  frames = static_cast<int>(std::min<std::uint64_t>(static_cast<std::uint64_t>(frames),
                                                    pointersAt >= size ? 0 : (size - pointersAt) / 2));
  for (int f = 0; f < frames; ++f) {
    group.pointers.push_back(static_cast<std::uint16_t>(ReadSpriteBytes(rom, pointersAt + 2u * static_cast<std::uint64_t>(f), 2)));
  }
  group.ok = !group.pointers.empty();
  return group;
}

std::optional<SpriteFrame> FrameOfGroup(const RomImage& rom, const SpriteGroup& group, int frame) {
  if (!group.ok || frame < 0 || frame >= group.FrameCount()) return std::nullopt;
  const std::uint16_t pointer = group.pointers[static_cast<std::size_t>(frame)];
  // The low two bits are not part of the address, and bit 0 is the mirror flag: pointer 0x8021 in
  // bank 0x4A means a mirrored frame at 0x4A8020.
  const std::uint32_t address = std::uint32_t{group.bank} << 16 | (pointer & 0xFFFCu);
  const std::optional<std::uint64_t> at = CartridgeOffsetOf(address, SpriteCartridgeSize(rom), rom.exHiRom);
  if (!at) return std::nullopt;
  SpriteFrame result{*at, group.width, group.height, (pointer & 1) != 0};
  // A valid start is not enough: decoding reads on from there without a check of its own, so the
  // whole frame must fit.
  if (!SpriteBytesInside(rom, result.at, result.ByteCount())) return std::nullopt;
  return result;
}

std::array<std::uint32_t, 16> ReadSpritePalette(RomImage& rom, int palette) {
  std::array<std::uint32_t, 16> colours{};
  const std::uint64_t at = kSpritePalettesAt + 32u * static_cast<std::uint64_t>(palette & 7);
  // A palette that isn't wholly inside the cartridge reads as all black.
  if (!SpriteBytesInside(rom, at, 32)) return colours;
  for (int c = 0; c < 16; ++c) {
    const std::uint32_t word = ReadSpriteBytes(rom, at + 2u * static_cast<std::uint64_t>(c), 2);
    auto channel = [word](int shift) {
      const std::uint32_t v = (word >> shift) & 0x1F;
      // Spreads 5 bits over 8 so that both ends are reached: 0 stays 0, 16 becomes 132 and 31
      // becomes 255. Red sits in the lowest bits of the word, so 0x001F becomes 0xFF0000.
      return v * 8 + v / 4;
    };
    colours[static_cast<std::size_t>(c)] = channel(0) << 16 | channel(5) << 8 | channel(10);
  }
  return colours;
}

// Expects a frame from FrameOfGroup, which has checked its bytes. Tiles lie row by row, 32 bytes
// each: in a frame 2 tiles wide, the tile at column 1, row 2 is 160 bytes in and lands at pixel
// (8, 16).
SpritePixels DecodeSpriteFrame(RomImage& rom, const SpriteFrame& frame) {
  SpritePixels pixels{};
  std::uint64_t tileAt = std::uint64_t{rom.cartridgeStart} + frame.at;
  for (int j = 0; j < frame.height; ++j) {
    for (int k = 0; k < frame.width; ++k) {
      DecodeTile(rom.stream, static_cast<std::uint32_t>(tileAt), 8 * k, 8 * j, 0, pixels);
      tileAt += 32;
    }
  }
  if (frame.mirrored) {
    const int w = 8 * frame.width;
    for (int y = 0; y < 8 * frame.height; ++y) {
      // Rows are kSpritePixelsWidth apart however narrow the frame is; only its own width is
      // reversed, so the picture stays at the left edge.
      auto row = pixels.begin() + y * kSpritePixelsWidth;
      std::reverse(row, row + w);
    }
  }
  return pixels;
}

// The reverse of DecodeSpriteFrame, and must keep the same tile order. A mirrored frame is flipped
// back in a copy first, because the ROM holds it unflipped.
std::vector<std::uint8_t> EncodeSpriteFrame(const SpriteFrame& frame, const SpritePixels& colours) {
  SpritePixels stored = colours;
  if (frame.mirrored) {
    const int w = 8 * frame.width;
    for (int y = 0; y < 8 * frame.height; ++y) {
      auto row = stored.begin() + y * kSpritePixelsWidth;
      std::reverse(row, row + w);
    }
  }
  std::vector<std::uint8_t> bytes;
  bytes.reserve(frame.ByteCount());
  for (int j = 0; j < frame.height; ++j) {
    for (int k = 0; k < frame.width; ++k) {
      const TileBytes tile = EncodeTile(stored, 8 * k, 8 * j);
      bytes.insert(bytes.end(), tile.begin(), tile.end());
    }
  }
  return bytes;
}

// `at` is a cartridge offset, as in SpriteFrame. Only the start is compared, not size or
// mirroring.
std::vector<int> SpritesSharingFrame(RomImage& rom, std::uint64_t at) {
  std::vector<int> numbers;
  for (int n = 0; n < kSpriteGroupCount; ++n) {
    const SpriteGroup group = ReadSpriteGroup(rom, n);
    for (int f = 0; f < group.FrameCount(); ++f) {
      const std::optional<SpriteFrame> frame = FrameOfGroup(rom, group, f);
      if (frame && frame->at == at) {
        numbers.push_back(n);
        // One match is enough: a group using the frame several times is listed once.
        break;
      }
    }
  }
  return numbers;
}

std::vector<ShownSprite> ShownSprites(RomImage& rom) {
  std::vector<ShownSprite> shown;
  std::vector<std::uint64_t> seen;
  for (int n = 0; n < kSpriteGroupCount; ++n) {
    const SpriteGroup group = ReadSpriteGroup(rom, n);
    const std::optional<SpriteFrame> frame = FrameOfGroup(rom, group, group.PreviewFrame());
    // Of groups whose preview frames start at the same place, only the lowest number is shown.
    if (!frame || std::find(seen.begin(), seen.end(), frame->at) != seen.end()) continue;
    seen.push_back(frame->at);
    shown.push_back({n, *frame});
  }
  return shown;
}

std::vector<SpriteFramePlace> AllSpriteFrames(RomImage& rom) {
  std::map<std::uint64_t, SpriteFramePlace> byAddress;
  for (int n = 0; n < kSpriteGroupCount; ++n) {
    const SpriteGroup group = ReadSpriteGroup(rom, n);
    for (int f = 0; f < group.FrameCount(); ++f) {
      const std::optional<SpriteFrame> frame = FrameOfGroup(rom, group, f);
      // Keeps the first place found for an address, so a shared frame belongs to its lowest group
      // and, within that, its lowest frame number. The map also puts the result in address order.
      if (frame) byAddress.try_emplace(frame->at, SpriteFramePlace{n, f, *frame});
    }
  }
  std::vector<SpriteFramePlace> places;
  for (auto& [at, place] : byAddress) places.push_back(place);
  return places;
}

}  // namespace tobrel
