// The program's real services: file-dialog setups, help, the worker-safe feedback,
// sounds, and the bundled pictures.
#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QScopeGuard>
#include <QTest>
#include <QTextBrowser>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>

#include <atomic>
#include <thread>

#include "gui/app_fonts.h"
#include "gui/file_dialogs.h"
#include "gui/gui_feedback.h"
#include "gui/help_window.h"
#include "gui/patch/ips_progress_window.h"
#include "core/patch/patch_job.h"
#include "gui/sound_player.h"
#include "support/qt_test_registry.h"
#include "support/gui_recorders.h"
#include "support/rom_fixture.h"

using namespace tobrel;
using namespace tobrel::gui;
using tobrel::testing::TempDir;

// Drives the program's gui services against real Qt widgets and checks what the user would see or
// hear. A modal dialog blocks its caller, so tests that open one first queue a zero-delay timer;
// it fires inside the dialog's own event loop, inspects the active modal widget and closes it,
// after which the blocked call returns its result. Sound and feedback tests use recorders in place
// of the real output where the order or thread of calls matters. The macro below lets a
// FileDialogKind travel through a test-data column.
Q_DECLARE_METATYPE(tobrel::gui::FileDialogKind)

// Takes the URLs the program hands to the desktop.
class UrlRecorder : public QObject {
  Q_OBJECT

 public:
  QList<QUrl> opened;

 public slots:
  // The URL handlers find this slot by the string "Open" at run time, so renaming it breaks the
  // help test without a compile error.
  void Open(const QUrl& url) { opened << url; }
};

// Qt Test runs each private slot as a test, in the order declared. A slot ending in _data runs
// before its namesake and fills the table whose rows the namesake is then run with, one at a time.
class AppServicesTest : public QObject {
  Q_OBJECT

 private slots:
  void FileDialogSetups_data();
  void FileDialogSetups();
  void FileDialogsRememberTheChosenPath();
  void HelpShowsItsPagesAndNothingElse();
  void WorkerFeedbackRunsOnTheUiThread();
  void YesNoQuestionsTakeEscapeAndTheCloseBoxForNo();
  void ShortBoxesShowTheirWholeTitle_data();
  void ShortBoxesShowTheirWholeTitle();
  void SoundsNeverBlock();
  void SoundLibraryWaitsForTheMainWindowsFirstPaint();
  void SoundLibraryIsLoadedOnlyWithASoundServer();
  void PicturesAndSoundsAreBundled();
  void ProgramFontsFitTheirCellsAndButtons();
};

// Each row is one dialog setup: its kind, whether it saves, the filter as set, the filter as
// displayed, and the default suffix.
void AppServicesTest::FileDialogSetups_data() {
  QTest::addColumn<FileDialogKind>("kind");
  QTest::addColumn<bool>("save");
  QTest::addColumn<QString>("filter");
  QTest::addColumn<QString>("shown");  // what the user reads in the dialog
  QTest::addColumn<QString>("suffix");
  // The last group in parentheses is the pattern list Qt matches on, and it is missing from the
  // displayed text. Writing the patterns twice keeps one copy readable: "BPS Patch (*.bps)
  // (*.bps)" is shown as "BPS Patch (*.bps)", while "Text files (*.txt)" is shown as just "Text
  // files".
  QTest::newRow("ROM") << FileDialogKind::Rom << false
                       << "SNES ROM (*.smc, *.sfc, *.fig) (*.smc *.sfc *.fig)"
                       << "SNES ROM (*.smc, *.sfc, *.fig)"
                       << "smc";
  QTest::newRow("text report") << FileDialogKind::Text << true << "Text files (*.txt)"
                               << "Text files"
                               << "txt";
  QTest::newRow("IPS patch") << FileDialogKind::Ips << true << "IPS files (*.ips)"
                             << "IPS files"
                             << "ips";
  QTest::newRow("BPS patch") << FileDialogKind::Bps << true << "BPS Patch (*.bps) (*.bps)"
                             << "BPS Patch (*.bps)"
                             << "bps";
  // Three file types share this setup and the expected suffix is empty, so no extension is
  // favoured.
  QTest::newRow("either patch") << FileDialogKind::Patch << false
                                << "IPS, EBP or BPS Patch (*.ips, *.ebp, *.bps) (*.ips *.ebp *.bps)"
                                << "IPS, EBP or BPS Patch (*.ips, *.ebp, *.bps)" << "";
}

