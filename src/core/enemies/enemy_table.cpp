/*
 * Loads the enemy table from the ROM into records and writes single fields back. ReadEnemyTable
 * walks the entries in one sequential pass and gives each record its index and file offset. The
 * field writers later add a fixed offset to that stored romOffset, so they reach the right entry
 * even after the list has been sorted. Both directions describe the same 94-byte layout, once as
 * the order of reads in ReadEntry and once as FieldOffset, and the two must stay in step.
 */
#include "core/enemies/enemy_table.h"

#include "core/rom/field_io.h"
#include "core/rom/game_string.h"
#include "core/text/game_text_field.h"

namespace tobrel {
namespace {

// Reads the entry's bytes in ROM order from the stream's position.
class EntryReader {
 public:
  // Keeps a reference and no position of its own, so the stream must outlive the reader and other
  // reads on that stream advance it too.
  explicit EntryReader(RomStream& stream) : m_stream(stream) {}

  std::uint32_t Number(int width) { return ReadLittleEndian(m_stream, width); }
  std::uint8_t Byte() { return m_stream.ReadByte(); }
  // Two bytes cannot exceed 65535, so the cast loses nothing.
  std::uint16_t Word() { return static_cast<std::uint16_t>(Number(2)); }
  void Skip(int count) {
    for (int i = 0; i < count; ++i) m_stream.ReadByte();
  }

