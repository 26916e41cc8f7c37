// The change report against the least any comparison must do: stream both images once
// in large pieces and count the differing bytes. The "ratio" counter is the report's
// time over that lower bound, both measured in the same iteration.
#include <string>
#include <vector>

#include "bench_support.h"
#include "core/diff/rom_diff.h"
#include "core/rom/rom_image.h"

namespace {

using namespace tobrel::bench;

// A headered 3 MiB image.
constexpr std::size_t kImageSize = 3 * kMiB + 512;

struct Pair {
  std::string edited;
  std::string copy;
};

// Random bytes with the game's title, and a copy with `changes` bytes changed at
// scattered places, tables included.
Pair MakePair(std::size_t changes) {
  RandomBytes random;
  std::vector<std::uint8_t> copy = random.Image(kImageSize);
  const std::string title = "EARTH BOUND (J)";
  for (std::size_t i = 0; i < title.size(); ++i)
    copy[tobrel::kTitleOffset + i] = static_cast<std::uint8_t>(title[i]);
  std::vector<std::uint8_t> edited = copy;
  ChangeScatteredBytes(edited, changes, random, 512, [&](std::size_t at) {
    return at >= tobrel::kTitleOffset && at < tobrel::kTitleOffset + title.size();
  });
  Pair pair{(ScratchFolder() / "edited.smc").string(), (ScratchFolder() / "copy.smc").string()};
  WriteBytes(pair.edited, edited);
  WriteBytes(pair.copy, copy);
  return pair;
}

void BM_RomDiff(benchmark::State& state) {
  Pair pair = MakePair(static_cast<std::size_t>(state.range(0)));
  AgainstLowerBound timing;
  std::size_t lines = 0;
  for (auto _ : state) {
    timing.TimeLowerBound(pair.edited, pair.copy);
    timing.StartWork();
    tobrel::RomDiff diff = tobrel::DiffRomFiles(pair.edited, pair.copy);
    std::string report = tobrel::DiffReportText(diff.differences);
    state.SetIterationTime(timing.EndWork());
    if (!diff.ok) {
      state.SkipWithError(diff.error.c_str());
      return;
    }
    benchmark::DoNotOptimize(report);
    lines = diff.differences.size();
  }
  timing.SetCounters(state);
  state.counters["lines"] = static_cast<double>(lines);
  std::filesystem::remove(pair.edited);
  std::filesystem::remove(pair.copy);
}

BENCHMARK(BM_RomDiff)->ArgName("changes")->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunInScratchFolder(argc, argv, "diff"); }