// MakeDialog hands back a dialog that has not been run, so its properties can be read directly
// without an event loop or a queued answer.
void AppServicesTest::FileDialogSetups() {
  QFETCH(FileDialogKind, kind);
  QFETCH(bool, save);
  QFETCH(QString, filter);
  QFETCH(QString, shown);
  QFETCH(QString, suffix);
  QtFileDialogs dialogs;
  std::unique_ptr<QFileDialog> dialog = dialogs.MakeDialog(nullptr, kind, save);
  // The extra parentheses keep the preprocessor from splitting the braced list at its comma into
  // two macro arguments.
  QCOMPARE(dialog->nameFilters(), (QStringList{filter, "All files (*)"}));
  QCOMPARE(dialog->selectedNameFilter(), shown);
  QCOMPARE(dialog->defaultSuffix(), suffix);
  QCOMPARE(dialog->acceptMode(), save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // Saving must accept a name that doesn't exist yet; opening wants an existing file.
  QCOMPARE(dialog->fileMode(), save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
}

// Open and Save block until their dialog closes, so every call is preceded by one answer(): a path
// accepts the dialog with that file, an empty path cancels it.
void AppServicesTest::FileDialogsRememberTheChosenPath() {
  TempDir dir;
  std::string newest = testing::RomFixture(16).WriteTo(dir.File("newest.smc"));
  std::string chosen = testing::RomFixture(16).WriteTo(dir.File("chosen.sfc"));
  QtFileDialogs dialogs;
  // Collects the path each dialog had selected when it appeared, before the answer changes it.
  QStringList shownAt;
  auto answer = [&](const QString& path) {
    // The path is captured by value because the timer fires after answer() has returned, when a
    // temporary argument such as QString() is already gone.
    QTimer::singleShot(0, [&shownAt, path] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog);
      // value(0) yields an empty string when nothing is selected, where plain indexing would be
      // out of range.
      shownAt << dialog->selectedFiles().value(0);
      if (path.isEmpty()) {
        dialog->reject();
      } else {
        dialog->selectFile(path);
        // QFileDialog::accept is protected, but QDialog::accept is public and virtual, so the call
        // through the base class still reaches the file dialog's own checks and suffix handling.
        static_cast<QDialog*>(dialog)->accept();  // as the dialog's Open/Save button does
      }
    });
  };

  // Load ROM presets the newest ROM; the choice is kept for the next dialog of the setup.
  answer(QString::fromStdString(chosen));
  QCOMPARE(dialogs.Open(nullptr, FileDialogKind::Rom, QString::fromStdString(newest)),
           QString::fromStdString(chosen));
  // This dialog gets no preset, so the chosen path it shows can come only from the setup's memory.
  // Cancelling it returns an empty string and must leave that memory as it was.
  answer(QString());
  QCOMPARE(dialogs.Open(nullptr, FileDialogKind::Rom), QString());
  QCOMPARE(shownAt, (QStringList{QString::fromStdString(newest), QString::fromStdString(chosen)}));
  QCOMPARE(dialogs.Setup(FileDialogKind::Rom).lastPath, QString::fromStdString(chosen));
  // Each setup remembers its own path.
  QVERIFY(dialogs.Setup(FileDialogKind::Ips).lastPath.isEmpty());

  // A save dialog takes a new file's name and adds the setup's suffix.
  answer(QString::fromStdString(dir.File("patch")));
  // The answer was "patch" with no extension, and the dialog completes it to "patch.ips".
  QCOMPARE(dialogs.Save(nullptr, FileDialogKind::Ips),
           QString::fromStdString(dir.File("patch.ips")));

  // A save dialog never offers the name of a file picked before, which Enter would then
  // replace: it opens on the name it is given, or in a folder with no name at all.
  QVERIFY(QDir().mkpath(QString::fromStdString(dir.File("sub"))));
  // One way of opening a save dialog: the preset passed in, then the folder and the file name the
  // dialog should open with.
  struct SaveCase {
    QString preset;
    QString folder;
    QString name;
  };
  const QString folder = QString::fromStdString(dir.Path().string());
  // The ROM setup still remembers chosen.sfc here. The first case therefore shows that an empty
  // preset takes over only that file's folder, the second that a folder as preset gives no name,
  // and the third that a full path is split into folder and name.
  for (const SaveCase& c :
       {SaveCase{QString(), folder, QString()},
        SaveCase{folder + "/sub", folder + "/sub", QString()},
        SaveCase{folder + "/newest (no header).smc", folder, "newest (no header).smc"}}) {
    std::unique_ptr<QFileDialog> dialog =
        dialogs.MakeDialog(nullptr, FileDialogKind::Rom, true, c.preset);
    QCOMPARE(dialog->directory().absolutePath(), c.folder);
    // This is the object name Qt's own file dialog gives its name field, so the lookup depends on
    // the widget dialog being used and not a platform's native one.
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(name != nullptr);
    QCOMPARE(name->text(), c.name);
  }
}

