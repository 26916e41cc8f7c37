// Where the program keeps its recent list: read once from an older tobrel.ini beside it,
// then kept in the user's configuration folder only, never beside the program.
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/settings/settings_file.h"
#include "gui/main_window.h"
#include "gui/settings_locations.h"
#include "support/qt_test_registry.h"
#include "support/gui_recorders.h"
#include "support/rom_fixture.h"

using namespace tobrel;
using namespace tobrel::gui;
using tobrel::testing::GuiRecorders;
using tobrel::testing::ReadFileText;
using tobrel::testing::RomFixture;
using tobrel::testing::TempDir;
namespace fs = std::filesystem;

namespace {

// Every file below `folder`, with its text, so a test can tell that nothing changed.
std::vector<std::pair<std::string, std::string>> Contents(const fs::path& folder) {
  std::vector<std::pair<std::string, std::string>> contents;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    std::string text = entry.is_regular_file() ? ReadFileText(entry.path().string()) : "";
    contents.emplace_back(entry.path().string(), text);
  }
  std::sort(contents.begin(), contents.end());
  return contents;
}

// One run of the program's start-up and exit, as main() does them: the settings found
// from the working and program folders, the list loaded, a ROM loaded, then File > Exit.
// Returns the list the run started with.
std::vector<std::string> RunProgram(const QString& workingFolder, const QString& programFolder,
                                    const std::string& romToLoad) {
  GuiRecorders recorders;
  const SettingsLocations settings = ProgramSettingsLocations(workingFolder, programFolder);
  recorders.workspace.recentRoms = LoadRecentRoms(settings);
  std::vector<std::string> atStart;
  for (int i = 1; i <= RecentRomList::kEntries; ++i) {
    atStart.push_back(recorders.workspace.recentRoms.Entry(i));
  }
  MainWindow window(recorders.context, settings);
  window.show();
  window.LoadRomFile(QString::fromStdString(romToLoad));
  QSignalSpy exits(&window, &MainWindow::exitRequested);
  window.RunCommand(MainCommand::Exit);
  [&] { QCOMPARE(exits.count(), 1); }();
  return atStart;
}

}  // namespace

class SettingsTest : public QObject {
  Q_OBJECT

 private slots:
  void TheUsersFileIsTheOnlyOneWritten();
  void TheUsersFolderFollowsXdgConfigHome();
};

void SettingsTest::TheUsersFileIsTheOnlyOneWritten() {
  TempDir dir;
  const fs::path program = dir.Path() / "program";
  const fs::path working = dir.Path() / "working";
  fs::create_directories(program);
  fs::create_directories(working);
  const std::string home = dir.File("home");
  qputenv("HOME", QByteArray::fromStdString(home));
  qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(home + "/config"));
  const std::string userFile = home + "/config/Tobrel/tobrel.ini";

  // An older Tobrel's list beside the program, in a folder the user can't write (as
  // an installed program's is).
  const std::string earlier = "/roms/earlier.smc\n/roms/older.sfc\n\n\n\n";
  tobrel::testing::WriteFileBytes(program / "tobrel.ini",
                                  std::vector<std::uint8_t>(earlier.begin(), earlier.end()));
  const std::string rom = RomFixture().EarthBound().WriteTo(dir.File("eb.smc"));
  const std::string other = RomFixture().EarthBound().WriteTo(dir.File("other.smc"));
  fs::permissions(program, fs::perms::owner_read | fs::perms::owner_exec);
  struct Writable {  // so the folder can be removed afterwards
    fs::path folder;
    ~Writable() { fs::permissions(folder, fs::perms::owner_all); }
  } writable{program};
  const auto programBefore = Contents(program);

  // The first run reads the earlier list and writes it, with the ROM it loaded, into
  // the user's folder only.
  QCOMPARE(RunProgram(QString::fromStdString(working.string()),
                      QString::fromStdString(program.string()), rom),
           (std::vector<std::string>{"/roms/earlier.smc", "/roms/older.sfc", "", "", ""}));
  QCOMPARE(ReadFileText(userFile), rom + "\n/roms/earlier.smc\n/roms/older.sfc\n\n\n");
  QVERIFY(Contents(program) == programBefore);
  QVERIFY(fs::is_empty(working));

  // Later runs read the user's list alone: the earlier file was read once.
  QCOMPARE(RunProgram(QString::fromStdString(working.string()),
                      QString::fromStdString(program.string()), other)[0],
           rom);
  QCOMPARE(ReadFileText(userFile), other + "\n" + rom + "\n/roms/earlier.smc\n/roms/older.sfc\n\n");
  QVERIFY(Contents(program) == programBefore);
  QVERIFY(fs::is_empty(working));
}

void SettingsTest::TheUsersFolderFollowsXdgConfigHome() {
  TempDir dir;
  qputenv("HOME", QByteArray::fromStdString(dir.File("home")));
  qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(dir.File("xdg")));
  QCOMPARE(UserSettingsFile(), QString::fromStdString(dir.File("xdg/Tobrel/tobrel.ini")));
  qunsetenv("XDG_CONFIG_HOME");
  QCOMPARE(UserSettingsFile(), QString::fromStdString(dir.File("home/.config/Tobrel/tobrel.ini")));

  const SettingsLocations settings =
      ProgramSettingsLocations(QStringLiteral("/work"), QStringLiteral("/usr/bin"));
  QCOMPARE(settings.earlierFiles, (QStringList{QStringLiteral("/work/tobrel.ini"),
                                               QStringLiteral("/usr/bin/tobrel.ini")}));
}

TOBREL_QTEST_MAIN(SettingsTest)
#include "settings_qtest.moc"
