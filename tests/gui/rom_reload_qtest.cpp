// A write refused because the ROM changed on disk offers to load the file again: the
// program's own message box, over the main window and a real editor.
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <functional>

#include "core/session/edit_steps.h"
#include "gui/editors/editor_menus.h"
#include "gui/editors/psi_names_editor.h"
#include "gui/gui_feedback.h"
#include "gui/main_window.h"
#include "core/misc/psi_names_form.h"
#include "core/session/rom_session.h"
#include "support/qt_test_registry.h"
#include "support/gui_recorders.h"
#include "support/rom_fixture.h"

using namespace tobrel;
using namespace tobrel::gui;
using tobrel::testing::GuiRecorders;
using tobrel::testing::ReadFileBytes;
using tobrel::testing::RecordingFeedback;
using tobrel::testing::RomFixture;
using tobrel::testing::TempDir;

namespace {

// Runs `action` once on the first modal window of type T that comes up, from inside
// its event loop.
template <typename T>
class OnModal {
 public:
  explicit OnModal(std::function<void(T*)> action) : m_action(std::move(action)) {
    m_timer.setInterval(10);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      if (auto* modal = qobject_cast<T*>(QApplication::activeModalWidget())) {
        m_timer.stop();
        m_action(modal);
      }
    });
    m_timer.start();
  }

 private:
  std::function<void(T*)> m_action;
  QTimer m_timer;
};

std::string FirstPsiName(const std::string& path) {
  Workspace workspace;
  RecordingFeedback feedback;
  if (!LoadRomForReading(workspace, path, feedback)) return "(not loaded)";
  return workspace.psiNames[0].name;
}

}  // namespace

class RomReloadTest : public QObject {
  Q_OBJECT

 private slots:
  void ChangedOnDiskOffersReload_data();
  void ChangedOnDiskOffersReload();
};

void RomReloadTest::ChangedOnDiskOffersReload_data() {
  QTest::addColumn<bool>("reload");
  QTest::newRow("Reload") << true;
  QTest::newRow("OK") << false;
}

void RomReloadTest::ChangedOnDiskOffersReload() {
  QFETCH(bool, reload);
  TempDir dir;
  GuiRecorders recorders;
  EditorMenus menus;
  MessageBoxFeedback feedback(recorders.sounds);
  AppContext context{recorders.workspace, feedback,        recorders.sounds, recorders.fileDialogs,
                     recorders.help,      recorders.fonts, recorders.icons,  {},
                     &menus,              &recorders.questions, nullptr, {}};
  MainWindow window(context, {QString::fromStdString(dir.File("config/tobrel.ini")), {}});
  window.AttachFeedback(feedback);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));

  RomFixture loaded;
  loaded.EarthBound();
  const std::string path = loaded.WriteTo(dir.File("rom.smc"));
  RomFixture replacement;
  replacement.EarthBound().PutGameString(kPsiNamesOffset, "Rockin", kPsiNameWidth);
  const std::string replacementPath = replacement.WriteTo(dir.File("new.smc"));
  window.LoadRomFile(QString::fromStdString(path));
  QVERIFY(recorders.workspace.rom.loaded);
  const std::string oldName = recorders.workspace.psiNames[0].name;
  const std::string newName = FirstPsiName(replacementPath);
  QVERIFY(oldName != newName);

  QString shown;
  QStringList buttons;
  bool editorOpenAfterBox = false;
  OnModal<QMessageBox> answer([&](QMessageBox* box) {
    shown = box->windowTitle() + ": " + box->text();
    for (QAbstractButton* button : box->buttons()) buttons << button->text();
    QAbstractButton* choice = box->button(QMessageBox::Ok);
    for (QAbstractButton* button : box->buttons()) {
      if (reload && button->text() == "Reload") choice = button;
    }
    choice->click();
  });
  // Reloading would drop the name typed in the editor: the editor asks first, and
  // Discard lets the reload go on.
  QString asked;
  QTimer discarder;
  discarder.setInterval(10);
  QObject::connect(&discarder, &QTimer::timeout, [&asked] {
    auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (question == nullptr || !question->text().startsWith("Apply the changes")) return;
    asked = question->text();
    question->button(QMessageBox::Discard)->click();
  });
  discarder.start();
  OnModal<PsiNamesEditor> edit([&](PsiNamesEditor* editor) {
    // Another program saves the ROM by rename while the editor is open.
    std::filesystem::rename(replacementPath, path);
    editor->NameField(1)->setText("Typed");
    QTest::mouseClick(editor->ApplyButton(), Qt::LeftButton);
    // The refused Apply showed the file again; typing goes on before the reload comes.
    editor->NameField(2)->setText("Typed after");
    // Whatever the answer, the editor is closed once the queued reload has run.
    QTimer::singleShot(50, editor, [&editorOpenAfterBox, editor] {
      editorOpenAfterBox = editor->isVisible();
      editor->Dismiss();
    });
  });
  window.OpenNode(TreeNode::Names);

  QCOMPARE(shown, QString::fromStdString("Warning: The ROM file \"" + path +
                                         "\" was changed on disk since it was loaded, so nothing "
                                         "was written. Load it again."));
  QCOMPARE(buttons.size(), 2);
  QVERIFY(buttons.contains("Reload"));
  QCOMPARE(editorOpenAfterBox, !reload);
  QCOMPARE(asked, reload ? QString("Apply the changes to the PSI names first?") : QString());
  // Nothing reached either file.
  QCOMPARE(FirstPsiName(path), newName);
  QCOMPARE(ReadFileBytes(path), replacement.Bytes());
  QCOMPARE(recorders.workspace.rom.loaded, true);
  QCOMPARE(recorders.workspace.psiNames[0].name, reload ? newName : oldName);

  // After the reload, Apply writes to the file now at the path.
  RecordingFeedback applyFeedback;
  PsiNamesForm form = ShowPsiNames(recorders.workspace.psiNames);
  form.names[2] = "Zap";
  ApplyPsiNamesEdit(recorders.workspace, form, applyFeedback);
  QCOMPARE(applyFeedback.warnings.empty(), reload);
  QCOMPARE(ReadFileBytes(path) != replacement.Bytes(), reload);
}

TOBREL_QTEST_MAIN(RomReloadTest)
#include "rom_reload_qtest.moc"
