// The Japanese lines of the Mother 2 warning show in a font that has their characters,
// not as boxes: the machine must have a Japanese font (a dependency of the program).
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QMessageBox>
#include <QRawFont>
#include <QTest>

#include <algorithm>

#include "core/session/rom_session.h"
#include "core/session/workspace.h"
#include "support/qt_test_registry.h"
#include "support/recording_feedback.h"
#include "support/rom_fixture.h"

using namespace tobrel;
using tobrel::testing::RecordingFeedback;
using tobrel::testing::RomFixture;
using tobrel::testing::TempDir;

// The test loads a generated ROM with a Mother 2 title to get the warning the program really
// gives, then looks for one font family that has its non-ASCII characters. The check therefore
// follows the text when its wording changes.
class JapaneseTextTest : public QObject {
  Q_OBJECT

 private slots:
  void AnInstalledFontHasEveryCharacterOfTheMother2Warning() {
    TempDir dir;
    const std::string path = RomFixture().Title("MOTHER-2       ").WriteTo(dir.File("m2.smc"));
    Workspace workspace;
    RecordingFeedback feedback;
    QVERIFY(LoadRom(workspace, path, feedback));
    QCOMPARE(feedback.warnings.size(), std::size_t{1});
    const QString text = QString::fromStdString(feedback.warnings.front().text);

    QList<char32_t> japanese;
    for (char32_t character : text.toUcs4()) {
      if (character > 0x7F) japanese.append(character);
    }
    // std::all_of is true for an empty list, so without this check a warning that had lost its
    // Japanese lines would pass with whatever family came first.
    QVERIFY(!japanese.isEmpty());
    QStringList covering;
    for (const QString& family : QFontDatabase::families(QFontDatabase::Japanese)) {
      const QRawFont font = QRawFont::fromFont(QFont(family), QFontDatabase::Japanese);
      // QRawFont answers for one physical font, without the substitution from other fonts that Qt
      // does when it draws text.
      if (std::all_of(japanese.begin(), japanese.end(),
                      [&font](char32_t c) { return font.supportsCharacter(c); })) {
        covering.append(family);
      }
    }
    QVERIFY2(!covering.isEmpty(), "no installed font has the Japanese lines' characters");

    QMessageBox box(QMessageBox::Warning, QStringLiteral("Warning"), text, QMessageBox::Ok);
    // show() returns at once, where exec() would wait for an answer.
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // QPixmap::save does not create missing folders.
    QDir().mkpath(QStringLiteral(TOBREL_SCREENSHOT_DIR));
    QVERIFY(box.grab().save(QStringLiteral(TOBREL_SCREENSHOT_DIR "/mother2_warning_japanese.png")));
  }
};

TOBREL_QTEST_MAIN(JapaneseTextTest)
#include "japanese_text_qtest.moc"
