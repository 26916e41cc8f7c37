/*
 * Loads the teleport table from the ROM in one sequential pass and notes where each entry starts,
 * so that a later edit can write a single field at its own place. The writers depend on that
 * offset, so ReadTeleports has to fill a record before it is written.
 */
#include "core/misc/teleports.h"

#include "core/rom/field_io.h"
#include "core/rom/game_string.h"
#include "core/text/game_text_field.h"

namespace tobrel {
namespace {

// The cast keeps the bit pattern: -1 reaches WriteField as 0xFFFFFFFF with a width of 2 bytes.
std::uint16_t WriteCoordinate(const TeleportRecord& record, RomStream& stream, std::uint32_t field,
                              std::int32_t value) {
  return static_cast<std::uint16_t>(
      WriteField(stream, record.fileOffset + field, static_cast<std::uint32_t>(value), 2));
}

}  // namespace

void ReadTeleports(RomImage& rom, TeleportTable& table) {
  RomStream& stream = rom.stream;
  const std::uint32_t start = FileOffset(rom, kTeleportsOffset);
  stream.Seek(start);
  for (int i = 0; i < kTeleportCount; ++i) {
    TeleportRecord& record = table[static_cast<std::size_t>(i)];
    // The stream is positioned once, before the loop, so the reads of one entry must take 31 bytes
    // (25 + 2 + 2 + 2) to stay in line with this offset; entry 2 starts 62 bytes in.
    record.fileOffset = start + kTeleportEntrySize * static_cast<std::uint32_t>(i);
    record.name = ReadGameChars(stream, kTeleportNameWidth);
    stream.ReadByte();  // the two bytes between the name and the coordinates
    stream.ReadByte();
    record.x = static_cast<std::uint16_t>(ReadLittleEndian(stream, 2));
    record.y = static_cast<std::uint16_t>(ReadLittleEndian(stream, 2));
  }
}

void WriteTeleportName(TeleportRecord& record, RomStream& stream, std::string_view text) {
  record.name = WriteGameTextField(stream, record.fileOffset, text, kTeleportNameWidth);
}

void WriteTeleportX(TeleportRecord& record, RomStream& stream, std::int32_t value) {
  record.x = WriteCoordinate(record, stream, kTeleportXField, value);
}

void WriteTeleportY(TeleportRecord& record, RomStream& stream, std::int32_t value) {
  record.y = WriteCoordinate(record, stream, kTeleportYField, value);
}

}  // namespace tobrel
