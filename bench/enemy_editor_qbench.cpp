// Opening the enemy editor and painting its outside picture list, on the demo image.

#include <QAbstractItemView>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "core/demo/demo_rom.h"
#include "core/session/rom_session.h"
#include "gui/editors/editor_menus.h"
#include "gui/editors/enemy_editor.h"
#include "gui/widgets/sprite_list_delegate.h"
#include "support/gui_recorders.h"
#include "support/rom_fixture.h"

using namespace tobrel;
using namespace tobrel::gui;

namespace {

// One loaded demo image for every benchmark of the run.
struct DemoSession {
  DemoSession() {
    recorders.context.editorMenus = &menus;
    const std::string path = (dir.Path() / "demo.smc").string();
    const std::string error = WriteDemoRom(path, OutputGuard{}, DemoRomForm::Headered);
    if (!error.empty() || !LoadRom(recorders.workspace, path, recorders.feedback)) std::abort();
  }
  testing::TempDir dir;
  testing::GuiRecorders recorders;
  EditorMenus menus;
};

DemoSession& Session() {
  static DemoSession session;
  return session;
}

// Building every control, filling every list, showing the remembered enemy and
// painting the window once.
void BM_OpenEnemyEditor(benchmark::State& state) {
  DemoSession& session = Session();
  for (auto _ : state) {
    EnemyEditor editor(session.recorders.context, nullptr);
    editor.show();
    QPixmap shot = editor.grab();
    benchmark::DoNotOptimize(shot);
    editor.close();
  }
}
BENCHMARK(BM_OpenEnemyEditor)->Unit(benchmark::kMillisecond);

// One paint of the opened list: only the visible items are drawn, each decoded from
// the ROM again.
void BM_PaintVisibleSpriteList(benchmark::State& state) {
  DemoSession& session = Session();
  EnemyEditor editor(session.recorders.context, nullptr);
  editor.show();
  SpriteListBox* pictures = editor.OutsidePictureBox();
  pictures->show();
  pictures->setCurrentIndex(static_cast<int>(state.range(0)));
  pictures->showPopup();
  QWidget* viewport = pictures->view()->viewport();
  QApplication::processEvents();
  for (auto _ : state) {
    QPixmap shot = viewport->grab();
    benchmark::DoNotOptimize(shot);
  }
  pictures->hidePopup();
}
BENCHMARK(BM_PaintVisibleSpriteList)->Arg(0)->Arg(231)->Arg(463)->Unit(benchmark::kMicrosecond);

// One item: decode, preview box, number.
void BM_PaintSpriteItem(benchmark::State& state) {
  DemoSession& session = Session();
  SpriteListDelegate delegate(session.recorders.workspace.rom, session.recorders.fonts.small);
  QImage image(64, 95, QImage::Format_RGB32);
  int number = 0;
  for (auto _ : state) {
    QPainter painter(&image);
    delegate.PaintItem(painter, QPoint(0, 0), number, false);
    number = (number + 1) % SpriteListBox::kPictureCount;
  }
}
BENCHMARK(BM_PaintSpriteItem)->Unit(benchmark::kMicrosecond);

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
