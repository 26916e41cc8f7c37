#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/rom/rom_stream.h"

namespace tobrel {

// Where the game's code says a table is. The game loads a table's address with ten
// bytes, `A9 lo hi 85 dp A9 bank 00 85 dp+2`; a tool that moves the table (the
// community's compiler moves the PSI names, five battle menu texts and the sprites on
// every build) rewrites the address there.
enum class TablePlace {
  Fixed,    // the table is where this program has always looked for it
  Moved,    // the code points elsewhere inside the image
  Outside,  // the code points outside the image: the table is read-only
};

struct TableLocation {
  TablePlace place = TablePlace::Fixed;
  // The cartridge offset the code points to (Moved), or 0.
  std::uint64_t cartridgeOffset = 0;
};

// The battle menu texts a tool can move (Pray, Shoot, Spy, Mirror, Do Nothing).
inline constexpr std::array<int, 5> kMovableBattleMenuTexts = {5, 6, 7, 9, 10};
// A moved battle menu text holds up to 24 characters, ended by a 0.
inline constexpr int kMovedBattleMenuWidth = 25;
inline constexpr int kPsiNamesEntrySize = 25;

struct TableLocations {
  TableLocation psiNames;  // the address of the placeholder entry before the 16 names
  std::array<TableLocation, 11> battleMenu;
  // The sprite group pointer table: Fixed at 0x2F133F, or where the code moved it.
  TableLocation spriteGroups;
  // The groups themselves no longer lie where the unchanged game has them (the table's
  // first entry was rewritten); they are still read through the table.
  bool spriteGroupsRewritten = false;

  bool AnyMoved() const;
};

// Reads the address sequences from the cartridge data starting at file offset
// `cartridgeStart` (`cartridgeSize` bytes; `exHiRom` for its address map).
TableLocations ResolveTableLocations(RomStream& stream, std::uint32_t cartridgeStart, std::uint64_t cartridgeSize,
                                     bool exHiRom);

// The number of sprite groups, and the cartridge offset of their pointer table in the
// unchanged game.
inline constexpr int kSpriteGroupCount = 464;
inline constexpr std::uint32_t kSpriteGroupTableAt = 0x2F133F;

// The cartridge offset of a SNES address in this image, or nothing when the address
// maps to no place of it.
std::optional<std::uint64_t> CartridgeOffsetOf(std::uint32_t address, std::uint64_t cartridgeSize, bool exHiRom);

// `info`'s "moved:" line: "none", or the moved tables with their cartridge offsets,
// as "psi-names 0x312000, battle-menu 5 0x312400, sprites".
std::string MovedTablesText(const TableLocations& locations);

// The tables that moved, for `info --json`: a name and the cartridge offset, if any.
struct MovedTable {
  std::string table;
  std::optional<std::uint64_t> offset;
};
std::vector<MovedTable> MovedTables(const TableLocations& locations);

// "The PSI names of this ROM are not where Tobrel can find them, so nothing was
// written." and its battle menu counterpart.
std::string NotFoundText(const std::string& table);
inline constexpr const char* kPsiNamesTable = "PSI names";
std::string BattleMenuTableName(int entry);

}  // namespace tobrel
