// The start of tobrel-cli as a whole process: --version and --help against a small C
// program that does nothing (bench_floor), both run in each iteration. The goal is in
// processor time: "cpu_ratio", tobrel-cli's "cpu_ms" over the C program's
// "floor_cpu_ms", at most 1.5. Where starting any program costs more (a
// virtual machine that makes every page a program touches for the first time dear),
// "cpu_over_floor_ms" is what tobrel-cli adds to the C program's start: at most 1 ms.
// Run with --benchmark_repetitions=21 for medians.
#include <string>

#include "bench_support.h"

namespace {

using namespace tobrel::bench;

// TOBREL_BENCH_CLI names another tobrel-cli to measure.
const std::string kCli = ProgramPath("TOBREL_BENCH_CLI", TOBREL_CLI_PATH);
// TOBREL_BENCH_CLI_BEFORE names an earlier build, started in the same iterations, so
// that before and after meet the same load on a shared machine: "before_cpu_ms".
const std::string kCliBefore = ProgramPath("TOBREL_BENCH_CLI_BEFORE", "");

void BM_CliStart(benchmark::State& state, const char* option) {
  AgainstFloor timing;
  double cpuOverFloor = 0;
  double cpuBefore = 0;
  for (auto _ : state) {
    const ProcessCost floor = TimeProcess({FloorProgram()});
    const ProcessCost work = TimeProcess({kCli, option});
    if (!timing.AddFloor(state, floor) || !timing.AddWork(state, work)) return;
    cpuOverFloor += work.cpuSeconds - floor.cpuSeconds;
    if (!kCliBefore.empty()) {
      const ProcessCost before = TimeProcess({kCliBefore, option});
      if (before.status != 0) {
        state.SkipWithError("the earlier tobrel-cli failed");
        return;
      }
      cpuBefore += before.cpuSeconds;
    }
  }
  timing.SetCounters(state);
  using ::benchmark::Counter;
  state.counters["cpu_over_floor_ms"] = Counter(cpuOverFloor * 1000, Counter::kAvgIterations);
  if (!kCliBefore.empty()) {
    state.counters["before_cpu_ms"] = Counter(cpuBefore * 1000, Counter::kAvgIterations);
  }
}
BENCHMARK_CAPTURE(BM_CliStart, version, "--version")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CliStart, help, "--help")->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunInScratchFolder(argc, argv, "cli-start"); }
