// Decoding and preview rendering of every overworld sprite, read from an image file
// the way the enemy editor's picture list reads it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/gfx/sprite_render.h"
#include "core/gfx/sprite_table.h"
#include "core/gfx/tile_decoder.h"
#include "core/rom/rom_image.h"
#include "core/rom/rom_stream.h"

namespace {

using namespace tobrel;

// A 3 MiB image with its copier header, random bytes throughout, in a temporary file
// removed when the program ends.
class SpriteImageFile {
 public:
  SpriteImageFile() {
    m_path = std::filesystem::temp_directory_path() /
             ("tobrel-sprite-bench-" + std::to_string(::getpid()) + ".smc");
    std::vector<char> bytes(3 * 1024 * 1024 + 512);
    std::mt19937 random(1994);
    for (char& byte : bytes) byte = static_cast<char>(random());
    std::ofstream(m_path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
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

void BM_DecodeAllOverworldSprites(benchmark::State& state) {
  RomImage image;
  RomStream& stream = image.stream;
  if (!stream.OpenForReading(ImageFile().Path())) {
    state.SkipWithError("could not open the image");
    return;
  }
  SpritePixels pixels;
  for (auto _ : state) {
    for (std::uint32_t index : OverworldSpriteMap) {
      benchmark::DoNotOptimize(DecodeSprite(image, static_cast<int>(index), pixels));
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(state.iterations() * kOverworldSpriteCount);
}
BENCHMARK(BM_DecodeAllOverworldSprites)->Unit(benchmark::kMillisecond);

void BM_RenderAllOverworldPreviews(benchmark::State& state) {
  RomImage image;
  RomStream& stream = image.stream;
  if (!stream.OpenForReading(ImageFile().Path())) {
    state.SkipWithError("could not open the image");
    return;
  }
  for (auto _ : state) {
    for (int number = 0; number < kOverworldSpriteCount; ++number) {
      SpritePreview preview = RenderSpritePreview(image, number);
      benchmark::DoNotOptimize(preview.pixels.data());
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(state.iterations() * kOverworldSpriteCount);
}
BENCHMARK(BM_RenderAllOverworldPreviews)->Unit(benchmark::kMillisecond);

// The largest picture (8 x 10 tiles), the most a single list item can cost.
void BM_DecodeLargestSprite(benchmark::State& state) {
  RomImage image;
  RomStream& stream = image.stream;
  if (!stream.OpenForReading(ImageFile().Path())) {
    state.SkipWithError("could not open the image");
    return;
  }
  SpritePixels pixels;
  for (auto _ : state) {
    benchmark::DoNotOptimize(DecodeSprite(image, 18, pixels));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DecodeLargestSprite)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
