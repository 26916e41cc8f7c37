// The start of tobrel-cli as a whole process: --version and --help against a small C
// program that does nothing (bench_floor), both run in each iteration. The goal is in
// processor time ("cpu_ms", under 2 ms where the C program takes 1 ms; "cpu_ratio" is
// the two over each other). Run with --benchmark_repetitions=21 for medians.
#include <string>

#include "bench_support.h"

namespace {

using namespace tobrel::bench;

// TOBREL_BENCH_CLI names another tobrel-cli to measure.
const std::string kCli = ProgramPath("TOBREL_BENCH_CLI", TOBREL_CLI_PATH);

void BM_CliStart(benchmark::State& state, const char* option) {
  AgainstFloor timing;
  for (auto _ : state) {
    if (!timing.AddFloor(state, TimeProcess({FloorProgram()})) ||
        !timing.AddWork(state, TimeProcess({kCli, option}))) {
      return;
    }
  }
  timing.SetCounters(state);
}
BENCHMARK_CAPTURE(BM_CliStart, version, "--version")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CliStart, help, "--help")->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunInScratchFolder(argc, argv, "cli-start"); }
