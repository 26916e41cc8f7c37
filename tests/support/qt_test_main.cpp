// The main of the Qt test program: `tobrel_gui_tests NAME [QTest options]` runs the test
// class registered under NAME; with no name it lists them.
#include <QApplication>
#include <QCoreApplication>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/qt_test_registry.h"

namespace tobrel::testing {
namespace {

std::vector<QtTestEntry>& Registry() {
  static std::vector<QtTestEntry> entries;
  return entries;
}

std::string NameOf(const QtTestEntry& entry) { return std::filesystem::path(entry.sourceFile).stem().string(); }

}  // namespace

bool RegisterQtTest(const QtTestEntry& entry) {
  Registry().push_back(entry);
  return true;
}

}  // namespace tobrel::testing

int main(int argc, char** argv) {
  using tobrel::testing::QtTestApplication;
  using tobrel::testing::QtTestEntry;
  const QtTestEntry* chosen = nullptr;
  if (argc >= 2) {
    for (const QtTestEntry& entry : tobrel::testing::Registry()) {
      if (tobrel::testing::NameOf(entry) == argv[1]) chosen = &entry;
    }
  }
  if (chosen == nullptr) {
    std::fprintf(stderr, "usage: %s NAME [QTest options]; the names:\n", argv[0]);
    for (const QtTestEntry& entry : tobrel::testing::Registry()) {
      std::fprintf(stderr, "  %s\n", tobrel::testing::NameOf(entry).c_str());
    }
    return 2;
  }
  // QTest sees the program name followed by its own options.
  argv[1] = argv[0];
  ++argv;
  --argc;
  std::unique_ptr<QCoreApplication> app;
  if (chosen->application == QtTestApplication::Widgets) {
    app = std::make_unique<QApplication>(argc, argv);
  } else {
    app = std::make_unique<QCoreApplication>(argc, argv);
  }
  app->setAttribute(Qt::AA_Use96Dpi, true);
  return chosen->run(argc, argv);
}