// Walks the contents, then the index, then asks for help a second time, while recorders catch any
// URL that would have gone to the desktop.
void AppServicesTest::HelpShowsItsPagesAndNothingElse() {
  // Help is the help window alone: nothing is handed to the desktop to open (the
  // program's folder in a file manager, as the help once did).
  UrlRecorder desktop;
  // URL handlers apply to the whole process and point at a local object here, so the loop at the
  // end of the test takes them off again.
  for (const char* scheme : {"file", "http", "https"}) {
    QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &desktop, "Open");
  }
  DesktopHelpLauncher launcher;
  launcher.ShowHelp(nullptr);
  HelpWindow* window = launcher.Window();
  QVERIFY(window && window->isVisible());

  // Every page of the contents is bundled and has its title.
  auto* contents = qobject_cast<QTreeWidget*>(window->Sidebar()->widget(0));
  QVERIFY(contents);
  auto* browser = window->findChild<QTextBrowser*>();
  // The fixed count also guards the loop below, which would pass without checking anything on an
  // empty tree. Adding or dropping a help page means changing it.
  QCOMPARE(contents->topLevelItemCount(), 13);
  for (int i = 0; i < contents->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = contents->topLevelItem(i);
    // Item views take mouse events on their viewport, and visualItemRect gives coordinates in that
    // same viewport.
    QTest::mouseClick(contents->viewport(), Qt::LeftButton, {},
                      contents->visualItemRect(item).center());
    QCOMPARE(browser->documentTitle(), item->text(0));
  }

  // The index narrows to the typed keyword and leads to its page.
  auto* filter = window->Sidebar()->widget(1)->findChild<QLineEdit*>();
  auto* index = window->Sidebar()->widget(1)->findChild<QListWidget*>();
  QTest::keyClicks(filter, "ips");
  QStringList shown;
  for (int i = 0; i < index->count(); ++i) {
    // Filtering hides rows and does not remove them, so count() still covers the whole index and
    // each row has to be asked.
    if (!index->item(i)->isHidden()) shown << index->item(i)->text();
  }
  QCOMPARE(shown, QStringList{"IPS patch"});
  // Return in the filter field follows the one keyword left. The keyword "IPS patch" and the title
  // of its page differ, so the page is checked by title.
  QTest::keyClick(filter, Qt::Key_Return);
  QCOMPARE(browser->documentTitle(), QStringLiteral("Making and applying patches"));

  // Asking again shows the same window at its contents page.
  launcher.ShowHelp(nullptr);
  // The same pointer means the window was reused, and the title shows that it went back from the
  // patches page to the contents page.
  QCOMPARE(launcher.Window(), window);
  QCOMPARE(browser->documentTitle(), QStringLiteral("Tobrel help"));
  QCOMPARE(desktop.opened, QList<QUrl>{});
  for (const char* scheme : {"file", "http", "https"}) {
    QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
  }
}

