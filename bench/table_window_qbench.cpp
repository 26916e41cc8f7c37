// The table windows on the demo image: opening one on the whole enemy table (built,
// shown and painted once), sorting and filtering all of it, reading it again after a
// change, and the memory kept over a hundred openings.

#include <QApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QSortFilterProxyModel>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <memory>

#include <malloc.h>
#include <unistd.h>

#include "core/demo/demo_rom.h"
#include "core/session/rom_session.h"
#include "gui/table/table_model.h"
#include "gui/table/table_window.h"
#include "support/gui_recorders.h"
#include "support/rom_fixture.h"

using namespace tobrel;
using namespace tobrel::gui;

namespace {

struct DemoSession {
  DemoSession() {
    const std::string path = (dir.Path() / "demo.smc").string();
    const std::string error = WriteDemoRom(path, OutputGuard{}, DemoRomForm::Headered);
    if (!error.empty() || !LoadRom(recorders.workspace, path, recorders.feedback)) std::abort();
  }
  testing::TempDir dir;
  testing::GuiRecorders recorders;
};

DemoSession& Session() {
  static DemoSession session;
  return session;
}

std::unique_ptr<TableWindow> OpenTable(CsvTable table) {
  auto window =
      std::make_unique<TableWindow>(Session().recorders.context, table, TableWindowHooks{});
  window->show();
  return window;
}

// The process's resident set in bytes, freed heap memory handed back first.
long ResidentBytes() {
  malloc_trim(0);
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  if (!(statm >> pages >> resident)) return 0;
  return resident * sysconf(_SC_PAGESIZE);
}

// From View > Enemy Table to the first picture of the window.
void BM_OpenTable(benchmark::State& state) {
  const auto table = static_cast<CsvTable>(state.range(0));
  // The first window of the run also loads fonts and the style.
  OpenTable(table)->grab();
  for (auto _ : state) {
    auto window = OpenTable(table);
    QPixmap shot = window->grab();
    benchmark::DoNotOptimize(shot);
    window->close();
  }
}
BENCHMARK(BM_OpenTable)
    ->Arg(static_cast<int>(CsvTable::Enemies))
    ->Arg(static_cast<int>(CsvTable::Items))
    ->Unit(benchmark::kMillisecond);

// A click on a header: the whole table sorted by one column, a number or the name,
// in turn ascending and descending.
void BM_SortEnemyTable(benchmark::State& state) {
  auto window = OpenTable(CsvTable::Enemies);
  const int column = window->Model().ColumnOf(state.range(0) == 0 ? "hp" : "name");
  QAbstractItemModel* proxy = window->View()->model();
  bool ascending = true;
  for (auto _ : state) {
    proxy->sort(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    ascending = !ascending;
  }
}
BENCHMARK(BM_SortEnemyTable)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Typing into the filter box: every row tested again, in the order shown.
void BM_FilterEnemyTable(benchmark::State& state) {
  auto window = OpenTable(CsvTable::Enemies);
  window->View()->model()->sort(window->Model().ColumnOf("hp"), Qt::AscendingOrder);
  const QString texts[] = {QStringLiteral("a"), QString()};
  int turn = 0;
  for (auto _ : state) {
    window->Filter()->setText(texts[turn]);
    turn = 1 - turn;
  }
}
BENCHMARK(BM_FilterEnemyTable)->Unit(benchmark::kMicrosecond);

// After any change to the ROM every open table is read again and compared.
void BM_RefreshEnemyTable(benchmark::State& state) {
  auto window = OpenTable(CsvTable::Enemies);
  for (auto _ : state) window->Refresh();
}
BENCHMARK(BM_RefreshEnemyTable)->Unit(benchmark::kMicrosecond);

// A hundred openings and closings of the enemy table; "grown_kb" is what the process
// kept over them, after a first round filled Qt's caches.
void BM_OpenAndClose100Times(benchmark::State& state) {
  auto cycle = [] {
    for (int i = 0; i < 100; ++i) {
      auto window = OpenTable(CsvTable::Enemies);
      QCoreApplication::processEvents();
      window->close();
      window.reset();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  };
  cycle();
  long grown = 0;
  for (auto _ : state) {
    const long before = ResidentBytes();
    cycle();
    grown = ResidentBytes() - before;
  }
  state.counters["grown_kb"] = static_cast<double>(grown) / 1024.0;
}
BENCHMARK(BM_OpenAndClose100Times)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
