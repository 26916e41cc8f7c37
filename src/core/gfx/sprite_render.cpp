#include "core/gfx/sprite_render.h"


namespace tobrel {

namespace {

// Small letters, 3 x 5 pixels, the leftmost pixel in bit 2; other characters are a space.
std::array<std::uint8_t, 5> LetterRows(char letter) {
  switch (letter) {
    case 'c': return {0, 7, 4, 4, 7};
    case 'd': return {1, 7, 5, 5, 7};
    case 'e': return {0, 7, 7, 4, 7};
    case 'i': return {2, 0, 2, 2, 2};
    case 'm': return {0, 7, 7, 5, 5};
    case 'n': return {0, 6, 5, 5, 5};
    case 'o': return {0, 7, 5, 5, 7};
    case 'p': return {0, 7, 5, 7, 4};
    case 'r': return {0, 6, 4, 4, 4};
    case 't': return {2, 7, 2, 2, 3};
    case 'u': return {0, 5, 5, 5, 7};
    case 'v': return {0, 5, 5, 5, 2};
    default: return {0, 0, 0, 0, 0};
  }
}

}  // namespace

SpritePreview PlaceholderPreview(std::string_view word) {
  constexpr std::uint32_t kLine = 0x808080;
  constexpr std::uint32_t kText = 0xFFFFFF;
  SpritePreview preview;  // the black box
  auto put = [&preview](int x, int y, std::uint32_t rgb) {
    if (x >= 0 && y >= 0 && x < preview.width && y < preview.height) {
      preview.pixels[static_cast<std::size_t>(y * preview.width + x)] = rgb;
    }
  };
  // A box of 48 x 48 pixels near the top, crossed from corner to corner.
  constexpr int kLeft = 8, kTop = 8, kSide = 48;
  for (int i = 0; i < kSide; ++i) {
    put(kLeft + i, kTop, kLine);
    put(kLeft + i, kTop + kSide - 1, kLine);
    put(kLeft, kTop + i, kLine);
    put(kLeft + kSide - 1, kTop + i, kLine);
    put(kLeft + i, kTop + i, kLine);
    put(kLeft + kSide - 1 - i, kTop + i, kLine);
  }
  // The word centred below it, each letter 3 pixels and a space.
  const int wordWidth = static_cast<int>(word.size()) * 4 - 1;
  const int left = (preview.width - wordWidth) / 2;
  const int top = kTop + kSide + 8;
  for (std::size_t n = 0; n < word.size(); ++n) {
    const std::array<std::uint8_t, 5> rows = LetterRows(word[n]);
    for (int y = 0; y < 5; ++y) {
      for (int x = 0; x < 3; ++x) {
        if (rows[static_cast<std::size_t>(y)] & (4 >> x)) put(left + static_cast<int>(n) * 4 + x, top + y, kText);
      }
    }
  }
  return preview;
}

SpritePreview RenderSpritePreview(RomImage& rom, int outsidePicture) {
  if (!rom.stream.IsOpen() || outsidePicture < 0 || outsidePicture >= kSpriteGroupCount) return {};
  const SpriteGroup group = ReadSpriteGroup(rom, outsidePicture);
  const std::optional<SpriteFrame> frame = FrameOfGroup(rom, group, group.PreviewFrame());
  if (!frame) return PlaceholderPreview(kNoPictureWord);
  return RenderFramePreview(rom, *frame, ReadSpritePalette(rom, group.palette));
}

SpritePreview RenderFramePreview(RomImage& rom, const SpriteFrame& frame,
                                 const std::array<std::uint32_t, 16>& colours) {
  SpritePreview preview;  // starts as the black box
  if (!rom.stream.IsOpen()) return preview;
  const SpritePixels decoded = DecodeSpriteFrame(rom, frame);
  preview.frameAt = static_cast<std::int64_t>(frame.at);
  preview.pictureWidth = 8 * frame.width;
  preview.pictureHeight = 8 * frame.height;
  // Sizes are whole tiles, so the halves are exact and the picture sits in the middle.
  preview.pictureLeft = (preview.width - preview.pictureWidth) / 2;
  preview.pictureTop = (preview.height - preview.pictureHeight) / 2;

  for (int y = 0; y < preview.pictureHeight; ++y) {
    for (int x = 0; x < preview.pictureWidth; ++x) {
      const std::uint8_t colour = decoded[static_cast<std::size_t>(y * kSpritePixelsWidth + x)];
      if (colour == 0) continue;  // transparent: the box shows through
      preview.pixels[static_cast<std::size_t>((preview.pictureTop + y) * preview.width + preview.pictureLeft + x)] =
          colours[colour & 0x0F];
    }
  }
  return preview;
}

}  // namespace tobrel
