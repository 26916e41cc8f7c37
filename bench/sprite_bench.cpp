// Reading the groups and rendering the previews of every overworld sprite, from an
// image file the way the enemy editor's picture list reads it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/demo/demo_rom.h"
#include "core/gfx/sprite_groups.h"
#include "core/gfx/sprite_render.h"
#include "core/rom/rom_image.h"

namespace {

using namespace tobrel;

// The demo image, with its sprite groups laid out as the game's, in a temporary file
// removed when the program ends.
class SpriteImageFile {
 public:
  SpriteImageFile() {
    m_path = std::filesystem::temp_directory_path() /
             ("tobrel-sprite-bench-" + std::to_string(::getpid()) + ".smc");
    const std::vector<std::uint8_t> bytes = DemoRomBase();
    std::ofstream(m_path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  ~SpriteImageFile() {
    std::error_code ignored;
    std::filesystem::remove(m_path, ignored);
  }
  std::string Path() const { return m_path.string(); }

 private:
  std::filesystem::path m_path;
};

const SpriteImageFile& ImageFile() {
  static const SpriteImageFile file;
  return file;
}

bool OpenBenchImage(RomImage& image, benchmark::State& state) {
  if (OpenRomImage(image, ImageFile().Path(), RomAccess::Read)) return true;
  state.SkipWithError("could not open the image");
  return false;
}

void BM_ReadAllSpriteGroups(benchmark::State& state) {
  RomImage image;
  if (!OpenBenchImage(image, state)) return;
  for (auto _ : state) {
    for (int number = 0; number < kSpriteGroupCount; ++number) {
      benchmark::DoNotOptimize(ReadSpriteGroup(image, number).pointers.data());
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(state.iterations() * kSpriteGroupCount);
}
BENCHMARK(BM_ReadAllSpriteGroups)->Unit(benchmark::kMillisecond);

void BM_RenderAllOverworldPreviews(benchmark::State& state) {
  RomImage image;
  if (!OpenBenchImage(image, state)) return;
  for (auto _ : state) {
    for (int number = 0; number < kSpriteGroupCount; ++number) {
      SpritePreview preview = RenderSpritePreview(image, number);
      benchmark::DoNotOptimize(preview.pixels.data());
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(state.iterations() * kSpriteGroupCount);
}
BENCHMARK(BM_RenderAllOverworldPreviews)->Unit(benchmark::kMillisecond);

// Who shares a frame: every group read, as a replacement's message needs.
void BM_SpritesSharingAFrame(benchmark::State& state) {
  RomImage image;
  if (!OpenBenchImage(image, state)) return;
  const SpriteGroup group = ReadSpriteGroup(image, 7);
  const std::uint64_t at = FrameOfGroup(image, group, 4)->at;
  for (auto _ : state) {
    benchmark::DoNotOptimize(SpritesSharingFrame(image, at).data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_SpritesSharingAFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
