#include "core/gfx/picture_file.h"

namespace tobrel {

std::uint32_t PictureFile::ArgbAt(int x, int y) const {
  const std::size_t at =
      static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
  if (!indexed) return argb[at];
  const std::uint8_t index = indexes[at];
  // An index past the palette has no colour; it reads as opaque black.
  const std::uint32_t colour = index < paletteColours.size() ? paletteColours[index] & 0xFFFFFF : 0;
  const std::uint32_t alpha = index < paletteAlpha.size() ? paletteAlpha[index] : 255;
  return (alpha << 24) | colour;
}

}  // namespace tobrel
