#include "core/gfx/tile_encoder.h"

#include "core/gfx/sprite_table.h"

#include <vector>

namespace tobrel {

namespace {

std::uint8_t ColourAt(const SpritePixels& pixels, int column, int row) {
  if (column < 0 || column >= kSpritePixelsWidth || row < 0 || row >= kSpritePixelsHeight) {
    return 0;
  }
  return pixels[static_cast<std::size_t>(row * kSpritePixelsWidth + column)] & 0x0F;
}

// Calls write(tileIndex, bytes) for each tile of the entry's picture, in ROM order.
template <typename WriteTile>
void ForEachTile(const SpriteEntry& entry, const SpritePixels& pixels, WriteTile write) {
  int tile = 0;
  for (int j = 0; j < entry.height; ++j) {
    for (int k = 0; k < entry.width; ++k) write(tile++, EncodeTile(pixels, 8 * k, 8 * j));
  }
}

const SpriteEntry* EntryAt(int spriteIndex) {
  if (spriteIndex < 0 || spriteIndex >= kSpriteTableSize) return nullptr;
  return &SpriteTable[static_cast<std::size_t>(spriteIndex)];
}

// The picture of `entry` written at `fileOffset` of the stream.
bool PlaceAt(RomStream& stream, const SpriteEntry& entry, std::uint64_t fileOffset,
             const SpritePixels& pixels) {
  // Never grow a short image: a write past its end would lengthen the file.
  const std::uint64_t pictureBytes = 32u * entry.width * entry.height;
  if (stream.SeekEnd() < fileOffset + pictureBytes) return false;
  const int failuresBefore = stream.WriteFailureCount();
  if (!stream.SeekForWrite(fileOffset, pictureBytes)) return false;
  // One run of bytes: the picture's tiles lie back to back.
  std::vector<std::uint8_t> picture;
  picture.reserve(pictureBytes);
  ForEachTile(entry, pixels, [&picture](int, const TileBytes& bytes) {
    picture.insert(picture.end(), bytes.begin(), bytes.end());
  });
  stream.WriteBytes(picture);
  stream.Flush();
  return stream.WriteFailureCount() == failuresBefore;
}

}  // namespace

TileBytes EncodeTile(const SpritePixels& pixels, int x, int y) {
  TileBytes bytes{};
  for (int r = 0; r < 8; ++r) {
    for (int cx = 0; cx < 8; ++cx) {
      const std::uint8_t colour = ColourAt(pixels, x + cx, y + r);
      const auto bit = static_cast<std::uint8_t>(0x80 >> cx);  // bit 7 is the leftmost pixel
      if (colour & 1) bytes[2 * r] |= bit;
      if (colour & 2) bytes[2 * r + 1] |= bit;
      if (colour & 4) bytes[16 + 2 * r] |= bit;
      if (colour & 8) bytes[17 + 2 * r] |= bit;
    }
  }
  return bytes;
}


bool PlaceSpritePicture(RomStream& stream, int spriteIndex, const SpritePixels& pixels) {
  const SpriteEntry* entry = EntryAt(spriteIndex);
  return entry != nullptr && PlaceAt(stream, *entry, entry->fileOffset, pixels);
}

bool PlaceSpritePicture(RomImage& rom, int spriteIndex, const SpritePixels& pixels) {
  const SpriteEntry* entry = EntryAt(spriteIndex);
  return entry != nullptr && PlaceAt(rom.stream, *entry, FileOffset(rom, entry->fileOffset), pixels);
}

bool PlaceSpritePicture(std::span<std::uint8_t> image, int spriteIndex,
                        const SpritePixels& pixels) {
  const SpriteEntry* entry = EntryAt(spriteIndex);
  if (entry == nullptr) return false;
  const std::size_t pictureBytes = 32u * entry->width * entry->height;
  if (entry->fileOffset > image.size() || image.size() - entry->fileOffset < pictureBytes) {
    return false;
  }
  ForEachTile(*entry, pixels, [&](int tile, const TileBytes& bytes) {
    const std::size_t start = entry->fileOffset + 32u * static_cast<std::size_t>(tile);
    for (std::size_t i = 0; i < bytes.size(); ++i) image[start + i] = bytes[i];
  });
  return true;
}

}  // namespace tobrel
