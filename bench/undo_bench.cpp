// Undo of an enemy Apply (the bytes written back, then every table read again and put
// into its list order) and the backup copy a 3 MiB ROM gets before its first write.
#include <benchmark/benchmark.h>

#include <string>

#include "core/door/backup.h"
#include "core/enemies/enemy_list_order.h"
#include "core/session/edit_steps.h"
#include "core/session/rom_session.h"
#include "support/recording_feedback.h"
#include "support/rom_fixture.h"

namespace {

using namespace tobrel;

void BM_UndoEnemyApply(benchmark::State& state) {
  testing::TempDir dir;
  const std::string path = testing::RomFixture().EarthBound().WriteTo(dir.File("rom.smc"));
  Workspace workspace;
  testing::RecordingFeedback feedback;
  if (!LoadRom(workspace, path, feedback)) {
    state.SkipWithError("the fixture did not load");
    return;
  }
  // Stepped once per round so the form differs each time: the first round gives 1 % 60000 + 1 = 2,
  // and hp stays within 1 to 60000.
  int hp = 0;
  for (auto _ : state) {
    // Undo needs an edit to take back, so each round applies a new one with the clock stopped;
    // only UndoEdit is timed.
    state.PauseTiming();
    // Looked up again each round, because Undo reads the tables again and puts them into list
    // order, so an older position can't be relied on.
    const int position = FindEnemyPosition(workspace.enemies, 5);
    EnemyForm form = ShowEnemy(workspace.enemies, workspace.items, position);
    form.hp = std::to_string(++hp % 60000 + 1);
    form.name = "Crow " + std::to_string(hp);
    ApplyEnemyEdit(workspace, position, form, feedback);
    state.ResumeTiming();
    if (!UndoEdit(workspace, feedback)) state.SkipWithError("Undo failed");
  }
}
BENCHMARK(BM_UndoEnemyApply)->Unit(benchmark::kMillisecond);

void BM_BackupOf3MiB(benchmark::State& state) {
  testing::TempDir dir;
  const std::string path = testing::RomFixture(3 * 1024 * 1024, 0x5A).WriteTo(dir.File("rom.smc"));
  // Kept inside the temporary folder, apart from the user's own data folder.
  const std::string data = (dir.Path() / "data").string();
  for (auto _ : state) {
    BackupResult backup = BackUpRom(path, data);
    if (!backup.made) state.SkipWithError(backup.reason.c_str());
  }
  // Counts the fixture's 3 MiB once per iteration, so the report shows copy throughput beside the
  // time.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 3 * 1024 * 1024);
}
BENCHMARK(BM_BackupOf3MiB)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
