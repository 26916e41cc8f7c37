/*
 * Reads and writes three small ROM tables: phone entries, ailment names and battle menu texts.
 * Each record keeps the file offset set while reading, and the writers depend on it, so a table
 * must be read before it is written. Ailment names and battle menu texts share one reader and one
 * writer, which work from each record's own width.
 */
#include "core/misc/misc_text.h"

#include "core/rom/field_io.h"
#include "core/rom/game_string.h"
#include "core/text/game_text_field.h"

namespace tobrel {
namespace {

// Entries follow one another; `width(i)` gives the bytes of entry i.
template <std::size_t N, typename Width>
void ReadShortTexts(RomImage& rom, std::uint32_t offset, std::array<ShortTextRecord, N>& table, Width width) {
  RomStream& stream = rom.stream;
  std::uint32_t at = FileOffset(rom, offset);
  stream.Seek(at);
  for (std::size_t i = 0; i < N; ++i) {
    table[i].fileOffset = at;
    table[i].width = width(static_cast<int>(i));
    table[i].text = ReadGameChars(stream, table[i].width);
    // Must advance by the same width that was just read, or the recorded offsets drift from the
    // stream. Battle menu text 10 starts 10 * 16 = 160 bytes after the first.
    at += static_cast<std::uint32_t>(table[i].width);
  }
}

// Uses the record's own offset and width, so 12, 16 and 25-byte fields all go through here.
void WriteShortText(ShortTextRecord& record, RomStream& stream, std::string_view text) {
  record.text = WriteGameTextField(stream, record.fileOffset, text, record.width);
}

}  // namespace

void ReadPhoneList(RomImage& rom, PhoneList& list) {
  RomStream& stream = rom.stream;
  const std::uint32_t start = FileOffset(rom, kPhoneListOffset);
  stream.Seek(start);
  for (int i = 0; i < kPhoneEntryCount; ++i) {
    PhoneEntry& entry = list[static_cast<std::size_t>(i)];
    entry.fileOffset = start + kPhoneEntrySize * static_cast<std::uint32_t>(i);
    entry.name = ReadGameChars(stream, kPhoneNameWidth);
    // Reading them keeps the stream in step: 25 + 2 = 27 is the pointer's offset, and its 4 bytes
    // complete the 31-byte entry.
    stream.ReadByte();  // the two bytes between the name and the pointer
    stream.ReadByte();
    entry.pointer = ReadLittleEndian(stream, 4);
  }
}

void ReadAilmentNames(RomImage& rom, AilmentNames& names) {
  ReadShortTexts(rom, kAilmentNamesOffset, names, [](int) { return kShortTextWidth; });
}

void ReadBattleMenu(RomImage& rom, BattleMenuTexts& texts) {
  // Fills every record from the usual place first, so the loop below only has to replace those
  // marked as moved.
  ReadShortTexts(rom, kBattleMenuOffset, texts, BattleMenuWidth);
  // The texts another tool moved are read where the game's code says they are.
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const TableLocation& location = rom.locations.battleMenu[i];
    if (location.place != TablePlace::Moved) continue;
    texts[i].fileOffset = static_cast<std::uint32_t>(rom.cartridgeStart + location.cartridgeOffset);
    // Offset and width are replaced together because later writes use both; the old width would
    // cut the text at 16 or 12 bytes.
    texts[i].width = kMovedBattleMenuWidth;
    rom.stream.Seek(texts[i].fileOffset);
    texts[i].text = ReadGameChars(rom.stream, kMovedBattleMenuWidth);
  }
}

void WritePhoneName(PhoneEntry& entry, RomStream& stream, std::string_view text) {
  entry.name = WriteGameTextField(stream, entry.fileOffset, text, kPhoneNameWidth);
}

// Only the four pointer bytes are written, so the two bytes before them stay as they are.
void WritePhonePointer(PhoneEntry& entry, RomStream& stream, std::uint32_t value) {
  entry.pointer = WriteField(stream, entry.fileOffset + kPhonePointerField, value, 4);
}

void WriteAilmentName(ShortTextRecord& record, RomStream& stream, std::string_view text) {
  WriteShortText(record, stream, text);
}

void WriteBattleMenuText(ShortTextRecord& record, RomStream& stream, std::string_view text) {
  WriteShortText(record, stream, text);
}

}  // namespace tobrel