// Calls the feedback from a second thread and notes on which thread the wrapped recorder receives
// the warning.
void AppServicesTest::WorkerFeedbackRunsOnTheUiThread() {
  testing::RecordingSoundPlayer player;
  testing::RecordingGuiFeedback inner(player);
  std::vector<QThread*> threads;
  // Runs at the moment the warning arrives, so it records the thread that really delivers it.
  inner.onWarn = [&threads](const auto&) { threads.push_back(QThread::currentThread()); };
  UiThreadFeedback feedback(inner);
  std::atomic<bool> done{false};
  std::thread worker([&] {
    feedback.Warn("text", "Warning");
    feedback.PlaySound(Sound::IpsWritten);
    done = true;
  });
  // Waiting this way keeps processing events, which calls handed over to this thread need in order
  // to run. Joining first would block the event loop while the worker may still be waiting on it.
  QTRY_VERIFY(done.load());
  worker.join();
  QCOMPARE(threads, std::vector<QThread*>{qApp->thread()});
  // No more events are processed after the wait, so both calls must already have reached the
  // recorder.
  QCOMPARE(inner.warnings.size(), std::size_t{1});
  QCOMPARE(player.played, std::vector<Sound>{Sound::IpsWritten});

  // On the user-interface thread itself it calls straight through.
  feedback.Warn("again", "Warning");
  // The count goes from 1 to 2 with no event loop in between, so a call that was merely queued
  // would fail here.
  QCOMPARE(inner.warnings.size(), std::size_t{2});
}

// Answers the same question in each possible way and compares the returned value with the default
// button taken into account.
void AppServicesTest::YesNoQuestionsTakeEscapeAndTheCloseBoxForNo() {
  struct Case {
    // Must be one of the strings the timer below compares with; with any other, nothing would
    // close the box and AskYesNo would not return.
    const char* way;
    DefaultAnswer defaultAnswer;
    bool answer;
  };
  // Return follows the default button, so it appears with both defaults. Escape, the close box and
  // the No button are tried with Yes as default, which proves that they don't simply take the
  // default.
  const std::vector<Case> cases = {
      {"Return", DefaultAnswer::Yes, true},   {"Return", DefaultAnswer::No, false},
      {"Escape", DefaultAnswer::Yes, false},  {"close box", DefaultAnswer::Yes, false},
      {"No button", DefaultAnswer::Yes, false}, {"Yes button", DefaultAnswer::No, true},
  };
  MessageBoxQuestions questions;
  for (const Case& c : cases) {
    const QString way = QString::fromLatin1(c.way);
    QString shownText;
    QString shownTitle;
    // Capturing by reference is fine because AskYesNo blocks, and the locals live until the timer
    // has fired and the box is closed.
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      QVERIFY(box);
      shownText = box->text();
      shownTitle = box->windowTitle();
      QCOMPARE(box->icon(), QMessageBox::Question);
      // Keys go to the focused child as real typing would; the box itself is the fallback when no
      // child has the focus.
      QWidget* focus = box->focusWidget() ? box->focusWidget() : box;
      if (way == "Return") QTest::keyClick(focus, Qt::Key_Return);
      if (way == "Escape") QTest::keyClick(focus, Qt::Key_Escape);
      if (way == "close box") box->close();
      if (way == "No button") box->button(QMessageBox::No)->click();
      if (way == "Yes button") box->button(QMessageBox::Yes)->click();
    });
    QCOMPARE(questions.AskYesNo(nullptr, "Continue Search?", "Search found", c.defaultAnswer),
             c.answer);
    QCOMPARE(shownText, QStringLiteral("Continue Search?"));
    QCOMPARE(shownTitle, QStringLiteral("Search found"));
  }
}

