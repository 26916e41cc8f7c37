// The program's command line: read before the application object exists, so help,
// version and usage errors work without a display.
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include "gui/program_options.h"
#include "core/version.h"
#include "support/qt_test_registry.h"

using namespace tobrel::gui;
using tobrel::kVersion;
using Action = ProgramOptions::Action;

// Tests the command line at two levels: ParseProgramOptions called in this process, and the built
// program run as a child whose exit code and two output streams are read. Qt Test runs a slot once
// for each row its _data partner adds, and the slot fetches the columns by name. Expected texts
// give only the beginning, so the wording after it can change without breaking a row.
Q_DECLARE_METATYPE(tobrel::gui::ProgramOptions::Action)

namespace {

// Also true for an empty `start` (a null QString starts with no empty one).
bool StartsWith(const QString& text, const QString& start) {
  return start.isEmpty() || text.startsWith(start);
}

}  // namespace

class ProgramOptionsTest : public QObject {
  Q_OBJECT

 private slots:
  void Parse_data();
  void Parse();
  void ARelativeRomIsMadeAbsolute();
  void TheProgramAnswersWithoutADisplay_data();
  void TheProgramAnswersWithoutADisplay();
};

void ProgramOptionsTest::Parse_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<Action>("action");
  QTest::addColumn<QString>("textStart");
  QTest::newRow("nothing") << QStringList{} << Action::Run << "";
  QTest::newRow("a ROM") << QStringList{"/a.smc"} << Action::Run << "";
  QTest::newRow("--help") << QStringList{"--help"} << Action::ShowHelp
                          << "Usage: tobrel [options] [rom]\n";
  QTest::newRow("-h with a ROM") << QStringList{"/roms/eb.smc", "-h"} << Action::ShowHelp
                                 << "Usage: tobrel";
  QTest::newRow("--version") << QStringList{"--version"} << Action::ShowVersion
                             << QStringLiteral("Tobrel %1\n").arg(kVersion);
  QTest::newRow("unknown option") << QStringList{"--colour"} << Action::UsageError
                                  << "tobrel: Unknown option 'colour'.";
  QTest::newRow("two ROMs") << QStringList{"/a.smc", "/b.smc"} << Action::UsageError
                            << "tobrel: only one ROM can be loaded; also given: /b.smc";
  // The parser has to skip -platform together with its value: if "offscreen" were taken for a ROM,
  // "/a.smc" would be a second one and the result a UsageError.
  QTest::newRow("Qt's own options") << QStringList{"-platform", "offscreen", "-reverse", "/a.smc"}
                                    << Action::Run << "";
}

void ProgramOptionsTest::Parse() {
  QFETCH(QStringList, arguments);
  QFETCH(Action, action);
  QFETCH(QString, textStart);
  // The first element stands for the program name, as in argv, so it must not be taken for a ROM.
  const ProgramOptions options = ParseProgramOptions(QStringList{"tobrel"} + arguments);
  QCOMPARE(options.action, action);
  QVERIFY2(StartsWith(options.text, textStart), qPrintable(options.text));
  // The error message comes first in the text, so the usage line is looked for anywhere in it.
  if (action == Action::UsageError) {
    QVERIFY(options.text.contains("Usage: tobrel [options] [rom]"));
  }
  // A new Run row must put its ROM last and give it as an absolute path, because the result is
  // compared with the last argument unchanged. The empty list is handled apart since back() needs
  // an element.
  if (action == Action::Run) QCOMPARE(options.rom, arguments.isEmpty() ? QString() : arguments.back());
}

void ProgramOptionsTest::ARelativeRomIsMadeAbsolute() {
  // Run from /work, "roms/../eb.smc" has to give /work/eb.smc, with the ".." step resolved as
  // well.
  QCOMPARE(ParseProgramOptions({"tobrel", "roms/../eb.smc"}).rom, QDir::current().filePath("eb.smc"));
  QCOMPARE(ParseProgramOptions({"tobrel", "/roms/eb.smc"}).rom, QString("/roms/eb.smc"));
  QCOMPARE(ParseProgramOptions({"tobrel"}).rom, QString());
}

void ProgramOptionsTest::TheProgramAnswersWithoutADisplay_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<int>("exitCode");
  QTest::addColumn<QString>("out");
  QTest::addColumn<QString>("err");
  QTest::newRow("--help") << QStringList{"--help"} << 0 << "Usage: tobrel [options] [rom]" << "";
  QTest::newRow("--version") << QStringList{"--version"} << 0 << QStringLiteral("Tobrel %1").arg(kVersion) << "";
  QTest::newRow("unknown option") << QStringList{"--nope"} << 2 << ""
                                  << "tobrel: Unknown option 'nope'.";
  QTest::newRow("two ROMs") << QStringList{"a.smc", "b.smc"} << 2 << ""
                            << "tobrel: only one ROM can be loaded";
}

void ProgramOptionsTest::TheProgramAnswersWithoutADisplay() {
  QFETCH(QStringList, arguments);
  QFETCH(int, exitCode);
  QFETCH(QString, out);
  QFETCH(QString, err);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // QT_QPA_PLATFORM goes too: a value such as offscreen would let a GUI application start with no
  // display and hide what this test looks for.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    environment.remove(QString::fromLatin1(name));
  }
  QProcess program;
  program.setProcessEnvironment(environment);
  program.start(QStringLiteral(TOBREL_GUI_PATH), arguments);
  // Also false when the program could not be started, not just after 30 seconds.
  QVERIFY(program.waitForFinished(30000));
  // Checked before the exit code, which means nothing after a crash.
  QCOMPARE(program.exitStatus(), QProcess::NormalExit);
  QCOMPARE(program.exitCode(), exitCode);
  const QString standardOut = QString::fromLocal8Bit(program.readAllStandardOutput());
  const QString standardError = QString::fromLocal8Bit(program.readAllStandardError());
  QVERIFY2(StartsWith(standardOut, out), qPrintable(standardOut));
  QVERIFY2(StartsWith(standardError, err), qPrintable(standardError));
  // An empty expected start matches any output, so the silence of the other stream needs its own
  // check.
  if (exitCode == 0) QVERIFY(standardError.isEmpty());
  if (exitCode != 0) QVERIFY(standardOut.isEmpty());
}

TOBREL_QTEST_GUILESS_MAIN(ProgramOptionsTest)
#include "program_options_qtest.moc"
