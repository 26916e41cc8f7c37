// The IPS writer against the least any comparison must do: stream both images once in
// large pieces and count the differing bytes. The "ratio" counter is the writer's time
// over that lower bound, both measured in the same iteration.
#include <atomic>
#include <string>
#include <vector>

#include "bench_support.h"
#include "core/patch/ips_writer.h"
#include "core/rom/rom_stream.h"

namespace {

using namespace tobrel::bench;

// Differences: 0 = none, 1 = 1000 scattered bytes, 2 = one byte in a hundred.
std::size_t DifferingBytes(std::size_t size, int kind) {
  return kind == 0 ? 0 : kind == 1 ? 1000 : size / 100;
}

struct Pair {
  std::string edited;
  std::string copy;
};

Pair MakePair(std::size_t size, int kind) {
  RandomBytes random;
  std::vector<std::uint8_t> copy = random.Image(size);
  std::vector<std::uint8_t> edited = copy;
  ChangeScatteredBytes(edited, DifferingBytes(size, kind), random);
  std::string stem = std::to_string(size) + "-" + std::to_string(kind);
  Pair pair{(ScratchFolder() / (stem + "-edited.smc")).string(),
            (ScratchFolder() / (stem + "-copy.smc")).string()};
  WriteBytes(pair.edited, edited);
  WriteBytes(pair.copy, copy);
  return pair;
}

void BM_IpsWriter(benchmark::State& state) {
  const std::size_t size = static_cast<std::size_t>(state.range(0)) * kMiB;
  const int kind = static_cast<int>(state.range(1));
  Pair pair = MakePair(size, kind);
  std::string patchPath = (ScratchFolder() / "bench.ips").string();
  tobrel::RomStream edited;
  tobrel::RomStream copy;
  if (!edited.Open(pair.edited) || !copy.OpenForReading(pair.copy)) {
    state.SkipWithError("could not open the images");
    return;
  }
  std::atomic<std::int32_t> bytesDone{0};
  AgainstLowerBound timing;
  for (auto _ : state) {
    timing.TimeLowerBound(pair.edited, pair.copy);
    timing.StartWork();
    tobrel::IpsWriteResult result = tobrel::IpsWriter(edited, copy, patchPath, bytesDone);
    state.SetIterationTime(timing.EndWork());
    if (!result.written) {
      state.SkipWithError(result.error.c_str());
      return;
    }
    timing.TimeDurableWrite((ScratchFolder() / "floor.ips").string(),
                            std::filesystem::file_size(patchPath));
  }
  timing.SetCounters(state);
  state.counters["differing"] = static_cast<double>(DifferingBytes(size, kind));
  std::filesystem::remove(pair.edited);
  std::filesystem::remove(pair.copy);
}

BENCHMARK(BM_IpsWriter)
    ->ArgNames({"MiB", "diff"})
    ->ArgsProduct({{3, 6}, {0, 1, 2}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunInScratchFolder(argc, argv, "ips"); }