// The kind picks the branch in the test; whatever is neither "warning" nor "question" opens the
// progress window.
void AppServicesTest::ShortBoxesShowTheirWholeTitle_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("title");
  QTest::newRow("warning") << "warning" << "Unpossessing...";
  QTest::newRow("question") << "question" << "Search found";
  QTest::newRow("progress window") << "progress" << "Creating IPS";
}

void AppServicesTest::ShortBoxesShowTheirWholeTitle() {
  QFETCH(QString, kind);
  QFETCH(QString, title);
  // Room for the title in a bold title-bar font, the window icon and three buttons.
  QFont titleFont = QApplication::font();
  titleFont.setBold(true);
  // The extras come to 96 pixels: three buttons and one icon at 24 each. A title 120 pixels wide
  // thus needs a box of at least 216.
  const int needed = QFontMetrics(titleFont).horizontalAdvance(title) + 3 * 24 + 24;
  int width = 0;
  QString shownTitle;
  QTimer::singleShot(0, [&] {
    QWidget* box = QApplication::activeModalWidget();
    QVERIFY(box);
    width = box->width();
    shownTitle = box->windowTitle();
    // A message box stays open until a button is clicked: OK if it has one, else Yes. The progress
    // window is no QMessageBox and is left to close by itself.
    if (auto* message = qobject_cast<QMessageBox*>(box)) {
      message->button(message->buttons().contains(message->button(QMessageBox::Ok))
                          ? QMessageBox::Ok
                          : QMessageBox::Yes)
          ->click();
    }
  });
  testing::RecordingSoundPlayer sounds;
  if (kind == "warning") {
    MessageBoxFeedback feedback(sounds);
    feedback.Warn("Uaahg.  You got me!", title.toStdString());
  } else if (kind == "question") {
    MessageBoxQuestions().AskYesNo(nullptr, "Find Next?", title);
  } else {
    IpsProgress progress;
    progress.finished = true;  // the window closes at its first tick
    IpsProgressWindow window(progress, QApplication::font());
    window.exec();
  }
  QCOMPARE(shownTitle, title);
  QVERIFY2(width >= needed, qPrintable(QString("%1 < %2").arg(width).arg(needed)));
}

// Checks that a missing module, a missing file and repeated plays all return promptly, whether or
// not the machine has an audio output.
void AppServicesTest::SoundsNeverBlock() {
  QVERIFY(LoadSoundOutput(QStringLiteral("/nonexistent/tobrel-sound.so")) == nullptr);
  std::unique_ptr<SoundOutput> output = LoadSoundOutput(QStringLiteral(TOBREL_SOUND_MODULE_PATH));
  QVERIFY(output != nullptr);
  QElapsedTimer clock;
  // Started after the module is loaded, so the one-second limit covers the three plays and the
  // refused file but not the loading.
  clock.start();
  for (int i = 0; i < 3; ++i) output->Play(Sound::Splash);
  int ends = 0;
  // A file that can't be played is reported by false, and its end callback must not be called.
  QVERIFY(!output->PlayFileToEnd(QStringLiteral("/nonexistent/tobrel.wav"), 2000, [&] { ++ends; }));
  QVERIFY(clock.elapsed() < 1000);
  // A real file plays to its end, or is skipped at once without an audio output.
  if (output->PlayFileToEnd(QStringLiteral(":/sounds/1004.wav"), 2000, [&] { ++ends; })) {
    QTRY_COMPARE_WITH_TIMEOUT(ends, 1, 3000);
  }
  // Only an upper bound, since the count stays 0 when there is no audio output.
  QVERIFY(ends <= 1);
}

