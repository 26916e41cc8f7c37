// The IPS writer against the least any comparison must do: stream both images once in
// large pieces and count the differing bytes. The "ratio" counter is the writer's time
// over that lower bound, both measured in the same iteration.
#include <atomic>
#include <string>

#include "bench_support.h"
#include "core/patch/ips_writer.h"
#include "core/rom/rom_stream.h"

namespace {

using namespace tobrel::bench;

void BM_IpsWriter(benchmark::State& state) {
  const std::size_t size = static_cast<std::size_t>(state.range(0)) * kMiB;
  const int kind = static_cast<int>(state.range(1));
  ImagePair pair = WriteScatteredPair(size, kind);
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
    tobrel::IpsWriteResult result = tobrel::IpsWriter(edited, copy, patchPath, tobrel::OutputGuard{}, bytesDone);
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
