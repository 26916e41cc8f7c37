#pragma once

// A small image with overworld sprite groups laid out as the game keeps them, and a
// decoder of their frames written from the game's facts, for checking what the program
// draws and writes.
#include <array>
#include <cstdint>
#include <vector>

#include "support/rom_fixture.h"

namespace tobrel::testing {

// Cartridge offsets (the fixture's offsets are 512 higher, past its copier header).
inline constexpr std::uint32_t kFixtureGroupTable = 0x2F133F;
inline constexpr std::uint32_t kFixtureFirstGroup = 0x2F1A7F;
inline constexpr std::uint32_t kFixturePalettes = 0x30000;

// The fixture's frames: where, and their size in tiles.
struct FixtureFrame {
  std::uint32_t at;
  int width;
  int height;
};
inline constexpr FixtureFrame kFrameA{0x110000, 2, 3};   // groups 0 and 2: side
inline constexpr FixtureFrame kFrameB{0x1100C0, 2, 3};   // groups 0 and 2: front, shared
inline constexpr FixtureFrame kFrameC{0x110180, 4, 4};   // group 1
inline constexpr FixtureFrame kFrameD{0x110380, 4, 4};   // group 1
inline constexpr FixtureFrame kFrameE{0x110580, 1, 1};   // group 3, drawn mirrored
inline constexpr FixtureFrame kFrameF{0x110600, 8, 8};   // group 7

struct FixtureGroup {
  int number;
  std::uint32_t at;  // header
  int width;
  int height;
  int palette;
  std::uint8_t bank;
  std::vector<std::uint16_t> pointers;
};

inline std::uint16_t Low(const FixtureFrame& frame, bool mirrored = false) {
  return static_cast<std::uint16_t>((frame.at & 0xFFFF) | (mirrored ? 1u : 0u));
}

// Groups 0 (2 x 3, palette 0, 8 frames), 1 (4 x 4, palette 3, 4 frames: the preview is
// frame 0), 2 (like 0 in palette 6, sharing its frames), 3 (1 x 1, palette 7, frame 4
// mirrored) and 7 (8 x 8, palette 4). Group 4's entry points outside the image, group
// 5 has width 0, group 6 a bank outside the image; the others have no entry.
inline std::vector<FixtureGroup> FixtureGroups() {
  const std::uint16_t a = Low(kFrameA), b = Low(kFrameB), c = Low(kFrameC), d = Low(kFrameD);
  const std::uint16_t e = Low(kFrameE), f = Low(kFrameF);
  const std::uint16_t am = Low(kFrameA, true), em = Low(kFrameE, true);
  std::vector<FixtureGroup> groups;
  std::uint32_t at = kFixtureFirstGroup;
  auto add = [&](int number, int width, int height, int palette, std::vector<std::uint16_t> pointers) {
    groups.push_back({number, at, width, height, palette, 0xD1, pointers});
    at += 9 + 2 * static_cast<std::uint32_t>(pointers.size());
  };
  add(0, 2, 3, 0, {a, a, a, a, b, b, am, am});
  add(1, 4, 4, 3, {c, c, d, d});
  add(2, 2, 3, 6, {a, a, a, a, b, b, am, am});
  add(3, 1, 1, 7, {e, e, e, e, em, e, e, e});
  at = 0x2F2000;
  add(7, 8, 8, 4, {f, f, f, f, f, f, f, f});
  return groups;
}

inline std::vector<std::uint8_t> FixtureFrameBytes(const FixtureFrame& frame) {
  std::vector<std::uint8_t> bytes(32u * static_cast<std::size_t>(frame.width * frame.height));
  std::uint32_t state = frame.at;
  for (std::uint8_t& byte : bytes) {
    state = state * 1103515245u + 12345u;
    byte = static_cast<std::uint8_t>(state >> 16);
  }
  return bytes;
}

inline std::uint16_t FixturePaletteWord(int palette, int colour) {
  return static_cast<std::uint16_t>(((palette * 4 + colour) & 31) | (colour * 2) << 5 | (31 - palette * 3) << 10);
}

// Writes the fixture's groups, frames and palettes into `rom`.
inline void AddSpriteGroups(RomFixture& rom) {
  for (const FixtureGroup& group : FixtureGroups()) {
    rom.Put32(512 + kFixtureGroupTable + 4u * static_cast<std::uint32_t>(group.number), 0xC00000u + group.at);
    const std::uint32_t h = 512 + group.at;
    rom.Put8(h, static_cast<std::uint8_t>(group.height));
    rom.Put8(h + 1, static_cast<std::uint8_t>(group.width << 4));
    rom.Put8(h + 2, 3);
    rom.Put8(h + 3, static_cast<std::uint8_t>(group.palette << 1 | 0x10));  // other bits are the game's
    rom.Put8(h + 8, group.bank);
    for (std::size_t f = 0; f < group.pointers.size(); ++f) rom.Put16(h + 9 + 2 * static_cast<std::uint32_t>(f), group.pointers[f]);
  }
  rom.Put32(512 + kFixtureGroupTable + 4 * 4, 0xFF0000);  // past the 3 MiB image
  rom.Put32(512 + kFixtureGroupTable + 4 * 5, 0xEF3000);
  rom.Put8(512 + 0x2F3000, 2);  // height 2, width 0
  rom.Put8(512 + 0x2F3000 + 8, 0xD1);
  rom.Put32(512 + kFixtureGroupTable + 4 * 6, 0xEF3100);
  rom.Put8(512 + 0x2F3100, 2).Put8(512 + 0x2F3101, 0x20).Put8(512 + 0x2F3108, 0xF8);  // bank $F8 is past the end
  for (const FixtureFrame& frame : {kFrameA, kFrameB, kFrameC, kFrameD, kFrameE, kFrameF}) {
    rom.PutBytes(512 + frame.at, FixtureFrameBytes(frame));
  }
  for (int p = 0; p < 8; ++p) {
    for (int c = 0; c < 16; ++c) rom.Put16(512 + kFixturePalettes + static_cast<std::uint32_t>(p * 32 + c * 2), FixturePaletteWord(p, c));
  }
}

inline RomFixture SpriteGroupsRom() {
  RomFixture rom;
  rom.EarthBound();
  AddSpriteGroups(rom);
  return rom;
}

// The colour of a palette word: 5 bits a channel, red lowest, widened as c * 8 + c / 4.
inline std::uint32_t FixtureRgb(std::uint16_t word) {
  auto widen = [](unsigned c) { return c * 8 + c / 4; };
  return widen(word & 31u) << 16 | widen((word >> 5) & 31u) << 8 | widen((word >> 10) & 31u);
}

// The colour numbers of a frame as the game draws it: tiles in rows from the top left,
// each 8 rows of planes 0 and 1 in bytes 2r, 2r + 1 and planes 2 and 3 sixteen bytes on,
// bit 7 the leftmost pixel; mirrored ones mirrored left to right. Row-major, width * 8
// pixels a row.
inline std::vector<int> FixtureDecode(const std::vector<std::uint8_t>& bytes, int width, int height, bool mirrored) {
  const int w = width * 8;
  std::vector<int> pixels(static_cast<std::size_t>(w * height * 8));
  for (int tile = 0; tile < width * height; ++tile) {
    const std::size_t base = 32u * static_cast<std::size_t>(tile);
    for (int r = 0; r < 8; ++r) {
      for (int c = 0; c < 8; ++c) {
        const int bit = 7 - c;
        int colour = 0;
        for (int plane = 0; plane < 4; ++plane) {
          const std::size_t at = base + (plane >= 2 ? 16 : 0) + 2u * static_cast<std::size_t>(r) + (plane & 1);
          colour |= ((bytes[at] >> bit) & 1) << plane;
        }
        int x = (tile % width) * 8 + c;
        const int y = (tile / width) * 8 + r;
        if (mirrored) x = w - 1 - x;
        pixels[static_cast<std::size_t>(y * w + x)] = colour;
      }
    }
  }
  return pixels;
}

}  // namespace tobrel::testing
