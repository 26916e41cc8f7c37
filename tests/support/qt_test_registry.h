// One program holds every Qt test class. Each class registers itself under its file's
// name (main_window_qtest, ...), and ctest runs one class per process, with the
// application object QTest's own main would have made, so the classes stay as
// independent as separate programs while the tree links Qt once.
#pragma once

#include <QTest>

namespace tobrel::testing {

enum class QtTestApplication { Widgets, Guiless };

struct QtTestEntry {
  const char* sourceFile;  // __FILE__ of the class's file; its stem names the class
  QtTestApplication application;
  int (*run)(int argc, char** argv);
};

bool RegisterQtTest(const QtTestEntry& entry);

}  // namespace tobrel::testing

// The names carry the class's, so files compiled together in one batch don't clash.
#define TOBREL_QTEST_REGISTER(TestObject, application)                                     \
  namespace {                                                                              \
  int Run##TestObject(int argc, char** argv) {                                             \
    TestObject testObject;                                                                 \
    QTEST_SET_MAIN_SOURCE_PATH                                                             \
    return QTest::qExec(&testObject, argc, argv);                                          \
  }                                                                                        \
  const bool k##TestObject##Registered =                                                   \
      ::tobrel::testing::RegisterQtTest({__FILE__, application, &Run##TestObject});       \
  }

// In place of QTEST_MAIN and QTEST_GUILESS_MAIN.
#define TOBREL_QTEST_MAIN(TestObject) \
  TOBREL_QTEST_REGISTER(TestObject, ::tobrel::testing::QtTestApplication::Widgets)
#define TOBREL_QTEST_GUILESS_MAIN(TestObject) \
  TOBREL_QTEST_REGISTER(TestObject, ::tobrel::testing::QtTestApplication::Guiless)
