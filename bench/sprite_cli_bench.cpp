// Sprite pictures through tobrel-cli, each run a whole process on a demo ROM, as a
// script runs them: set-sprite of the demo's largest frame (4 x 6 tiles, goal under 20 ms)
// and export-sprites of every picture and group into a new folder (goal under 1 s). The start of
// a process that does nothing (--version) is timed too, to see what is left for the work.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_support.h"
#include "core/demo/demo_rom.h"
#include "png/png_file.h"

namespace {

using namespace tobrel;
using tobrel::bench::RunProcess;
using tobrel::bench::ScratchFolder;

constexpr const char* kCli = TOBREL_CLI_PATH;
// The demo's sprite 15 previews a frame of 4 x 6 tiles, its largest size.
constexpr const char* kLargestSprite = "15";

std::string Scratch(const std::string& name) { return (ScratchFolder() / name).string(); }

// A demo ROM in the scratch folder, made once.
const std::string& DemoRom() {
  static const std::string path = [] {
    const std::string rom = Scratch("demo.smc");
    if (!WriteDemoRom(rom, OutputGuard{}, DemoRomForm::Headered).empty()) return std::string();
    return rom;
  }();
  return path;
}

void BM_ProcessStart(benchmark::State& state) {
  for (auto _ : state) {
    if (RunProcess({kCli, "--version"}) != 0) state.SkipWithError("tobrel-cli did not run");
  }
}
BENCHMARK(BM_ProcessStart)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each run writes: the two files alternate between the picture and its negative.
void BM_SetSpriteLargest(benchmark::State& state) {
  const std::string& rom = DemoRom();
  const std::string picture = Scratch("picture.png");
  const std::string negative = Scratch("negative.png");
  if (rom.empty() || RunProcess({kCli, "sprite", rom, kLargestSprite, picture, "--exact"}) != 0) {
    state.SkipWithError("no picture to start from");
    return;
  }
  PngReading read = ReadPngFile(picture, "picture.png");
  for (std::uint8_t& index : read.picture.indexes) index = static_cast<std::uint8_t>(15 - index);
  if (!WritePngFile(negative, read.picture, OutputGuard{}).empty()) {
    state.SkipWithError("could not write the negative");
    return;
  }
  bool flip = true;
  for (auto _ : state) {
    const std::string& in = flip ? negative : picture;
    flip = !flip;
    if (RunProcess({kCli, "set-sprite", "--no-backup", rom, kLargestSprite, in}) != 0) {
      state.SkipWithError("set-sprite failed");
    }
  }
}
BENCHMARK(BM_SetSpriteLargest)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExportSprites(benchmark::State& state) {
  const std::string& rom = DemoRom();
  int run = 0;
  for (auto _ : state) {
    const std::string folder = Scratch("export-" + std::to_string(run++));
    if (RunProcess({kCli, "export-sprites", rom, folder}) != 0)
      state.SkipWithError("export-sprites failed");
  }
}
BENCHMARK(BM_ExportSprites)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  return tobrel::bench::RunInScratchFolder(argc, argv, "sprite-cli");
}
