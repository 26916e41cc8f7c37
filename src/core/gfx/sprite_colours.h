#pragma once

#include <array>
#include <cstdint>

namespace tobrel {

namespace sprite_data {

// Five palettes of 16 colours as 0xRRGGBB; colour 0 of each is black.
// clang-format off
inline constexpr std::array<std::uint32_t, 80> kPaletteColours = {{
    // palette 0
    0x000000, 0xF0F0F0, 0xC8C8C8, 0x90A080,
    0x00A080, 0x008070, 0x507060, 0xF0B090,
    0xC89878, 0xF09090, 0xF00060, 0x900018,
    0xE0D020, 0xF09000, 0x7070F0, 0x302020,
    // palette 1
    0x000000, 0xF0F8F8, 0xA8A8A8, 0x888888,
    0x98782C, 0xF03040, 0xE0D020, 0xF09400,
    0xC89878, 0xF09090, 0xF00060, 0x507860,
    0xE0D020, 0xC0D098, 0x909860, 0x302020,
    // palette 2
    0x000000, 0xF0F0B0, 0xC0B080, 0xC0A068,
    0x987858, 0x806040, 0x504028, 0xF0B090,
    0xC89878, 0x507058, 0xF0B090, 0xF09090,
    0xA088F0, 0x7058E0, 0x7070F0, 0x302020,
    // palette 3
    0x000000, 0xF0F0B0, 0xC0B080, 0xC0A068,
    0x987858, 0x806040, 0x504028, 0x00B080,
    0x009070, 0x507058, 0xF0B090, 0xF09090,
    0xF0F0F0, 0xC8C8C8, 0xF0F0F0, 0x302020,
    // palette 4
    0x000000, 0x6080F8, 0xF8F8F8, 0x7070F0,
    0x584898, 0x806040, 0x504028, 0xF0B090,
    0xF8F8F8, 0x485050, 0x507058, 0xF0B090,
    0xF09090, 0xA088F0, 0x7058E0, 0x500078,
}};
// clang-format on

constexpr std::array<std::uint32_t, 256> BuildSpriteColourTable() {
  std::array<std::uint32_t, 256> table{};  // slots past the palettes stay black
  for (std::size_t i = 0; i < kPaletteColours.size(); ++i) table[i] = kPaletteColours[i];
  return table;
}

}  // namespace sprite_data

// The colours of decoded sprite pixels, 0xRRGGBB, indexed by a SpritePixels byte
// (palette * 16 + colour). Only slots 0..79 are ever produced by decoding; the
// table has all 256 slots so that any byte is a safe index.
inline constexpr std::array<std::uint32_t, 256> SpriteColourTable =
    sprite_data::BuildSpriteColourTable();

}  // namespace tobrel
