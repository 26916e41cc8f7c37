// Opening and closing an editor again and again leaves the program's memory as it was.

#include <QApplication>
#include <QTest>

#include <fstream>
#include <memory>

#include <malloc.h>
#include <unistd.h>

#include "core/session/rom_session.h"
#include "gui/editors/editor_menus.h"
#include "gui/editors/teleport_editor.h"
#include "support/qt_test_registry.h"
#include "support/gui_recorders.h"
#include "support/rom_fixture.h"

using namespace tobrel;
using namespace tobrel::gui;

namespace {

// The process's resident set in bytes, from /proc; 0 where there is none. Freed heap
// memory is handed back first, so that only memory still held counts.
long ResidentBytes() {
  malloc_trim(0);
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  if (!(statm >> pages >> resident)) return 0;
  return resident * sysconf(_SC_PAGESIZE);
}

}  // namespace

class EditorMemoryTest : public QObject {
  Q_OBJECT

 private slots:
  void OpeningAndClosingAnEditorKeepsNoMemory() {
    if (ResidentBytes() == 0) QSKIP("no /proc/self/statm here");
    testing::TempDir dir;
    testing::GuiRecorders recorders;
    EditorMenus menus;
    recorders.context.editorMenus = &menus;
    const std::string path = testing::RomFixture().EarthBound().WriteTo(dir.File("rom.smc"));
    QVERIFY(LoadRom(recorders.workspace, path, recorders.feedback));

    auto cycle = [&recorders](int times) {
      for (int i = 0; i < times; ++i) {
        auto editor = std::make_unique<TeleportEditor>(recorders.context, nullptr);
        editor->show();
        QCoreApplication::processEvents();
        editor->close();
        editor.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      }
    };
    // The first openings fill Qt's caches and the allocator's pools.
    cycle(50);
    const long before = ResidentBytes();
    // Icons made on every open kept 4 to 20 KB each time (offscreen and on a real
    // display): 1.8 MB or more over these.
    cycle(400);
    const long grown = ResidentBytes() - before;
    qInfo("resident set grew by %ld KB over 400 openings", grown / 1024);
    QVERIFY2(grown < 512 * 1024,
             qPrintable(QString("grew by %1 KB").arg(grown / 1024)));
  }
};

TOBREL_QTEST_MAIN(EditorMemoryTest)
#include "editor_memory_qtest.moc"
