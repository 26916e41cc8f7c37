// The start of the tobrel program as a whole process, against a bare Qt 6 window with a
// tree (bare_qt_window), both run in each iteration on the offscreen platform (or the
// QT_QPA_PLATFORM given) with the start probe of gui_probe/ loaded into them:
// - BM_GuiStart: from the process's start to the main window's first paint, the splash
//   screen clicked as soon as it is painted ("shown_ms", "bare_shown_ms", "ratio"), the
//   processor time until then, whether the sound library was loaded by then
//   ("sound_library_at_shown", 0 as it should be), and the memory once idle ("idle_mib",
//   "memory_ratio");
// - BM_EditorOpens: the memory over 300 opens of the enemy editor on the demo image
//   ("growth_kib_per_open" from the 10th open to the 300th).
// Run with --benchmark_repetitions=21 for medians.
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "bench_support.h"
#include "core/demo/demo_rom.h"

namespace {

using namespace tobrel::bench;

#ifdef TOBREL_GUI_PATH

std::string Scratch(const std::string& name) { return (ScratchFolder() / name).string(); }

// TOBREL_BENCH_GUI names another tobrel to measure.
const std::string kGui = ProgramPath("TOBREL_BENCH_GUI", TOBREL_GUI_PATH);

using Notes = std::map<std::string, std::string>;

// Runs a Qt program with the probe and reads its notes; empty when it failed.
Notes RunProbed(const std::vector<std::string>& args, std::vector<std::string> environment,
                ProcessCost& cost) {
  const std::string report = Scratch("probe-report.txt");
  std::remove(report.c_str());
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  environment.insert(
      environment.end(),
      {std::string("QT_QPA_PLATFORM=") + (platform != nullptr ? platform : "offscreen"),
       std::string("QT_PLUGIN_PATH=") + TOBREL_PROBE_PLUGIN_PATH,
       "QT_QPA_GENERIC_PLUGINS=tobrelstartprobe", "TOBREL_PROBE_REPORT=" + report});
  cost = TimeProcess(args, {environment, {}});
  Notes notes;
  std::ifstream lines(report);
  std::string name;
  std::string value;
  while (lines >> name >> value) notes[name] = value;
  if (cost.status != 0) notes.clear();
  return notes;
}

double Number(const Notes& notes, const std::string& name) {
  auto found = notes.find(name);
  return found == notes.end() ? 0 : std::stod(found->second);
}

double ShownMs(const Notes& notes, const ProcessCost& cost) {
  return (Number(notes, "shown_ns") - static_cast<double>(cost.startedAt)) / 1e6;
}

void BM_GuiStart(benchmark::State& state) {
  double shownMs = 0;
  double bareShownMs = 0;
  double cpuMs = 0;
  double bareCpuMs = 0;
  double idleKiB = 0;
  double bareIdleKiB = 0;
  double soundAtShown = 0;
  for (auto _ : state) {
    ProcessCost bareCost;
    const Notes bare = RunProbed({TOBREL_BARE_WINDOW_PATH}, {}, bareCost);
    ProcessCost cost;
    const Notes tobrel = RunProbed({kGui}, {}, cost);
    if (bare.count("idle_rss_kib") == 0 || tobrel.count("idle_rss_kib") == 0) {
      state.SkipWithError("a program did not start, or its main window was not shown");
      return;
    }
    state.SetIterationTime(ShownMs(tobrel, cost) / 1000);
    shownMs += ShownMs(tobrel, cost);
    bareShownMs += ShownMs(bare, bareCost);
    cpuMs += Number(tobrel, "shown_cpu_ms");
    bareCpuMs += Number(bare, "shown_cpu_ms");
    idleKiB += Number(tobrel, "idle_rss_kib");
    bareIdleKiB += Number(bare, "idle_rss_kib");
    soundAtShown += Number(tobrel, "multimedia_at_shown");
  }
  using benchmark::Counter;
  state.counters["shown_ms"] = Counter(shownMs, Counter::kAvgIterations);
  state.counters["bare_shown_ms"] = Counter(bareShownMs, Counter::kAvgIterations);
  state.counters["ratio"] = bareShownMs > 0 ? shownMs / bareShownMs : 0;
  state.counters["cpu_ms"] = Counter(cpuMs, Counter::kAvgIterations);
  state.counters["bare_cpu_ms"] = Counter(bareCpuMs, Counter::kAvgIterations);
  state.counters["idle_mib"] = Counter(idleKiB / 1024, Counter::kAvgIterations);
  state.counters["bare_idle_mib"] = Counter(bareIdleKiB / 1024, Counter::kAvgIterations);
  state.counters["memory_ratio"] = bareIdleKiB > 0 ? idleKiB / bareIdleKiB : 0;
  // The share of runs in which Qt Multimedia was loaded by the main window's first paint.
  state.counters["sound_library_at_shown"] = Counter(soundAtShown, Counter::kAvgIterations);
}
BENCHMARK(BM_GuiStart)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_EditorOpens(benchmark::State& state) {
  const std::string rom = Scratch("demo.smc");
  if (!tobrel::WriteDemoRom(rom, tobrel::OutputGuard{}, tobrel::DemoRomForm::Headered).empty()) {
    state.SkipWithError("could not write the demo image");
    return;
  }
  const int opens = static_cast<int>(state.range(0));
  for (auto _ : state) {
    ProcessCost cost;
    const Notes notes = RunProbed(
        {kGui, rom}, {"TOBREL_PROBE_OPEN=Enemies", "TOBREL_PROBE_OPENS=" + std::to_string(opens)},
        cost);
    if (Number(notes, "dialogs") != opens) {
      state.SkipWithError("the editor was not opened every time");
      return;
    }
    state.SetIterationTime(cost.wallSeconds);
    const double tenth = Number(notes, "rss_after_10_kib");
    const double last = Number(notes, "rss_after_" + std::to_string(opens) + "_kib");
    state.counters["idle_mib"] = Number(notes, "idle_rss_kib") / 1024;
    state.counters["after_1_mib"] = Number(notes, "rss_after_1_kib") / 1024;
    state.counters["after_10_mib"] = tenth / 1024;
    state.counters["after_last_mib"] = last / 1024;
    state.counters["growth_kib_per_open"] = (last - tenth) / (opens - 10);
    state.SetLabel(notes.count("dialog_class") != 0 ? notes.at("dialog_class") : "");
  }
}
BENCHMARK(BM_EditorOpens)->Arg(300)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

#else

void BM_GuiStart(benchmark::State& state) {
  for (auto _ : state) state.SkipWithError("built without the Qt program");
}
BENCHMARK(BM_GuiStart);

#endif

}  // namespace

int main(int argc, char** argv) { return RunInScratchFolder(argc, argv, "gui-start"); }