namespace {

// Stands in for the sound module: notes what it is asked to play, and ends the
// start-up sound when the test says.
class RecordingSoundOutput final : public SoundOutput {
 public:
  // Kept outside the output because the player owns the output and makes it late. The log must
  // outlive the player, so the test declares it first.
  struct Log {
    // Counts constructions, which shows both that nothing is loaded too early and that nothing is
    // loaded twice.
    int made = 0;
    QStringList files;
    std::vector<Sound> played;
    // The callback of the file being played, held until the test calls it to end the sound.
    std::function<void()> endFile;
  };
  explicit RecordingSoundOutput(Log& log) : m_log(log) { ++m_log.made; }
  void Play(Sound sound) override { m_log.played.push_back(sound); }
  // Returning true claims that the file is playing; the callback is stored and not called, so the
  // test controls how long the sound lasts.
  bool PlayFileToEnd(const QString& path, int, std::function<void()> ended) override {
    m_log.files << path;
    m_log.endFile = std::move(ended);
    return true;
  }

 private:
  Log& m_log;
};

}  // namespace

// Follows one player through its states: waiting, loaded with the start-up sound playing, then
// passing sounds straight through.
void AppServicesTest::SoundLibraryWaitsForTheMainWindowsFirstPaint() {
  RecordingSoundOutput::Log log;
  const QString startUp = QStringLiteral("/sounds/tobrel.wav");
  // The player gets a factory and not a finished output, so log.made tells when it really loads.
  LateSoundPlayer player([&log] { return std::make_unique<RecordingSoundOutput>(log); }, startUp);
  QMainWindow window;
  window.setCentralWidget(new QTreeWidget);
  player.LoadAfterFirstPaint(&window);

  // Before the window is painted (the splash screen is up), nothing is loaded and the
  // jingle waits.
  QWidget splash;
  splash.show();
  QVERIFY(QTest::qWaitForWindowExposed(&splash));
  player.Play(Sound::Splash);
  // Twice the player's delay, so a load wrongly started by the splash window would have happened
  // by the check below.
  QTest::qWait(2 * LateSoundPlayer::kDelayMs);
  QCOMPARE(log.made, 0);
  QVERIFY(!player.Loaded());
  splash.close();

  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QTRY_VERIFY(player.Loaded());
  QCOMPARE(log.made, 1);
  QCOMPARE(log.files, QStringList{startUp});
  QVERIFY(player.PlayingStartUpSound());
  // The start-up sound plays to its end; the jingle follows it.
  QVERIFY(log.played.empty());
  log.endFile();
  QVERIFY(!player.PlayingStartUpSound());
  QCOMPARE(log.played, std::vector<Sound>{Sound::Splash});
  // With the start-up sound over, a new sound reaches the output at once, without waiting.
  player.Play(Sound::RomClosed);
  QCOMPARE(log.played, (std::vector<Sound>{Sound::Splash, Sound::RomClosed}));
  // Painted again, the window loads nothing more.
  window.update();
  QTest::qWait(2 * LateSoundPlayer::kDelayMs);
  QCOMPARE(log.made, 1);
}

