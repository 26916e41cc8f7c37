// The patch jobs and the change report as a script runs them: each a whole tobrel-cli
// process, against the least a program must do for the same result, run in the same
// iteration (see AgainstFloor for the counters):
// - make-ips, make-bps: bench_floor reading both images and writing a file of the
//   patch's size durably (temporary file, fsync, rename);
// - apply-ips, apply-bps --output: `cp` of the image (a kernel copy, not synced), and a
//   durable kernel copy ("durable_ms", "durable_ratio");
// - diff: bench_floor streaming both images; diff --json against diff's text.
// The images are 6 MiB of random bytes; the patches change 1000 scattered bytes, the
// report's pair 10 % of them. Run with --benchmark_repetitions=21 for medians;
// TOBREL_BENCH_CLI names another tobrel-cli to measure (an earlier build, for before
// and after).
#include <string>
#include <vector>

#include "bench_support.h"
#include "core/rom/rom_image.h"

namespace {

using namespace tobrel::bench;

// TOBREL_BENCH_CLI names another tobrel-cli to measure.
const std::string kCli = ProgramPath("TOBREL_BENCH_CLI", TOBREL_CLI_PATH);
constexpr std::size_t kImageSize = 6 * kMiB;

std::string Scratch(const std::string& name) { return (ScratchFolder() / name).string(); }

// The 1000-change pair, written once.
const ImagePair& PatchPair() {
  static const ImagePair pair = WriteScatteredPair(kImageSize, 1);
  return pair;
}

// A patch of Tobrel's own making (make-ips or make-bps) that turns the pair's copy into
// its edited image; empty when it could not be made.
std::string MadePatch(const std::string& command, const std::string& name) {
  const std::string path = Scratch(name);
  if (!std::filesystem::exists(path) &&
      RunProcess({kCli, command, PatchPair().edited, PatchPair().copy, path}) != 0) {
    return {};
  }
  return path;
}

void MakePatch(benchmark::State& state, const std::string& command, const std::string& name) {
  const ImagePair& pair = PatchPair();
  // Made once ahead, for the floor's size (and to read the images into the cache).
  const std::string patch = MadePatch(command, name);
  if (patch.empty()) {
    state.SkipWithError("could not make the patch");
    return;
  }
  const std::string size = std::to_string(std::filesystem::file_size(patch));
  const std::string floorOutput = Scratch("floor-" + name);
  AgainstFloor timing;
  for (auto _ : state) {
    if (!timing.AddFloor(state, TimeProcess({FloorProgram(), "write", pair.edited, pair.copy, size,
                                             floorOutput})) ||
        !timing.AddWork(state, TimeProcess({kCli, command, pair.edited, pair.copy, patch}))) {
      return;
    }
  }
  timing.SetCounters(state);
  state.counters["patch_bytes"] = static_cast<double>(std::filesystem::file_size(patch));
}

void BM_MakeIps(benchmark::State& state) { MakePatch(state, "make-ips", "pair.ips"); }
BENCHMARK(BM_MakeIps)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_MakeBps(benchmark::State& state) { MakePatch(state, "make-bps", "pair.bps"); }
BENCHMARK(BM_MakeBps)->UseManualTime()->Unit(benchmark::kMillisecond);

// The floor is `cp`, as a user copies a file; the durable copy is what an applier that
// keeps its promise of a synced, renamed result can't avoid.
void ApplyPatch(benchmark::State& state, const std::string& command, const std::string& patch) {
  if (patch.empty()) {
    state.SkipWithError("could not make the patch");
    return;
  }
  const ImagePair& pair = PatchPair();
  const std::string output = Scratch("applied.smc");
  const std::string copied = Scratch("copied.smc");
  const std::string durable = Scratch("durable.smc");
  AgainstFloor timing;
  double durableSeconds = 0;
  double workSeconds = 0;
  for (auto _ : state) {
    const ProcessCost durableCopy = TimeProcess({FloorProgram(), "copy", pair.copy, durable});
    const ProcessCost work = TimeProcess({kCli, command, pair.copy, patch, "--output", output});
    if (durableCopy.status != 0) {
      state.SkipWithError("the durable copy failed");
      return;
    }
    if (!timing.AddFloor(state, TimeProcess({"/bin/cp", pair.copy, copied})) ||
        !timing.AddWork(state, work)) {
      return;
    }
    durableSeconds += durableCopy.wallSeconds;
    workSeconds += work.wallSeconds;
  }
  timing.SetCounters(state);
  state.counters["durable_ms"] =
      benchmark::Counter(durableSeconds * 1000, benchmark::Counter::kAvgIterations);
  state.counters["durable_ratio"] = durableSeconds > 0 ? workSeconds / durableSeconds : 0;
}

void BM_ApplyIpsOutput(benchmark::State& state) {
  ApplyPatch(state, "apply-ips", MadePatch("make-ips", "pair.ips"));
}
BENCHMARK(BM_ApplyIpsOutput)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ApplyBpsOutput(benchmark::State& state) {
  ApplyPatch(state, "apply-bps", MadePatch("make-bps", "pair.bps"));
}
BENCHMARK(BM_ApplyBpsOutput)->UseManualTime()->Unit(benchmark::kMillisecond);

// A headered EarthBound image of 6 MiB and a copy with a tenth of its bytes changed, the
// title left alone so both are recognised.
const ImagePair& ReportPair() {
  static const ImagePair pair = [] {
    RandomBytes random;
    ImagePair made;
    made.copyBytes = random.Image(kImageSize + tobrel::kCopierHeaderSize);
    const std::string title = "EARTH BOUND (J)";
    for (std::size_t i = 0; i < title.size(); ++i) {
      made.copyBytes[tobrel::kTitleOffset + i] = static_cast<std::uint8_t>(title[i]);
    }
    made.editedBytes = made.copyBytes;
    ChangeScatteredBytes(
        made.editedBytes, kImageSize / 10, random, tobrel::kCopierHeaderSize, [&](std::size_t at) {
          return at >= tobrel::kTitleOffset && at < tobrel::kTitleOffset + title.size();
        });
    made.edited = Scratch("report-edited.smc");
    made.copy = Scratch("report-copy.smc");
    WriteBytes(made.edited, made.editedBytes);
    WriteBytes(made.copy, made.copyBytes);
    return made;
  }();
  return pair;
}

// diff exits with 1 when the images differ.
constexpr int kDifferent = 1;

void BM_Diff(benchmark::State& state) {
  const ImagePair& pair = ReportPair();
  AgainstFloor timing;
  ProcessOptions report{{}, Scratch("report.txt")};
  for (auto _ : state) {
    if (!timing.AddFloor(state, TimeProcess({FloorProgram(), "read", pair.edited, pair.copy})) ||
        !timing.AddWork(state, TimeProcess({kCli, "diff", pair.edited, pair.copy}, report),
                        kDifferent)) {
      return;
    }
  }
  timing.SetCounters(state);
  state.counters["report_kib"] =
      static_cast<double>(std::filesystem::file_size(report.output)) / 1024;
}
BENCHMARK(BM_Diff)->UseManualTime()->Unit(benchmark::kMillisecond);

// The floor here is the text report of the same pair: "ratio" is JSON over text.
void BM_DiffJsonOverText(benchmark::State& state) {
  const ImagePair& pair = ReportPair();
  AgainstFloor timing;
  ProcessOptions text{{}, Scratch("report.txt")};
  ProcessOptions json{{}, Scratch("report.json")};
  for (auto _ : state) {
    const ProcessCost textCost = TimeProcess({kCli, "diff", pair.edited, pair.copy}, text);
    if (textCost.status != kDifferent) {
      state.SkipWithError("diff failed");
      return;
    }
    timing.AddFloor(state,
                    ProcessCost{0, textCost.wallSeconds, textCost.cpuSeconds, 0});
    if (!timing.AddWork(state, TimeProcess({kCli, "diff", "--json", pair.edited, pair.copy}, json),
                        kDifferent)) {
      return;
    }
  }
  timing.SetCounters(state);
  state.counters["report_kib"] =
      static_cast<double>(std::filesystem::file_size(json.output)) / 1024;
}
BENCHMARK(BM_DiffJsonOverText)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunInScratchFolder(argc, argv, "patch-process"); }
