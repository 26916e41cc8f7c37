// The tobrel program: shared objects, recent list, main window behind the splash screen,
// the start-up sound once the main window is on screen, then the event loop until Exit
// or the main window's close box.
#include <QApplication>
#include <QDir>
#include <QTimer>

#include <cstdio>
#include <memory>

#include "gui/app_context.h"
#include "gui/app_fonts.h"
#include "gui/app_icons.h"
#include "gui/app_style.h"
#include "gui/data_files.h"
#include "gui/file_dialogs.h"
#include "gui/gui_feedback.h"
#include "gui/help_window.h"
#include "gui/main_window.h"
#include "gui/program_options.h"
#include "gui/settings_locations.h"
#include "gui/sound_player.h"
#include "gui/splash_screen.h"
#include "core/files/platform.h"
#include "core/session/workspace.h"
#include "core/version.h"
#include "gui/editors/editor_menus.h"

using namespace tobrel;
using namespace tobrel::gui;

int main(int argc, char** argv) {
  // The options are read before the application object is made: --help, --version
  // and a usage error must work without a display.
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  const ProgramOptions options = ParseProgramOptions(arguments);
  switch (options.action) {
    case ProgramOptions::Action::ShowHelp:
    case ProgramOptions::Action::ShowVersion:
      std::fputs(options.text.toLocal8Bit().constData(), stdout);
      return 0;
    case ProgramOptions::Action::UsageError:
      std::fputs(options.text.toLocal8Bit().constData(), stderr);
      return kUsageErrorExitCode;
    case ProgramOptions::Action::Run:
      break;
  }

  tobrel::platform::RemoveTemporaryFilesWhenEnded();
  // The ffmpeg media backend crashes on machines without an audio device.
  if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "gstreamer");
  QApplication app(argc, argv);
  // Before the first widget, which would make the desktop's style the application's.
  auto* style = new AppStyle;
  if (style->ReadsExtensionArrows()) {
    QApplication::setStyle(style);
  } else {
    delete style;
  }
  QApplication::setApplicationName(QStringLiteral("Tobrel"));
  QApplication::setApplicationVersion(QString::fromLatin1(kVersion));
  QGuiApplication::setDesktopFileName(QStringLiteral(TOBREL_APP_ID));

  const QDir programFolder(QCoreApplication::applicationDirPath());
  const SettingsLocations settings =
      ProgramSettingsLocations(QDir::currentPath(), programFolder.path());

  AppFonts fonts = MakeAppFonts();
  const AppIcons icons;
  EditorMenus editorMenus;
  auto workspace = std::make_unique<Workspace>();
  // Backups go where tobrel-cli puts them too: the user's data folder.
  workspace->door.Backups().Configure(BackupMode::Ask, UserDataFolder());
  workspace->recentRoms = LoadRecentRoms(settings);

  // The sound library is loaded once the main window has been painted (see LateSoundPlayer).
  const QString soundModule = FindSoundModule(programFolder.path());
  LateSoundPlayer sounds(
      [soundModule] {
        return SoundServerMayBeReachable() ? LoadSoundOutput(soundModule) : nullptr;
      },
      FindDataFile(programFolder.path(), QStringLiteral("tobrel.wav")));
  MessageBoxFeedback feedback(sounds);
  QtFileDialogs fileDialogs;
  DesktopHelpLauncher help;
  MessageBoxQuestions questions;
  AppContext context{*workspace, feedback, sounds, fileDialogs, help, fonts,
                     icons,      {},       &editorMenus, &questions, nullptr, {}};

  MainWindow window(context, settings);
  window.AttachFeedback(feedback);
  sounds.LoadAfterFirstPaint(&window);
  QObject::connect(&window, &MainWindow::exitRequested, &app, &QCoreApplication::quit,
                   Qt::QueuedConnection);

  {
    SplashScreen splash(sounds, &window);
    splash.exec();
  }
  window.show();

  if (!options.rom.isEmpty()) {
    QString rom = options.rom;
    QTimer::singleShot(0, &window, [&window, rom] { window.LoadRomFile(rom); });
  }
  return app.exec();
}