 private:
  RomStream& m_stream;
};

// The order of these statements is the layout: nothing seeks between fields, so a read that is
// left out, added or given another width shifts every field after it and all later entries. The
// order of members in EnemyRecord differs and has no bearing here. `in` must wrap the same stream
// that is passed beside it.
void ReadEntry(EntryReader& in, RomStream& stream, EnemyRecord& r) {
  r.theFlag = in.Byte();                                    // 0
  // Read straight from the stream, which `in` shares, so the next Byte() continues at offset 26.
  // The full field width is consumed however short the name is.
  r.name = GameText(ReadGameChars(stream, kEnemyNameWidth));  // 1-25
  r.gender = in.Byte();                                     // 26
  r.type = in.Byte();                                       // 27
  r.battleSprite = in.Word();                               // 28-29
  r.outsidePicture = in.Word();                             // 30-31
  r.runFlag = in.Byte();                                    // 32
  r.hp = in.Word();                                         // 33-34
  r.pp = in.Word();                                         // 35-36
  // Four bytes, low byte first: 10 27 00 00 in hexadecimal gives 10000.
  r.experience = in.Number(4);                              // 37-40
  r.money = in.Word();                                      // 41-42
  r.movement = in.Word();                                   // 43-44
  r.startText = in.Number(4);                               // 45-48
  r.deathText = in.Number(4);                               // 49-52
  r.palette = in.Byte();                                    // 53
  r.level = in.Byte();                                      // 54
  r.music = in.Byte();                                      // 55
  r.offense = in.Word();                                    // 56-57
  r.defense = in.Word();                                    // 58-59
  r.speed = in.Byte();                                      // 60
  r.guts = in.Byte();                                       // 61
  r.luck = in.Byte();                                       // 62
  r.fireVulnerability = in.Byte();                          // 63
  r.freezeVulnerability = in.Byte();                        // 64
  r.flashVulnerability = in.Byte();                         // 65
  r.paralysisVulnerability = in.Byte();                     // 66
  r.hypnosisVulnerability = in.Byte();                      // 67
  r.missRate = in.Byte();                                   // 68
  r.actionOrder = in.Byte();                                // 69
  // Actions and arguments are not interleaved: all four action words come first, then the final
  // action, then the four argument bytes and the final argument.
  for (auto& action : r.actions) action = in.Word();        // 70-77
  r.finalAction = in.Word();                                // 78-79
  for (auto& argument : r.arguments) argument = in.Byte();  // 80-83
  r.finalArgument = in.Byte();                              // 84
  r.iq = in.Byte();                                         // 85
  r.bossFlag = in.Byte();                                   // 86
  r.itemFrequency = in.Byte();                              // 87
  r.item = in.Byte();                                       // 88
  r.status = in.Byte();                                     // 89
  r.deathSound = in.Byte();                                 // 90
  r.row = in.Byte();                                        // 91
  r.maxCall = in.Byte();                                    // 92
  // This read ends the entry: offsets 0 to 93 make 94 bytes, equal to kEnemyEntrySize, which
  // leaves the stream at the start of the next entry.
  r.mirrorSuccess = in.Byte();                              // 93
}

// Offsets of the written fields within an entry.
enum FieldOffset : std::uint32_t {
  // Each offset is the previous one plus the width of the previous field, for example experience
  // at 37 takes four bytes and puts money at 41. They must agree with the offsets noted in
  // ReadEntry.
  kTheFlagAt = 0,
  kNameAt = 1,
  kGenderAt = 26,
  kTypeAt = 27,
  kBattleSpriteAt = 28,
  kOutsidePictureAt = 30,
  kRunFlagAt = 32,
  kHpAt = 33,
  kPpAt = 35,
  kExperienceAt = 37,
  kMoneyAt = 41,
  kMovementAt = 43,
  kStartTextAt = 45,
  kDeathTextAt = 49,
  kPaletteAt = 53,
  kLevelAt = 54,
  kMusicAt = 55,
  kOffenseAt = 56,
  kDefenseAt = 58,
  kSpeedAt = 60,
  kGutsAt = 61,
  kLuckAt = 62,
  kFireAt = 63,
  kFreezeAt = 64,
  kFlashAt = 65,
  kParalysisAt = 66,
  kHypnosisAt = 67,
  kMissRateAt = 68,
  kActionOrderAt = 69,
  kActionsAt = 70,
  kFinalActionAt = 78,
  kArgumentsAt = 80,
  kFinalArgumentAt = 84,
  kIqAt = 85,
  // Offset 86 is passed over because bossFlag is loaded but has no writer among the functions
  // below.
  kItemFrequencyAt = 87,
  kItemAt = 88,
  kStatusAt = 89,
  kDeathSoundAt = 90,
  kRowAt = 91,
  kMaxCallAt = 92,
  kMirrorSuccessAt = 93,
};

// Common path of the numeric writers. The byte count comes from the type of the record's member,
// so changing that type also changes how many bytes go to the ROM. `field` must be a member of
// `record`, and `at` must be the offset of that same member; nothing here checks the pairing.
template <typename Field>
void Write(Field& field, const EnemyRecord& record, RomStream& stream, std::uint32_t at,
           std::uint32_t value) {
  constexpr int width = static_cast<int>(sizeof(Field));
  // The record takes the value WriteField returns, not the one asked for, so the two can differ.
  // Asking for 70000 hp stores 4464 after a successful write, because only the low 16 bits fit.
  field = static_cast<Field>(WriteField(stream, record.romOffset + at, value, width));
}

// Slots are signed, so negatives have to be refused before the callers cast them to an unsigned
// index.
bool IsSlot(int slot) { return slot >= 0 && slot < 4; }

}  // namespace

// Replaces the whole table and leaves it in ROM order, whatever order it had before. A caller that
// shows another list order has to sort again afterwards.
void ReadEnemyTable(RomImage& rom, EnemyTable& table) {
  RomStream& stream = rom.stream;
  const std::uint32_t start = FileOffset(rom, kEnemyTableOffset);
  stream.Seek(start);
  stream.Flush();
  EntryReader in(stream);
  for (int i = 0; i < kEnemyCount; ++i) {
    EnemyRecord& record = table[static_cast<std::size_t>(i)];
    // The highest index is 229, so it fits in a byte.
    record.index = static_cast<std::uint8_t>(i);
    // The entry with index 2 starts 188 bytes after the table start, which puts its level field at
    // start + 242. The offset travels with the record when the list is sorted.
    record.romOffset = start + kEnemyEntrySize * static_cast<std::uint32_t>(i);
    ReadEntry(in, stream, record);
  }
}

// Each of these pairs a member with its offset and leaves width and storing to Write. A new one
// needs both to name the same field, since a wrong offset still compiles and overwrites a
// neighbour.
void WriteTheFlag(EnemyRecord& r, RomStream& s, std::uint32_t v) { Write(r.theFlag, r, s, kTheFlagAt, v); }
void WriteType(EnemyRecord& r, RomStream& s, std::uint32_t v) { Write(r.type, r, s, kTypeAt, v); }
void WriteBattleSprite(EnemyRecord& r, RomStream& s, std::uint32_t v) { Write(r.battleSprite, r, s, kBattleSpriteAt, v); }
void WriteOutsidePicture(EnemyRecord& r, RomStream& s, std::uint32_t v) { Write(r.outsidePicture, r, s, kOutsidePictureAt, v); }
void WriteHp(EnemyRecord& r, RomStream& s, std::uint32_t v) { Write(r.hp, r, s, kHpAt, v); }
void WritePp(EnemyRecord& r, RomStream& s, std::uint32_t v) { Write(r.pp, r, s, kPpAt, v); }
void WriteExperience(EnemyRecord& r, RomStream& s, std::uint32_t v) { Write(r.experience, r, s, kExperienceAt, v); }
void WriteMoney(EnemyRecord& r, RomStream& s, std::uint32_t v) { Write(r.money, r, s, kMoneyAt, v); }
void WriteMovement(EnemyRecord& r, RomStream& s, std::uint32_t v) { Write(r.movement, r, s, kMovementAt, v); }
void WriteStartText(EnemyRecord& r, RomStream& s, std::uint32_t v) { Write(r.startText, r, s, kStartTextAt, v); }
void WriteDeathText(EnemyRecord& r, RomStream& s, std::uint32_t v) { Write(r.deathText, r, s, kDeathTextAt, v); }
void WritePalette(EnemyRecord& r, RomStream& s, std::uint32_t v) { Write(r.palette, r, s, kPaletteAt, v); }
void WriteLevel(EnemyRecord& r, RomStream& s, std::uint32_t v) { Write(r.level, r, s, kLevelAt, v); }
void WriteMusic(EnemyRecord& r, RomStream& s, std::uint32_t v) { Write(r.music, r, s, kMusicAt, v); }
void WriteOffense(EnemyRecord& r, RomStream& s, std::uint32_t v) { Write(r.offense, r, s, kOffenseAt, v); }
void WriteDefense(EnemyRecord& r, RomStream& s, std::uint32_t v) { Write(r.defense, r, s, kDefenseAt, v); }
void WriteSpeed(EnemyRecord& r, RomStream& s, std::uint32_t v) { Write(r.speed, r, s, kSpeedAt, v); }
void WriteGuts(EnemyRecord& r, RomStream& s, std::uint32_t v) { Write(r.guts, r, s, kGutsAt, v); }
void WriteLuck(EnemyRecord& r, RomStream& s, std::uint32_t v) { Write(r.luck, r, s, kLuckAt, v); }
void WriteIq(EnemyRecord& r, RomStream& s, std::uint32_t v) { Write(r.iq, r, s, kIqAt, v); }
void WriteFinalArgument(EnemyRecord& r, RomStream& s, std::uint32_t v) { Write(r.finalArgument, r, s, kFinalArgumentAt, v); }
void WriteGender(EnemyRecord& r, RomStream& s, std::uint32_t v) { Write(r.gender, r, s, kGenderAt, v); }
void WriteRunFlag(EnemyRecord& r, RomStream& s, std::uint32_t v) { Write(r.runFlag, r, s, kRunFlagAt, v); }
void WriteFireVulnerability(EnemyRecord& r, RomStream& s, std::uint32_t v) { Write(r.fireVulnerability, r, s, kFireAt, v); }
void WriteFreezeVulnerability(EnemyRecord& r, RomStream& s, std::uint32_t v) { Write(r.freezeVulnerability, r, s, kFreezeAt, v); }
void WriteFlashVulnerability(EnemyRecord& r, RomStream& s, std::uint32_t v) { Write(r.flashVulnerability, r, s, kFlashAt, v); }
void WriteParalysisVulnerability(EnemyRecord& r, RomStream& s, std::uint32_t v) { Write(r.paralysisVulnerability, r, s, kParalysisAt, v); }
void WriteHypnosisVulnerability(EnemyRecord& r, RomStream& s, std::uint32_t v) { Write(r.hypnosisVulnerability, r, s, kHypnosisAt, v); }
void WriteRow(EnemyRecord& r, RomStream& s, std::uint32_t v) { Write(r.row, r, s, kRowAt, v); }
void WriteMirrorSuccess(EnemyRecord& r, RomStream& s, std::uint32_t v) { Write(r.mirrorSuccess, r, s, kMirrorSuccessAt, v); }
void WriteMissRate(EnemyRecord& r, RomStream& s, std::uint32_t v) { Write(r.missRate, r, s, kMissRateAt, v); }
void WriteActionOrder(EnemyRecord& r, RomStream& s, std::uint32_t v) { Write(r.actionOrder, r, s, kActionOrderAt, v); }
void WriteFinalAction(EnemyRecord& r, RomStream& s, std::uint32_t v) { Write(r.finalAction, r, s, kFinalActionAt, v); }
void WriteItemFrequency(EnemyRecord& r, RomStream& s, std::uint32_t v) { Write(r.itemFrequency, r, s, kItemFrequencyAt, v); }
void WriteItem(EnemyRecord& r, RomStream& s, std::uint32_t v) { Write(r.item, r, s, kItemAt, v); }
void WriteStatus(EnemyRecord& r, RomStream& s, std::uint32_t v) { Write(r.status, r, s, kStatusAt, v); }
void WriteDeathSound(EnemyRecord& r, RomStream& s, std::uint32_t v) { Write(r.deathSound, r, s, kDeathSoundAt, v); }
void WriteMaxCall(EnemyRecord& r, RomStream& s, std::uint32_t v) { Write(r.maxCall, r, s, kMaxCallAt, v); }

void WriteAction(EnemyRecord& r, RomStream& s, int slot, std::uint32_t v) {
  if (!IsSlot(slot)) return;
  // Actions are words, hence the factor 2: slot 2 lies at 70 + 4 = 74. A slot 4 would land on 78,
  // the final action, which has its own writer.
  auto at = kActionsAt + 2 * static_cast<std::uint32_t>(slot);
  Write(r.actions[static_cast<std::size_t>(slot)], r, s, at, v);
}

void WriteArgument(EnemyRecord& r, RomStream& s, int slot, std::uint32_t v) {
  if (!IsSlot(slot)) return;
  // Arguments are single bytes, so slot 3 lies at 83, just before the final argument at 84.
  auto at = kArgumentsAt + static_cast<std::uint32_t>(slot);
  Write(r.arguments[static_cast<std::size_t>(slot)], r, s, at, v);
}

// Goes through GameText like the name in ReadEntry, so an edited name and a loaded one have the
// same form. Only the record changes; a list sorted by name is not sorted again here.
void WriteName(EnemyRecord& r, RomStream& s, std::string_view text) {
  r.name = GameText(WriteGameTextField(s, r.romOffset + kNameAt, text, kEnemyNameWidth));
}

}  // namespace tobrel
