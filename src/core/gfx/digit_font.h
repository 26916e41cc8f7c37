#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/gfx/picture_file.h"

namespace tobrel {

// A tiny built-in font of the ten digits, 3 x 5 pixels each, for numbers drawn into
// pictures the core makes (no font of the system is at hand there).
inline constexpr int kDigitWidth = 3;
inline constexpr int kDigitHeight = 5;

// Each digit as five rows of three bits, the leftmost pixel in bit 2.
// clang-format off
inline constexpr std::array<std::array<std::uint8_t, kDigitHeight>, 10> kDigitRows = {{
    {7, 5, 5, 5, 7},  // 0
    {2, 6, 2, 2, 7},  // 1
    {7, 1, 7, 4, 7},  // 2
    {7, 1, 7, 1, 7},  // 3
    {5, 5, 7, 1, 1},  // 4
    {7, 4, 7, 1, 7},  // 5
    {7, 4, 7, 5, 7},  // 6
    {7, 1, 1, 1, 1},  // 7
    {7, 5, 7, 5, 7},  // 8
    {7, 5, 7, 1, 7},  // 9
}};
// clang-format on

// Draws the digits of `digits` (other characters are skipped over as a space) into the
// colour picture `picture` with the top-left corner at (left, top), each font pixel a
// `scale` x `scale` square of `argb`, one font pixel of space between digits. Pixels
// outside the picture are left out.
void DrawDigits(PictureFile& picture, int left, int top, std::string_view digits, int scale,
                std::uint32_t argb);

}  // namespace tobrel
