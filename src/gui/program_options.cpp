/*
 * Turns the command line into an action, a ROM path and a text to print, without printing or
 * exiting itself. Parse errors are dealt with first, then help, then version, and only then the
 * ROM argument. Qt's own options are declared to the parser so that they are neither rejected nor
 * mistaken for a ROM.
 */
#include "gui/program_options.h"

#include <QCommandLineParser>
#include <QFileInfo>

#include "core/version.h"

namespace tobrel::gui {
namespace {

constexpr const char* kUsageLine = "Usage: tobrel [options] [rom]";

QString HelpText() {
  return QStringLiteral(
             "%1\n"
             "Tobrel, an editor for EarthBound ROM images.\n"
             "\n"
             "Options:\n"
             "  -h, --help     Show this help and exit.\n"
             "  -v, --version  Show the version and exit.\n"
             "\n"
             "Arguments:\n"
             "  rom            A ROM image to load at start-up.\n")
      .arg(QLatin1String(kUsageLine));
}

// Both placeholders are filled in one call, so a "%2" inside the reason, which may quote the
// user's argument, is not replaced in turn.
ProgramOptions UsageError(const QString& reason) {
  return {ProgramOptions::Action::UsageError, {},
          QStringLiteral("tobrel: %1\n%2\nTry 'tobrel --help' for more.\n")
              .arg(reason, QLatin1String(kUsageLine))};
}

// The options QGuiApplication and QApplication read themselves, with or without a value.
void AddQtOptions(QCommandLineParser& parser) {
  const char* withValue[] = {"platform", "platformpluginpath", "platformtheme", "plugin",
                             "qwindowgeometry", "qwindowicon", "qwindowtitle", "style",
                             "stylesheet", "session", "display", "geometry", "title", "name",
                             "visual", "qmljsdebugger"};
  const char* flags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};
  // Naming a value makes the parser consume the next argument. For "-platform offscreen game.sfc"
  // the only positional argument left is game.sfc; without it, "offscreen" would count as a ROM
  // too.
  for (const char* name : withValue) {
    QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }
  for (const char* name : flags) {
    QCommandLineOption option(QString::fromLatin1(name));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }
}

}  // namespace

ProgramOptions ParseProgramOptions(const QStringList& arguments) {
  QCommandLineParser parser;
  // Qt's options are words after one dash ("-platform"), not bundles of letters.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
  const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
  parser.addOption(help);
  parser.addOption(version);
  AddQtOptions(parser);

  // parse() only reports failure, whereas process() would print the error and end the program
  // itself. The first argument, the program's path, is skipped by the parser.
  if (!parser.parse(arguments)) return UsageError(parser.errorText());
  // Tested before the version, so "-v -h" shows the help.
  if (parser.isSet(help)) return {ProgramOptions::Action::ShowHelp, {}, HelpText()};
  if (parser.isSet(version)) {
    return {ProgramOptions::Action::ShowVersion, {}, QStringLiteral("Tobrel %1\n").arg(QString::fromLatin1(kVersion))};
  }
  const QStringList roms = parser.positionalArguments();
  if (roms.size() > 1) {
    // Lists the ones after the first: for "a.sfc b.sfc c.sfc" the message ends in "b.sfc c.sfc".
    return UsageError(QStringLiteral("only one ROM can be loaded; also given: %1")
                          .arg(roms.mid(1).join(QLatin1Char(' '))));
  }
  // The action keeps its default, Run, and with no argument the ROM stays empty.
  ProgramOptions options;
  // Absolute, so the recent list names the same file from any working folder.
  if (!roms.isEmpty()) options.rom = QFileInfo(roms.front()).absoluteFilePath();
  return options;
}

}  // namespace tobrel::gui
