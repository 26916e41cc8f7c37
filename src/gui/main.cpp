// The tobrel program: start-up sound, shared objects, recent list, main window behind
// the splash screen, then the event loop until Exit or the main window's close box.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QStandardPaths>
#include <QTimer>

#include <memory>

#include "gui/app_context.h"
#include "gui/app_fonts.h"
#include "gui/data_files.h"
#include "gui/file_dialogs.h"
#include "gui/gui_feedback.h"
#include "gui/help_window.h"
#include "gui/main_window.h"
#include "core/session/settings_file.h"
#include "gui/sound_player.h"
#include "gui/splash_screen.h"
#include "core/session/workspace.h"
#include "gui/editors/editor_menus.h"

using namespace tobrel;
using namespace tobrel::gui;

int main(int argc, char** argv) {
  // The ffmpeg media backend crashes on machines without an audio device.
  if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "gstreamer");
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tobrel"));
  QApplication::setApplicationVersion(QStringLiteral("0.20"));
  QGuiApplication::setDesktopFileName(QStringLiteral(TOBREL_APP_ID));

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Tobrel, an editor for EarthBound ROM images"));
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addPositionalArgument(QStringLiteral("rom"),
                               QStringLiteral("A ROM image to load at start-up."),
                               QStringLiteral("[rom]"));
  parser.process(app);

  const QDir programFolder(QCoreApplication::applicationDirPath());
  const QString userConfigFile =
      QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
          .filePath(QString::fromLatin1(kSettingsFileName));

  PlaySoundFileToEnd(FindDataFile(programFolder.path(), QStringLiteral("tobrel.wav")));

  AppFonts fonts = MakeAppFonts();
  EditorMenus editorMenus;
  auto workspace = std::make_unique<Workspace>();
  // Backups go where tobrel-cli puts them too: the user's data folder.
  workspace->history.Backups().Configure(
      BackupMode::Ask,
      CorePath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)));
  workspace->recentRoms =
      LoadSettings(CorePath(QDir::current().filePath(QString::fromLatin1(kSettingsFileName))),
                   CorePath(userConfigFile));

  QtSoundPlayer sounds;
  MessageBoxFeedback feedback(sounds);
  QtFileDialogs fileDialogs;
  DesktopHelpLauncher help;
  MessageBoxQuestions questions;
  AppContext context{*workspace, feedback, sounds,       fileDialogs, help,
                     fonts,      {},       &editorMenus, &questions};

  MainWindow window(
      context, {programFolder.filePath(QString::fromLatin1(kSettingsFileName)), userConfigFile});
  feedback.SetOwner(&window);
  feedback.SetStateChangedHandler([&window] {
    window.RefreshStatusLine();
    window.RefreshRecentEntries();
  });
  QObject::connect(&window, &MainWindow::exitRequested, &app, &QCoreApplication::quit,
                   Qt::QueuedConnection);

  {
    SplashScreen splash(sounds, &window);
    splash.exec();
  }
  window.show();

  const QStringList arguments = parser.positionalArguments();
  if (!arguments.isEmpty()) {
    QString rom = arguments.front();
    QTimer::singleShot(0, &window, [&window, rom] { window.LoadRomFile(rom); });
  }
  return app.exec();
}
