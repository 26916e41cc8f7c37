#pragma once

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "core/enemies/enemy_table.h"
#include "core/items/item_table.h"
#include "core/misc/misc_text.h"
#include "core/misc/psi_names.h"
#include "core/misc/teleports.h"
#include "support/rom_fixture.h"

namespace tobrel::cli::testing {

// What one command line gave back.
struct CliResult {
  int code = -1;
  std::string out;
  std::string err;
};

// Runs a command line through RunCli, as the program's main does.
inline CliResult RunCliArgs(const std::vector<std::string>& args) {
  std::ostringstream out;
  std::ostringstream err;
  int code = RunCli(args, out, err);
  return {code, out.str(), err.str()};
}

inline std::uint32_t EnemyAt(int index) {
  return kEnemyTableOffset + kEnemyEntrySize * static_cast<std::uint32_t>(index);
}
inline std::uint32_t ItemAt(int index) {
  return kItemTableOffset + kItemEntrySize * static_cast<std::uint32_t>(index);
}

inline std::string Numbered(const char* stem, int n) {
  char digits[8];
  std::snprintf(digits, sizeof digits, "%03d", n);
  return std::string(stem) + " " + digits;
}

// A small EarthBound image whose records the tests know:
// - enemy 3 "Starman Jr", enemy 7 "Big Star", enemy 9 "Helper"; the others "Foe NNN".
//   Enemy 3 has HP 1234, start text $C7A1B2, drops item 88 with frequency 3, and
//   calls for help (action 62) in slot 0 with the stored argument 10 (enemy 9).
// - item 88 "Cookie", item 89 "Cookie Jar", item 5 "Bat" with strength -5; the
//   others "Thing NNN".
// - PSI name i "Psi i", teleport i "Town i" at (100 + i, 200 + i), phone i "Phone i",
//   ailment i "Ail i", battle menu i "Menu i".
inline tobrel::testing::RomFixture FixtureRom() {
  tobrel::testing::RomFixture rom;
  rom.EarthBound();
  for (int i = 0; i < kEnemyCount; ++i) {
    std::string name = i == 3   ? "Starman Jr"
                       : i == 7 ? "Big Star"
                       : i == 9 ? "Helper"
                                : Numbered("Foe", i);
    rom.PutGameString(EnemyAt(i) + 1, name, kEnemyNameWidth);
  }
  rom.Put16(EnemyAt(3) + 33, 1234)
      .Put32(EnemyAt(3) + 45, 0xC7A1B2)
      .Put8(EnemyAt(3) + 88, 88)
      .Put8(EnemyAt(3) + 87, 3)
      .Put16(EnemyAt(3) + 70, 62)
      .Put8(EnemyAt(3) + 80, 10);
  for (int i = 0; i < kItemCount; ++i) {
    std::string name = i == 88   ? "Cookie"
                       : i == 89 ? "Cookie Jar"
                       : i == 5  ? "Bat"
                                 : Numbered("Thing", i);
    rom.PutGameString(ItemAt(i), name, kItemNameWidth);
  }
  rom.Put8(ItemAt(5) + 31, 0xFB);
  for (int i = 0; i < kPsiNameCount; ++i) {
    rom.PutGameString(kPsiNamesOffset + 25 * static_cast<std::uint32_t>(i),
                      "Psi " + std::to_string(i), 25);
  }
  for (int i = 0; i < kTeleportCount; ++i) {
    std::uint32_t at = kTeleportsOffset + kTeleportEntrySize * static_cast<std::uint32_t>(i);
    rom.PutGameString(at, "Town " + std::to_string(i), 25)
        .Put16(at + 27, static_cast<std::uint16_t>(100 + i))
        .Put16(at + 29, static_cast<std::uint16_t>(200 + i));
  }
  for (int i = 0; i < kPhoneEntryCount; ++i) {
    rom.PutGameString(kPhoneListOffset + kPhoneEntrySize * static_cast<std::uint32_t>(i),
                      "Phone " + std::to_string(i), 25);
  }
  for (int i = 0; i < kAilmentNameCount; ++i) {
    rom.PutGameString(kAilmentNamesOffset + 16 * static_cast<std::uint32_t>(i),
                      "Ail " + std::to_string(i), 16);
  }
  for (int i = 0; i < kBattleMenuCount; ++i) {
    rom.PutGameString(kBattleMenuOffset + 16 * static_cast<std::uint32_t>(i),
                      "Menu " + std::to_string(i), 16);
  }
  return rom;
}

// `count` bytes of a file from `offset`.
inline std::vector<std::uint8_t> BytesAt(const std::string& path, std::uint32_t offset,
                                         std::size_t count) {
  std::vector<std::uint8_t> bytes = tobrel::testing::ReadFileBytes(path);
  return {bytes.begin() + offset, bytes.begin() + offset + static_cast<std::ptrdiff_t>(count)};
}

// The offsets at which two images of one size differ.
inline std::vector<std::size_t> ChangedOffsets(const std::vector<std::uint8_t>& before,
                                               const std::vector<std::uint8_t>& after) {
  std::vector<std::size_t> changed;
  for (std::size_t i = 0; i < before.size() && i < after.size(); ++i) {
    if (before[i] != after[i]) changed.push_back(i);
  }
  return changed;
}

// The lines of a text, without their line ends.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The first `count` lines of `text`, each with its line feed: info's first lines are
// the kind, header, size and possession mark.
inline std::string FirstLines(const std::string& text, std::size_t count) {
  std::size_t end = 0;
  for (std::size_t i = 0; i < count && end != std::string::npos; ++i) {
    end = text.find('\n', end);
    if (end != std::string::npos) ++end;
  }
  return end == std::string::npos ? text : text.substr(0, end);
}

}  // namespace tobrel::cli::testing
