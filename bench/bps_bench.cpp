// The BPS writer against the least any comparison must do: stream both images once in
// large pieces and count the differing bytes. The "ratio" counter is the writer's time
// over that lower bound, both measured in the same iteration; "size_ratio" is the
// patch's size over 8 bytes per differing run plus the differing bytes.
#include <string>

#include "bench_support.h"
#include "core/patch/bps_writer.h"
#include "core/rom/rom_stream.h"

namespace {

using namespace tobrel::bench;

// How many runs of differing bytes the pair has.
std::size_t DifferingRuns(const ImagePair& pair) {
  std::size_t runs = 0;
  for (std::size_t i = 0; i < pair.copyBytes.size(); ++i) {
    bool differs = pair.editedBytes[i] != pair.copyBytes[i];
    bool before = i > 0 && pair.editedBytes[i - 1] != pair.copyBytes[i - 1];
    runs += differs && !before;
  }
  return runs;
}

void BM_BpsWriter(benchmark::State& state) {
  const std::size_t size = static_cast<std::size_t>(state.range(0)) * kMiB;
  const int kind = static_cast<int>(state.range(1));
  ImagePair pair = WriteScatteredPair(size, kind);
  const std::size_t runs = DifferingRuns(pair);
  std::string patchPath = (ScratchFolder() / "bench.bps").string();
  tobrel::RomStream edited;
  tobrel::RomStream copy;
  if (!edited.OpenForReading(pair.edited) || !copy.OpenForReading(pair.copy)) {
    state.SkipWithError("could not open the images");
    return;
  }
  tobrel::IpsProgress progress;
  AgainstLowerBound timing;
  std::uint64_t patchSize = 0;
  for (auto _ : state) {
    timing.TimeLowerBound(pair.edited, pair.copy);
    timing.StartWork();
    tobrel::BpsWriteResult result = tobrel::BpsWriter(edited, copy, patchPath, tobrel::OutputGuard{}, progress);
    state.SetIterationTime(timing.EndWork());
    if (!result.written) {
      state.SkipWithError(result.error.c_str());
      return;
    }
    patchSize = result.patchSize;
    timing.TimeDurableWrite((ScratchFolder() / "floor.bps").string(), patchSize);
  }
  timing.SetCounters(state);
  const std::size_t differing = DifferingBytes(size, kind);
  const double sizeGoal = static_cast<double>(8 * runs + differing);
  state.counters["differing"] = static_cast<double>(differing);
  state.counters["runs"] = static_cast<double>(runs);
  state.counters["patch_bytes"] = static_cast<double>(patchSize);
  state.counters["size_ratio"] = sizeGoal > 0 ? static_cast<double>(patchSize) / sizeGoal : 0;
  std::filesystem::remove(pair.edited);
  std::filesystem::remove(pair.copy);
}

BENCHMARK(BM_BpsWriter)
    ->ArgNames({"MiB", "diff"})
    ->ArgsProduct({{3, 6}, {0, 1, 2}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunInScratchFolder(argc, argv, "bps"); }
