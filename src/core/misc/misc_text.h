#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/rom/rom_image.h"
#include "core/rom/rom_stream.h"

namespace tobrel {

// The phone list: 5 entries of a 25-byte game text name, two bytes this program
// leaves alone, and a 32-bit pointer.
inline constexpr std::uint32_t kPhoneListOffset = 0x157CAE;
inline constexpr int kPhoneEntryCount = 5;
inline constexpr std::uint32_t kPhoneEntrySize = 31;
inline constexpr int kPhoneNameWidth = 25;
inline constexpr std::uint32_t kPhonePointerField = 27;

// Ailment names and battle menu texts: 16-byte game text fields with no room for a
// terminating 0.
inline constexpr std::uint32_t kAilmentNamesOffset = 0x45D70;
inline constexpr int kAilmentNameCount = 10;
inline constexpr std::uint32_t kBattleMenuOffset = 0x4A1E1;
inline constexpr int kBattleMenuCount = 11;
inline constexpr int kShortTextWidth = 16;
// The battle menu's last text ("Do Nothing") has 12 bytes: the game's list of actions
// that can target a fallen character starts right after it.
inline constexpr int kLastBattleMenuWidth = 12;

struct PhoneEntry {
  std::uint32_t fileOffset = 0;
  // All 25 decoded characters as the file holds them; the name is GameText(name).
  std::string name = std::string(kPhoneNameWidth, '\0');
  std::uint32_t pointer = 0;
};

struct ShortTextRecord {
  std::uint32_t fileOffset = 0;
  // The field's bytes: 16, 12 for the last battle menu text, or 25 for a battle menu
  // text another tool moved (up to 24 characters and a 0).
  int width = kShortTextWidth;
  // All `width` decoded characters; the text is GameText(text), all of them when none is 0.
  std::string text = std::string(kShortTextWidth, '\0');
};

using PhoneList = std::array<PhoneEntry, kPhoneEntryCount>;
using AilmentNames = std::array<ShortTextRecord, kAilmentNameCount>;
using BattleMenuTexts = std::array<ShortTextRecord, kBattleMenuCount>;

void ReadPhoneList(RomImage& rom, PhoneList& list);
void ReadAilmentNames(RomImage& rom, AilmentNames& names);
void ReadBattleMenu(RomImage& rom, BattleMenuTexts& texts);

// The bytes of battle menu text `n`: 16, or 12 for the last one.
constexpr int BattleMenuWidth(int n) { return n == kBattleMenuCount - 1 ? kLastBattleMenuWidth : kShortTextWidth; }

// Each writes its field at once and keeps in the record what the file then holds.
// Texts are cut to the field's width (the record's `width`) and padded with 0.
void WritePhoneName(PhoneEntry& entry, RomStream& stream, std::string_view text);
void WritePhonePointer(PhoneEntry& entry, RomStream& stream, std::uint32_t value);
void WriteAilmentName(ShortTextRecord& record, RomStream& stream, std::string_view text);
void WriteBattleMenuText(ShortTextRecord& record, RomStream& stream, std::string_view text);

}  // namespace tobrel
