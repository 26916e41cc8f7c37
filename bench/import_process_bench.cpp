// `tobrel-cli import enemies ROM IN.csv --no-backup` with every record of the enemy table
// changed, a whole process, against bench_floor reading the table's bytes in one read and
// writing them back in one write, synced (the least a durable change of the table must
// do), run in the same iteration (see AgainstFloor for the counters). The ROM is the demo
// image; the imports alternate between two files that each change every record.
// TOBREL_BENCH_CLI names another tobrel-cli to measure (an earlier build, for before and
// after). Run with --benchmark_repetitions=21 for medians.
#include <fstream>
#include <string>
#include <vector>

#include "bench_support.h"
#include "core/enemies/enemy_table.h"

namespace {

using namespace tobrel::bench;

const std::string kCli = ProgramPath("TOBREL_BENCH_CLI", TOBREL_CLI_PATH);

std::string Scratch(const std::string& name) { return (ScratchFolder() / name).string(); }

// Every record's hit points, `base` plus its index.
std::string HitPointsFile(const std::string& name, int base) {
  const std::string path = Scratch(name);
  std::ofstream file(path, std::ios::binary);
  file << "index,hp\n";
  for (int i = 0; i < tobrel::kEnemyCount; ++i) file << i << ',' << base + i << '\n';
  return path;
}

void BM_ImportEveryEnemy(benchmark::State& state) {
  const std::string rom = Scratch("demo.smc");
  if (RunProcess({kCli, "demo-rom", rom}) != 0) {
    state.SkipWithError("could not write the demo ROM");
    return;
  }
  const std::string csv[2] = {HitPointsFile("a.csv", 1000), HitPointsFile("b.csv", 2000)};
  // The demo image has a copier header, so the table lies at its headered offset.
  const std::string at = std::to_string(tobrel::kEnemyTableOffset);
  const std::string size = std::to_string(tobrel::kEnemyEntrySize * tobrel::kEnemyCount);
  AgainstFloor timing;
  int turn = 0;
  for (auto _ : state) {
    const std::string& in = csv[turn++ % 2];
    if (!timing.AddFloor(state, TimeProcess({FloorProgram(), "rewrite", rom, at, size})) ||
        !timing.AddWork(state, TimeProcess({kCli, "import", "enemies", rom, in, "--no-backup"}))) {
      return;
    }
  }
  timing.SetCounters(state);
}
BENCHMARK(BM_ImportEveryEnemy)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunInScratchFolder(argc, argv, "import-process"); }
