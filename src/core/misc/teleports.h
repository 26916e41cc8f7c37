#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/rom/rom_image.h"
#include "core/rom/rom_stream.h"

namespace tobrel {

// The 16 teleport destinations: a 25-byte game text name, two bytes this program
// leaves alone, and the X and Y coordinates (16 bits each).
inline constexpr std::uint32_t kTeleportsOffset = 0x157A9F;
inline constexpr int kTeleportCount = 16;
inline constexpr std::uint32_t kTeleportEntrySize = 31;
inline constexpr int kTeleportNameWidth = 25;
inline constexpr std::uint32_t kTeleportXField = 27;
inline constexpr std::uint32_t kTeleportYField = 29;

struct TeleportRecord {
  std::uint32_t fileOffset = 0;
  // All 25 decoded characters as the file holds them; the name is GameText(name).
  std::string name = std::string(kTeleportNameWidth, '\0');
  std::uint16_t x = 0;
  std::uint16_t y = 0;

  bool operator==(const TeleportRecord&) const = default;
};

using TeleportTable = std::array<TeleportRecord, kTeleportCount>;

void ReadTeleports(RomImage& rom, TeleportTable& table);
// Each writes its field at once and keeps in the record what the file then holds.
// The name is cut to 25 characters and padded with 0; a coordinate keeps its low
// 16 bits.
void WriteTeleportName(TeleportRecord& record, RomStream& stream, std::string_view text);
void WriteTeleportX(TeleportRecord& record, RomStream& stream, std::int32_t value);
void WriteTeleportY(TeleportRecord& record, RomStream& stream, std::int32_t value);

}  // namespace tobrel
