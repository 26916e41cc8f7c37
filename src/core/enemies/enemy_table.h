#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/rom/rom_image.h"
#include "core/rom/rom_stream.h"

namespace tobrel {

// The game's enemy configuration: 230 entries of 94 bytes each (offsets as in a
// headered image, see FileOffset).
inline constexpr std::uint32_t kEnemyTableOffset = 1415143;
inline constexpr std::uint32_t kEnemyEntrySize = 94;
inline constexpr int kEnemyCount = 230;
inline constexpr int kEnemyNameWidth = 25;

// The in-memory copy of one entry. Every number has the width of its ROM field, so
// it always equals what the file holds. `index` is the entry's place in the ROM
// table and identifies the enemy whatever the list order; `romOffset` is where the
// entry starts in the file. The bytes of the entry that no field owns are not kept.
struct EnemyRecord {
  std::uint32_t romOffset = 0;
  std::uint8_t theFlag = 0;
  std::string name;  // decoded game characters (bytes 1-255), at most 25
  std::uint8_t index = 0;
  std::uint16_t battleSprite = 0;
  std::uint16_t outsidePicture = 0;
  std::uint16_t hp = 0;
  std::uint16_t pp = 0;
  std::uint32_t experience = 0;
  std::uint16_t money = 0;
  std::uint8_t speed = 0;
  std::uint32_t startText = 0;
  std::uint32_t deathText = 0;
  std::uint8_t palette = 0;
  std::uint16_t offense = 0;
  std::uint16_t defense = 0;
  std::uint8_t item = 0;
  std::uint8_t itemFrequency = 0;
  std::uint8_t status = 0;
  std::array<std::uint16_t, 4> actions{};
  std::uint16_t finalAction = 0;
  std::uint8_t level = 0;
  std::uint8_t guts = 0;
  std::uint8_t luck = 0;
  std::uint8_t iq = 0;
  std::uint8_t bossFlag = 0;
  std::uint8_t deathSound = 0;
  std::uint16_t movement = 0;
  std::uint8_t actionOrder = 0;
  std::array<std::uint8_t, 4> arguments{};
  std::uint8_t finalArgument = 0;
  std::uint8_t gender = 0;
  std::uint8_t runFlag = 0;
  std::uint8_t fireVulnerability = 0;
  std::uint8_t freezeVulnerability = 0;
  std::uint8_t flashVulnerability = 0;
  std::uint8_t paralysisVulnerability = 0;
  std::uint8_t hypnosisVulnerability = 0;
  std::uint8_t row = 0;
  std::uint8_t mirrorSuccess = 0;
  std::uint8_t maxCall = 0;
  std::uint8_t missRate = 0;
  std::uint8_t type = 0;
  std::uint8_t music = 0;

  bool operator==(const EnemyRecord&) const = default;
};

// The enemies in the current list order: position p is position p of every list.
using EnemyTable = std::array<EnemyRecord, kEnemyCount>;

// Reads all 230 entries: one seek, then every byte in order. Bytes past the end of a
// short file read as 255 and are kept like any other byte. Each record keeps its
// offset in this file.
void ReadEnemyTable(RomImage& rom, EnemyTable& table);

// Field writers. Each writes its field at once (seek, flush, bytes low first, flush)
// and stores in the record what the file then holds: the value cut to the field's
// width, or on a failed write the bytes found there. Values are not range-checked.
void WriteTheFlag(EnemyRecord& record, RomStream& stream, std::uint32_t value);
void WriteType(EnemyRecord& record, RomStream& stream, std::uint32_t value);
void WriteBattleSprite(EnemyRecord& record, RomStream& stream, std::uint32_t value);
void WriteOutsidePicture(EnemyRecord& record, RomStream& stream, std::uint32_t value);
void WriteHp(EnemyRecord& record, RomStream& stream, std::uint32_t value);
void WritePp(EnemyRecord& record, RomStream& stream, std::uint32_t value);
void WriteExperience(EnemyRecord& record, RomStream& stream, std::uint32_t value);
void WriteMoney(EnemyRecord& record, RomStream& stream, std::uint32_t value);
void WriteMovement(EnemyRecord& record, RomStream& stream, std::uint32_t value);
void WriteStartText(EnemyRecord& record, RomStream& stream, std::uint32_t value);
void WriteDeathText(EnemyRecord& record, RomStream& stream, std::uint32_t value);
void WritePalette(EnemyRecord& record, RomStream& stream, std::uint32_t value);
void WriteLevel(EnemyRecord& record, RomStream& stream, std::uint32_t value);
void WriteMusic(EnemyRecord& record, RomStream& stream, std::uint32_t value);
void WriteOffense(EnemyRecord& record, RomStream& stream, std::uint32_t value);
void WriteDefense(EnemyRecord& record, RomStream& stream, std::uint32_t value);
void WriteSpeed(EnemyRecord& record, RomStream& stream, std::uint32_t value);
void WriteGuts(EnemyRecord& record, RomStream& stream, std::uint32_t value);
void WriteLuck(EnemyRecord& record, RomStream& stream, std::uint32_t value);
void WriteIq(EnemyRecord& record, RomStream& stream, std::uint32_t value);
void WriteFinalArgument(EnemyRecord& record, RomStream& stream, std::uint32_t value);
void WriteGender(EnemyRecord& record, RomStream& stream, std::uint32_t value);
void WriteRunFlag(EnemyRecord& record, RomStream& stream, std::uint32_t value);
void WriteFireVulnerability(EnemyRecord& record, RomStream& stream, std::uint32_t value);
void WriteFreezeVulnerability(EnemyRecord& record, RomStream& stream, std::uint32_t value);
void WriteFlashVulnerability(EnemyRecord& record, RomStream& stream, std::uint32_t value);
void WriteParalysisVulnerability(EnemyRecord& record, RomStream& stream, std::uint32_t value);
void WriteHypnosisVulnerability(EnemyRecord& record, RomStream& stream, std::uint32_t value);
void WriteRow(EnemyRecord& record, RomStream& stream, std::uint32_t value);
void WriteMirrorSuccess(EnemyRecord& record, RomStream& stream, std::uint32_t value);
void WriteMissRate(EnemyRecord& record, RomStream& stream, std::uint32_t value);
void WriteActionOrder(EnemyRecord& record, RomStream& stream, std::uint32_t value);
void WriteFinalAction(EnemyRecord& record, RomStream& stream, std::uint32_t value);
void WriteItemFrequency(EnemyRecord& record, RomStream& stream, std::uint32_t value);
void WriteItem(EnemyRecord& record, RomStream& stream, std::uint32_t value);
void WriteStatus(EnemyRecord& record, RomStream& stream, std::uint32_t value);
void WriteDeathSound(EnemyRecord& record, RomStream& stream, std::uint32_t value);
void WriteMaxCall(EnemyRecord& record, RomStream& stream, std::uint32_t value);
// Action slots 0 to 3; any other slot writes nothing.
void WriteAction(EnemyRecord& record, RomStream& stream, int slot, std::uint32_t value);
void WriteArgument(EnemyRecord& record, RomStream& stream, int slot, std::uint32_t value);
// Writes all 25 name bytes: the first 25 characters of `text` encoded, then 0 bytes.
// The record keeps the name as it now reads back from the file.
void WriteName(EnemyRecord& record, RomStream& stream, std::string_view text);

}  // namespace tobrel
