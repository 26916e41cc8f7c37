// Where the program finds the files it ships outside its resources (the start-up
// sound, the sound module): beside itself in a build folder, in share/tobrel or its
// library folder when installed.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "gui/data_files.h"
#include "support/qt_test_registry.h"

using namespace tobrel::gui;

// Builds a small install tree in a temporary folder, then compares the path a lookup returns with
// the one expected. FindDataFile and FindSoundModule are both given the program's bin folder and
// prefer a file lying there over the installed one. Since paths are all that is compared, the
// files are created empty. Qt Test feeds the first test from the rows of the function with the
// same name plus _data.
class DataFilesTest : public QObject {
  Q_OBJECT

 private slots:
  void FindsTheFileBesideTheProgramOrInTheInstalledDataFolder_data() {
    QTest::addColumn<bool>("beside");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("build folder") << true << false << "bin/tobrel.wav";
    QTest::newRow("installed") << false << true << "share/tobrel/tobrel.wav";
    QTest::newRow("a copy beside wins") << true << true << "bin/tobrel.wav";
    // With no copy anywhere the answer is still the path beside the program, not an empty string.
    QTest::newRow("missing") << false << false << "bin/tobrel.wav";
  }

  void FindsTheFileBesideTheProgramOrInTheInstalledDataFolder() {
    QFETCH(bool, beside);
    QFETCH(bool, installed);
    QFETCH(QString, expected);
    QTemporaryDir prefix;
    QVERIFY(prefix.isValid());
    const QDir root(prefix.path());
    QVERIFY(root.mkpath(QStringLiteral("bin")) && root.mkpath(QStringLiteral("share/tobrel")));
    auto make = [&root](const QString& path) {
      QFile file(root.filePath(path));
      QVERIFY(file.open(QIODevice::WriteOnly));
    };
    // Each file is closed as the lambda's QFile goes out of scope, so it is on disk before the
    // lookup runs.
    if (beside) make(QStringLiteral("bin/tobrel.wav"));
    if (installed) make(QStringLiteral("share/tobrel/tobrel.wav"));

    QCOMPARE(FindDataFile(root.filePath(QStringLiteral("bin")), QStringLiteral("tobrel.wav")),
             root.filePath(expected));
  }

  // The sound module: beside the program in a build folder, in the library folder the
  // install rules put it in.
  void FindsTheSoundModuleBesideTheProgramOrWhereItIsInstalled() {
    QTemporaryDir prefix;
    const QDir root(prefix.path());
    const QString bin = QStringLiteral(TOBREL_INSTALL_BINDIR);
    // The file name comes from the built module's own path, so prefix and suffix fit the platform.
    const QString installed =
        QStringLiteral(TOBREL_INSTALL_MODULE_DIR "/") + QFileInfo(TOBREL_SOUND_MODULE_PATH).fileName();
    QVERIFY(root.mkpath(bin) && root.mkpath(QFileInfo(installed).path()));
    QFile module(root.filePath(installed));
    QVERIFY(module.open(QIODevice::WriteOnly));
    // cleanPath folds any ".." steps, so a result that climbs out of bin still equals the plain
    // path.
    QCOMPARE(QDir::cleanPath(FindSoundModule(root.filePath(bin))), root.filePath(installed));
    // The installed module stays in place, so this second lookup shows that the copy beside the
    // program wins.
    QFile beside(root.filePath(bin + '/' + QFileInfo(installed).fileName()));
    QVERIFY(beside.open(QIODevice::WriteOnly));
    QCOMPARE(FindSoundModule(root.filePath(bin)), beside.fileName());
  }

  void AFolderOfThatNameIsNotTheFile() {
    QTemporaryDir prefix;
    const QDir root(prefix.path());
    // mkpath makes tobrel.wav itself a folder, so a lookup that tested mere existence would stop
    // here.
    QVERIFY(root.mkpath(QStringLiteral("bin/tobrel.wav")));
    QVERIFY(root.mkpath(QStringLiteral("share/tobrel")));
    QFile installed(root.filePath(QStringLiteral("share/tobrel/tobrel.wav")));
    QVERIFY(installed.open(QIODevice::WriteOnly));
    QCOMPARE(FindDataFile(root.filePath(QStringLiteral("bin")), QStringLiteral("tobrel.wav")),
             root.filePath(QStringLiteral("share/tobrel/tobrel.wav")));
  }
};

TOBREL_QTEST_GUILESS_MAIN(DataFilesTest)
#include "data_files_qtest.moc"
