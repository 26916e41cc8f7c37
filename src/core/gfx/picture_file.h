#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tobrel {

// A picture as a picture file holds it, before any of the program's rules: a palette
// picture keeps its palette indexes, any other picture has a colour per pixel. The
// file formats themselves are read and written outside the core.
struct PictureFile {
  int width = 0;
  int height = 0;

  // A palette picture: one index per pixel, row-major from the top left, and per
  // palette entry its colour (0xRRGGBB) and opacity (0 transparent .. 255 opaque).
  bool indexed = false;
  std::vector<std::uint8_t> indexes;
  std::vector<std::uint32_t> paletteColours;
  std::vector<std::uint8_t> paletteAlpha;

  // Any other picture: 0xAARRGGBB per pixel, row-major from the top left.
  std::vector<std::uint32_t> argb;

  std::size_t PixelCount() const {
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  }
  // Whether the pixels are there: a reader may give only the size of a picture far
  // too large to be one of ours.
  bool HasPixels() const { return (indexed ? indexes.size() : argb.size()) == PixelCount(); }
  // The colour and opacity of pixel (x, y) as 0xAARRGGBB, either way it is held.
  std::uint32_t ArgbAt(int x, int y) const;
};

}  // namespace tobrel
