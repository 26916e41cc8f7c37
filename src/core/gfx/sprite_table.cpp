/*
 * Answers which picture entry an overworld sprite number shows, and which numbers show an entry,
 * from constant tables. The compile-time checks hold the tables' layout and index ranges, so an
 * edit that breaks them stops the build, and the lookups can use the map's values without checking
 * them at run time.
 */
#include "core/gfx/sprite_table.h"

namespace tobrel {

namespace {

constexpr std::uint32_t EndOf(const SpriteEntry& entry) {
  return entry.fileOffset + 32u * entry.width * entry.height;
}

// The pictures lie back to back, except that entries 107 and 1100 each start
// 576 bytes after the end of the picture before them.
constexpr bool PicturesLieBackToBack() {
  for (int n = 1; n < kSpriteTableSize; ++n) {
    const std::uint32_t gap = (n == 107 || n == 1100) ? 576u : 0u;
    if (SpriteTable[static_cast<std::size_t>(n)].fileOffset !=
        EndOf(SpriteTable[static_cast<std::size_t>(n - 1)]) + gap) {
      return false;
    }
  }
  return true;
}

constexpr bool RunsCoverTheTable() {
  int next = 0;
  for (const auto& run : sprite_data::kSpriteRuns) {
    // Runs include both ends: after a run 0..4 the next must start at 5, so a gap, an overlap or a
    // reversed run fails.
    if (run.first != next || run.last < run.first) return false;
    next = run.last + 1;
  }
  return next == kSpriteTableSize;
}

constexpr bool MapPointsIntoTheTable() {
  for (std::uint32_t index : OverworldSpriteMap) {
    if (index >= static_cast<std::uint32_t>(kSpriteTableSize)) return false;
  }
  return true;
}

static_assert(RunsCoverTheTable());
static_assert(SpriteTable.front().fileOffset == 0x110200);
static_assert(EndOf(SpriteTable.back()) == 0x1547C0);
static_assert(PicturesLieBackToBack());
static_assert(MapPointsIntoTheTable());

}  // namespace

int OverworldSpriteEntry(int outsidePicture) {
  if (outsidePicture < 0 || outsidePicture >= kOverworldSpriteCount) return -1;
  return static_cast<int>(OverworldSpriteMap[static_cast<std::size_t>(outsidePicture)]);
}

// Scans the whole map because several numbers may share an entry; the result is ascending, and
// empty when no number shows it.
std::vector<int> SpritesShowingEntry(int spriteIndex) {
  std::vector<int> numbers;
  for (int n = 0; n < kOverworldSpriteCount; ++n) {
    if (OverworldSpriteEntry(n) == spriteIndex) numbers.push_back(n);
  }
  return numbers;
}

std::vector<ShownPicture> ShownPictures() {
  std::array<bool, kSpriteTableSize> seen{};
  std::vector<ShownPicture> pictures;
  for (int n = 0; n < kOverworldSpriteCount; ++n) {
    const int entry = OverworldSpriteEntry(n);
    // n stays inside the map, so entry is never -1, and MapPointsIntoTheTable keeps it within
    // `seen`. Later numbers with the same entry are skipped, leaving the lowest.
    if (seen[static_cast<std::size_t>(entry)]) continue;
    seen[static_cast<std::size_t>(entry)] = true;
    pictures.push_back({entry, n});
  }
  return pictures;
}

}  // namespace tobrel
