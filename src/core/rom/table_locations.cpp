/*
 * Finds out whether another tool has moved certain game tables, by reading the addresses that the
 * game's own code loads. Each known code place is matched against a fixed instruction pattern; the
 * address in it is compared with the unchanged game's and turned into a cartridge offset.
 * ResolveTableLocations gathers the results, and MovedTables turns them into the list that
 * AnyMoved and MovedTablesText work from. The stream is repositioned along the way, so callers
 * must seek again before reading.
 */
#include "core/rom/table_locations.h"

#include <cstdio>

#include "core/base/hex_text.h"

namespace tobrel {
namespace {

// The cartridge offsets of the address sequences, and the addresses of the unchanged
// game.
constexpr std::uint32_t kPsiNamesCode = 0x1C423;
// A console address, not an offset: less 0xC00000 it gives cartridge offset 0x158D7A.
constexpr std::uint32_t kPsiNamesAddress = 0xD58D7A;
constexpr int kPsiNamesEntries = 17;

// `entry` is the index into `TableLocations::battleMenu`, `code` the cartridge offset of the
// loading instructions, and `address` what they load in the unchanged game.
struct BattleMenuCode {
  int entry;
  std::uint32_t code;
  std::uint32_t address;
};
// The addresses lie 16 bytes apart per entry: 0xC4A031 for 5, 0xC4A071 for 9. Entry 8 has no row,
// so the index must come from `entry` and not from the row.
constexpr std::array<BattleMenuCode, 5> kBattleMenuCode = {{
    {5, 0x237E0, 0xC4A031},
    {6, 0x23616, 0xC4A041},
    {7, 0x2378B, 0xC4A051},
    {9, 0x23808, 0xC4A071},
    {10, 0x23637, 0xC4A081},
}};

constexpr std::uint32_t kSpriteGroupsCode = 0x1DF9;
constexpr std::uint32_t kSpriteGroupsAddress = 0xEF133F;
constexpr std::uint32_t kFirstSpriteGroupAddress = 0xEF1A7F;

// The address the ten bytes at `at` load, or nothing when they are not the sequence.
std::optional<std::uint32_t> AddressSequenceAt(RomStream& stream, std::uint64_t at) {
  std::array<std::uint8_t, 10> b{};
  stream.Seek(at);
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = stream.ReadByte();
  // The pattern is 65816 code: load a 16-bit value, store it, load the bank, store that two bytes
  // further on. The cast makes the second store address wrap as a byte, so 0xFF is followed by
  // 0x01.
  const bool form = b[0] == 0xA9 && b[3] == 0x85 && b[5] == 0xA9 && b[7] == 0x00 && b[8] == 0x85 &&
                    b[9] == static_cast<std::uint8_t>(b[4] + 2);
  if (!form) return std::nullopt;
  // Puts low, middle and bank byte together: A9 7A 8D 85 0E A9 D5 00 85 10 gives 0xD58D7A.
  return static_cast<std::uint32_t>(b[1] | b[2] << 8 | b[6] << 16);
}

TableLocation LocationOf(RomStream& stream, std::uint32_t cartridgeStart, std::uint64_t cartridgeSize, bool exHiRom,
                         std::uint32_t code, std::uint32_t unchanged, std::uint64_t length) {
  std::optional<std::uint32_t> address = AddressSequenceAt(stream, std::uint64_t{cartridgeStart} + code);
  // Unfamiliar code and the unchanged address give the same default result; neither shows that the
  // table was moved.
  if (!address || *address == unchanged) return {};
  std::optional<std::uint64_t> offset = CartridgeOffsetOf(*address, cartridgeSize, exHiRom);
  // The whole table has to fit, not just its first byte.
  if (!offset || *offset + length > cartridgeSize) return {TablePlace::Outside, 0};
  return {TablePlace::Moved, *offset};
}

std::string OffsetHex(std::uint64_t value) {
  return "0x" + HexText(value);
}

}  // namespace

bool TableLocations::AnyMoved() const { return !MovedTables(*this).empty(); }

// Addresses from 0xC00000 up map to the first 4 MiB: 0xD58D7A becomes 0x158D7A. In an ExHiROM
// image 0x400000 to 0x7DFFFF equal their own offsets, which stops short of the console's work RAM
// at 0x7E0000. Other addresses, and offsets beyond the cartridge data, give nothing.
std::optional<std::uint64_t> CartridgeOffsetOf(std::uint32_t address, std::uint64_t cartridgeSize, bool exHiRom) {
  std::optional<std::uint64_t> offset;
  if (address >= 0xC00000) {
    offset = address - 0xC00000u;
  } else if (exHiRom && address >= 0x400000 && address <= 0x7DFFFF) {
    offset = address;
  }
  if (offset && *offset >= cartridgeSize) offset.reset();
  return offset;
}

TableLocations ResolveTableLocations(RomStream& stream, std::uint32_t cartridgeStart, std::uint64_t cartridgeSize,
                                     bool exHiRom) {
  TableLocations locations;
  locations.psiNames = LocationOf(stream, cartridgeStart, cartridgeSize, exHiRom, kPsiNamesCode, kPsiNamesAddress,
                                  std::uint64_t{kPsiNamesEntrySize} * kPsiNamesEntries);
  for (const BattleMenuCode& text : kBattleMenuCode) {
    locations.battleMenu[static_cast<std::size_t>(text.entry)] = LocationOf(
        stream, cartridgeStart, cartridgeSize, exHiRom, text.code, text.address, kMovedBattleMenuWidth);
  }
  locations.spriteGroups = LocationOf(stream, cartridgeStart, cartridgeSize, exHiRom, kSpriteGroupsCode,
                                      kSpriteGroupsAddress, std::uint64_t{4} * kSpriteGroupCount);
  // Where the code still names the table of the unchanged game, a first entry that no
  // longer points to the first group says the groups were moved (an image without the
  // code's bytes says nothing).
  if (locations.spriteGroups.place == TablePlace::Fixed &&
      AddressSequenceAt(stream, std::uint64_t{cartridgeStart} + kSpriteGroupsCode) &&
      std::uint64_t{kSpriteGroupTableAt} + 4 <= cartridgeSize) {
    stream.Seek(std::uint64_t{cartridgeStart} + kSpriteGroupTableAt);
    std::uint32_t first = 0;
    // Reads the entry low byte first: 7F 1A EF 00 becomes 0x00EF1A7F, the unchanged value.
    for (int i = 0; i < 4; ++i) first |= static_cast<std::uint32_t>(stream.ReadByte()) << (8 * i);
    locations.spriteGroupsRewritten = first != kFirstSpriteGroupAddress;
  }
  return locations;
}

// Lists the tables in a fixed order. A missing offset means the table lies outside the image or,
// for the sprites, that the table stayed but its first entry changed.
std::vector<MovedTable> MovedTables(const TableLocations& locations) {
  std::vector<MovedTable> moved;
  auto add = [&](const std::string& name, const TableLocation& location) {
    if (location.place == TablePlace::Moved) moved.push_back({name, location.cartridgeOffset});
    if (location.place == TablePlace::Outside) moved.push_back({name, std::nullopt});
  };
  add("psi-names", locations.psiNames);
  for (int entry : kMovableBattleMenuTexts) {
    add("battle-menu " + std::to_string(entry), locations.battleMenu[static_cast<std::size_t>(entry)]);
  }
  add("sprites", locations.spriteGroups);
  // `add` skips a `Fixed` table, so "sprites" can't be listed twice.
  if (locations.spriteGroups.place == TablePlace::Fixed && locations.spriteGroupsRewritten) {
    moved.push_back({"sprites", std::nullopt});
  }
  return moved;
}

std::string MovedTablesText(const TableLocations& locations) {
  std::string text;
  for (const MovedTable& table : MovedTables(locations)) {
    if (!text.empty()) text += ", ";
    text += table.table;
    // Rewritten sprite groups get the bare name, since their table is still inside the image. A
    // result may read "psi-names outside the image, sprites".
    text += table.offset ? " " + OffsetHex(*table.offset) : table.table == "sprites" && locations.spriteGroups.place == TablePlace::Fixed ? ""
                                                                                              : " outside the image";
  }
  return text.empty() ? "none" : text;
}

std::string NotFoundText(const std::string& table) {
  return "The " + table + " of this ROM are not where Tobrel can find them, so nothing was written.";
}

// The wording differs from the labels of MovedTables, where entry 5 is "battle-menu 5", so the two
// can't be compared as strings.
std::string BattleMenuTableName(int entry) { return "battle menu text " + std::to_string(entry); }

}  // namespace tobrel