void AppServicesTest::SoundLibraryIsLoadedOnlyWithASoundServer() {
#ifndef Q_OS_LINUX
  QSKIP("only Linux looks for a sound server first");
#else
  // These system-wide paths don't depend on the environment, so the test can't hide them and its
  // "no server" checks would fail on such a machine.
  if (QFileInfo::exists(QStringLiteral("/run/pulse/native")) ||
      QFileInfo::exists(QStringLiteral("/var/run/pulse/native"))) {
    QSKIP("this machine runs a system-wide sound server");
  }
  TempDir temp;
  const QString runtime = QString::fromStdString(temp.Path().string());
  const QByteArray names[] = {"PULSE_SERVER", "PULSE_RUNTIME_PATH", "XDG_RUNTIME_DIR"};
  std::vector<std::pair<QByteArray, QByteArray>> kept;
  for (const QByteArray& name : names) kept.emplace_back(name, qgetenv(name.constData()));
  // Runs on every way out, including the early return of a failed check, so later tests see the
  // old environment. A null value means the variable was unset, which is different from set but
  // empty.
  auto restore = qScopeGuard([&] {
    for (const auto& [name, value] : kept) {
      if (value.isNull()) {
        qunsetenv(name.constData());
      } else {
        qputenv(name.constData(), value);
      }
    }
  });
  for (const QByteArray& name : names) qunsetenv(name.constData());
  qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
  QVERIFY(!SoundServerMayBeReachable());
  QVERIFY(QDir(runtime).mkpath(QStringLiteral("pulse")));
  // An empty ordinary file stands in for the socket: its presence alone must flip the answer, and
  // removing it must flip it back.
  QFile socket(runtime + QStringLiteral("/pulse/native"));
  QVERIFY(socket.open(QIODevice::WriteOnly));
  socket.close();
  QVERIFY(SoundServerMayBeReachable());
  QVERIFY(socket.remove());
  QVERIFY(!SoundServerMayBeReachable());
  // The socket file is gone by now, so the variable alone has to be enough.
  qputenv("PULSE_SERVER", "tcp:localhost");
  QVERIFY(SoundServerMayBeReachable());
#endif
}

void AppServicesTest::PicturesAndSoundsAreBundled() {
  for (int icon = 1; icon <= 18; ++icon) {
    QImage image(QStringLiteral(":/icons/%1.png").arg(icon));
    // An image that fails to load has size 0 by 0, so comparing sizes also catches a missing
    // picture.
    QCOMPARE(image.size(), icon == 1 ? QSize(32, 32) : QSize(16, 16));
  }
  const std::pair<int, QSize> bitmaps[] = {
      {99, {16, 16}},  {100, {500, 250}}, {101, {20, 20}}, {102, {20, 20}}, {103, {20, 20}},
      {104, {20, 20}}, {105, {20, 20}},   {106, {16, 24}}, {107, {16, 24}}, {108, {20, 20}},
      {109, {20, 20}}, {110, {20, 20}},   {111, {20, 20}}, {112, {20, 20}}};
  for (const auto& [number, size] : bitmaps) {
    QCOMPARE(QImage(QStringLiteral(":/bitmaps/%1.png").arg(number)).size(), size);
  }
  for (int sound = 1000; sound <= 1006; ++sound) {
    QFile file(QStringLiteral(":/sounds/%1.wav").arg(sound));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // A WAV file begins with "RIFF", a four-byte length and "WAVE", so the first 12 bytes are
    // enough to recognise it.
    QByteArray header = file.read(12);
    QVERIFY(header.startsWith("RIFF") && header.endsWith("WAVE"));
  }
}

void AppServicesTest::ProgramFontsFitTheirCellsAndButtons() {
  const AppFonts fonts = MakeAppFonts();
  // Each font is paired with the height in pixels of the cell it must fit.
  const std::pair<const QFont*, int> cells[] = {
      {&fonts.small, 13}, {&fonts.normal, 15}, {&fonts.large, 36}};
  for (const auto& [font, cell] : cells) {
    const QFontMetrics metrics(*font);
    QVERIFY2(metrics.ascent() + metrics.descent() <= cell, qPrintable(QString::number(cell)));
    // The lower bound keeps a font from passing by being tiny: cells of 13, 15 and 36 need at
    // least 10, 12 and 28 pixels after integer division. A font sized in points reports -1 and
    // fails too.
    QVERIFY2(font->pixelSize() >= cell * 4 / 5, qPrintable(QString::number(cell)));
  }
  // The editors' 100-pixel Apply button shows its text whole.
  QPushButton apply(QStringLiteral("&Apply Changes"));
  apply.setFont(fonts.normal);
  QVERIFY2(apply.sizeHint().width() <= 100, qPrintable(QString::number(apply.sizeHint().width())));
}

// The Q_OBJECT classes are defined in this source file, so its moc output has to be included here
// as well.
TOBREL_QTEST_MAIN(AppServicesTest)
#include "app_services_qtest.moc"
