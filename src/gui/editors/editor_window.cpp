#include "gui/editors/editor_window.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <utility>

#include "core/session/edit_steps.h"
#include "core/session/rom_session.h"
#include "core/session/workspace.h"
#include "core/text/search_text.h"
#include "gui/app_icons.h"
#include "gui/edit_menu.h"
#include "gui/editors/table_csv_commands.h"
#include "gui/gui_feedback.h"
#include "gui/read_only_rom.h"
#include "gui/title_width.h"
#include "gui/widgets/choice_style.h"
#include "gui/widgets/elided_label.h"
#include "gui/widgets/field_names.h"
#include "gui/widgets/sprite_list_delegate.h"

namespace tobrel::gui {
namespace {

// What a toolbar button without a tooltip is called for a screen reader.
QString ToolbarCommandName(int id) {
  switch (static_cast<EditorCommand>(id)) {
    case EditorCommand::Find:
      return EditorWindow::tr("Find");
    case EditorCommand::Help:
      return EditorWindow::tr("Help");
    case EditorCommand::Close:
      return EditorWindow::tr("Close");
    case EditorCommand::CloseRom:
      return EditorWindow::tr("Close ROM");
    case EditorCommand::ListByName:
      return EditorWindow::tr("List by Name");
    case EditorCommand::ListByGameOrType:
      return EditorWindow::tr("List by Game Order or Type");
    case EditorCommand::ListInRomOrder:
      return EditorWindow::tr("List by Original Order");
    case EditorCommand::DumpToText:
      return EditorWindow::tr("Dump To Text");
    case EditorCommand::Undo:
      return EditorWindow::tr("Undo");
    case EditorCommand::Redo:
      return EditorWindow::tr("Redo");
    case EditorCommand::ExportCsv:
      return EditorWindow::tr("Export Table to CSV");
    case EditorCommand::ImportCsv:
      return EditorWindow::tr("Import Table from CSV");
  }
  return EditorWindow::tr("Tool");
}

}  // namespace

EditorWindow::EditorWindow(AppContext& context, EditorFrameSpec spec, QWidget* parent)
    : QDialog(parent), m_context(context), m_spec(std::move(spec)) {
  BuildEditorFrame();
}

EditorWindow::~EditorWindow() {
  DetachMenuBar();
  RestoreNotes();
}

void EditorWindow::RouteNotesHere() {
  if (m_routed) return;
  m_routed = true;
  m_outerStatusNote =
      std::exchange(m_context.showStatusNote, [this](const QString& note) { ShowStatus(note); });
  m_outerMark = std::exchange(
      m_context.markStoredValue,
      [this](const QString& label, const QString& note) { MarkStoredValue(label, note); });
}

void EditorWindow::RestoreNotes() {
  if (!m_routed) return;
  m_routed = false;
  m_context.showStatusNote = std::move(m_outerStatusNote);
  m_context.markStoredValue = std::move(m_outerMark);
}

QString EditorWindow::StatusLineText() const { return m_statusLine->FullText(); }

void EditorWindow::ShowStatus(const QString& text) { m_statusLine->SetFullText(text); }

void EditorWindow::ClearStatus() {
  ShowStatus(QString());
  ClearStoredValueMarks();
}

void EditorWindow::RunAction(const std::function<void()>& action,
                             const std::function<QString()>& fallback) {
  ClearStatus();
  action();
  if (StatusLineText().isEmpty()) ShowStatus(fallback());
}

QWidget* EditorWindow::FieldNamed(const QString& name) const {
  for (QWidget* widget : m_client->findChildren<QWidget*>()) {
    if (IsNamedField(widget) && widget->accessibleName() == name) return widget;
  }
  return nullptr;
}

void EditorWindow::MarkStoredValue(const QString& label, const QString& note) {
  QWidget* field = FieldNamed(label);
  if (field == nullptr) return;
  MarkField(field, note);
}

void EditorWindow::ClearStoredValueMarks() {
  for (QWidget* widget : m_client->findChildren<QWidget*>()) UnmarkField(widget);
}

void EditorWindow::NameControls() {
  NameLabelledFields(m_client);
  NameFieldsUnderHeaders(m_client);
  // The toolbar's buttons are named by their tooltips; the tab control by its tabs.
  for (QAction* action : m_toolbar->actions()) {
    QWidget* button = m_toolbar->widgetForAction(action);
    if (button == nullptr || action->isSeparator() || !button->accessibleName().isEmpty()) continue;
    QString name = action->toolTip();
    if (name.isEmpty() || name == action->text()) name = ToolbarCommandName(CommandIdOf(action));
    button->setAccessibleName(name);
  }
  m_toolbar->setAccessibleName(tr("Tools"));
  m_tab->setAccessibleName(tr("Pages"));
  m_tab->tabBar()->setAccessibleName(tr("Pages"));
  m_applyButton->setAccessibleName(tr("Apply Changes"));
}

void EditorWindow::BuildEditorFrame() {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  // Modal to the main window only: the help window, a window of its own, stays usable
  // beside an open editor.
  setWindowModality(Qt::WindowModal);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  m_menuBar = new QMenuBar(this);
  layout->setMenuBar(m_menuBar);
  m_client = new QWidget(this);
  m_client->setFixedSize(m_spec.windowWidth, kEditorClientHeight);
  m_client->setFont(m_context.fonts.normal);
  layout->addWidget(m_client);
  // The editor's own status line: its results show where the user looks, not under it
  // in the main window.
  auto* statusBar = new QStatusBar(this);
  statusBar->setSizeGripEnabled(false);
  statusBar->setFixedHeight(kStatusLineHeight);
  m_statusLine = new ElidedLabel(QString(), statusBar);
  m_statusLine->setAccessibleName(tr("Status"));
  statusBar->addWidget(m_statusLine, 1);
  layout->addWidget(statusBar);
  RouteNotesHere();

  // 1. Icon and menu bar.
  setWindowIcon(m_context.icons.Icon(m_spec.smallIcon));
  AttachMenuBar();

  // 3. The toolbar along the top edge.
  m_toolbar = new QToolBar(tr("Tools"), m_client);
  m_toolbar->setGeometry(0, 0, m_spec.windowWidth, 31);

  // 4. The etched line under it.
  m_line = new QFrame(m_client);
  m_line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
  m_line->setGeometry(-5, 33, 640, 2);

  // 5. Toolbar content.
  if (m_spec.toolbar == EditorToolbarKind::Full) {
    BuildFullToolbar(m_toolbar, m_spec, m_context.icons);
  } else {
    BuildShortToolbar(m_toolbar, m_context.icons);
  }
  connect(m_toolbar, &QToolBar::actionTriggered, this,
          [this](QAction* action) { RunCommand(CommandIdOf(action)); });

  // 6. Caption; a ROM that may only be read says so, as the main window's title does.
  setWindowTitle(ShowsReadOnlyRom(m_context) ? m_spec.caption + tr(" (read-only)")
                                             : m_spec.caption);

  // 7. The tab control. Its pages stay empty: each editor places its group boxes on
  // the tab control itself and shows the one of the selected tab.
  m_tab = new QTabWidget(m_client);
  m_tab->setGeometry(0, 40, m_spec.tabWidth, 405);
  for (const EditorTabSpec& tab : m_spec.tabs) {
    m_tab->addTab(new QWidget(), m_context.icons.ImageListIcon(tab.image), tab.text);
  }
  // Neither the tab control nor the Apply button is a stop of the Tab key's round;
  // a click still gives them the keyboard.
  m_tab->setFocusPolicy(Qt::ClickFocus);
  m_tab->tabBar()->setFocusPolicy(Qt::ClickFocus);
  connect(m_tab, &QTabWidget::currentChanged, this, [this](int tab) {
    OnTabChanged(tab);
    // The page's fields that belong to the window are paired with its labels once shown.
    if (m_applyButton != nullptr) NameLabelledFields(m_client);
  });

  PlaceWindow();
}

void EditorWindow::PlaceWindow() {
  // Centred on the primary screen as the editors always were: half the screen less
  // half the window across, and 225 above the middle of the client area.
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect available = screen->availableGeometry();
  const int caption = style()->pixelMetric(QStyle::PM_TitleBarHeight);
  const int menu = m_menuBar->sizeHint().height();
  const int x = available.x() + available.width() / 2 - m_spec.windowWidth / 2;
  const int y = available.y() + available.height() / 2 - caption - menu / 2 - 225;
  move(x, y);
}

QPushButton* EditorWindow::CreateApplyButton() {
  m_applyButton = new QPushButton(tr("&Apply Changes"), m_client);
  m_applyButton->setGeometry(465, 385, 100, 30);
  m_applyButton->setFocusPolicy(Qt::ClickFocus);
  m_applyButton->setAutoDefault(false);
  m_applyButton->setDefault(false);
  connect(m_applyButton, &QPushButton::clicked, this, [this] {
    const EditHistory& history = m_context.workspace.door.History();
    const std::size_t done = history.DoneCount();
    RunAction(
        [this] {
          OnApply();
          AfterTablesChanged();
        },
        [&history, done] {
          return history.DoneCount() > done
                     ? tr("Written: %1.").arg(QString::fromStdString(history.UndoLabel()))
                     : tr("Nothing was written.");
        });
  });
  // Ctrl+Return applies from any field, as Alt+A does; plain Return still does nothing.
  for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
    auto* shortcut = new QShortcut(keys, this);
    connect(shortcut, &QShortcut::activated, m_applyButton, &QPushButton::click);
  }
  // The editor's controls are all made by now.
  auto* choiceStyle = new ChoiceStyle();
  choiceStyle->setParent(this);
  for (QComboBox* box : m_client->findChildren<QComboBox*>()) {
    box->setStyle(choiceStyle);
    box->view()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The picture list draws its own closed box, the text of a missing picture on two
    // lines.
    if (qobject_cast<SpriteListBox*>(box) == nullptr) FitUnknownValueText(box);
  }
  for (QLineEdit* edit : m_client->findChildren<QLineEdit*>()) edit->installEventFilter(this);
  EnableRomWrite(m_applyButton, true, ShowsReadOnlyRom(m_context));
  // Said where the user looks, until the first action.
  if (ShowsReadOnlyRom(m_context)) ShowStatus(tr(kReadOnlyRomTip));
  NameControls();
  return m_applyButton;
}

void EditorWindow::MarkRomWriter(QWidget* control) {
  EnableRomWrite(control, true, ShowsReadOnlyRom(m_context));
}

void EditorWindow::MarkRomWriter(QAction* action) {
  EnableRomWrite(action, true, ShowsReadOnlyRom(m_context));
}

void EditorWindow::SetTabOrder(std::initializer_list<QWidget*> widgets) {
  QWidget* previous = nullptr;
  for (QWidget* widget : widgets) {
    widget->setFocusPolicy(Qt::StrongFocus);
    if (previous != nullptr) setTabOrder(previous, widget);
    previous = widget;
  }
}

bool EditorWindow::MayLeaveEdits(bool edited, const QString& name) {
  if (!edited) return true;
  QMessageBox box(QMessageBox::Question, windowTitle(), tr("Apply the changes to %1 first?").arg(name),
                  QMessageBox::Apply | QMessageBox::Discard | QMessageBox::Cancel, this);
  box.button(QMessageBox::Apply)->setText(tr("&Apply"));
  box.button(QMessageBox::Discard)->setText(tr("&Discard"));
  box.button(QMessageBox::Cancel)->setText(tr("&Cancel"));
  box.setDefaultButton(QMessageBox::Apply);
  box.setEscapeButton(QMessageBox::Cancel);
  FitTitle(box);
  ExecMessageBox(box);
  if (box.clickedButton() == box.button(QMessageBox::Apply)) {
    OnApply();
    AfterTablesChanged();
    return true;
  }
  return box.clickedButton() == box.button(QMessageBox::Discard);
}

void EditorWindow::AttachMenuBar() {
  if (m_context.editorMenus == nullptr) return;
  const EditorMenus& menus = *m_context.editorMenus;
  menus.Attach(m_menuBar, m_spec.menuBar);
  auto run = [this](QAction* action) { RunCommand(CommandIdOf(action)); };
  m_menuConnections.push_back(connect(menus.EditorFileMenu(), &QMenu::triggered, this, run));
  m_menuConnections.push_back(connect(menus.EditMenu(), &QMenu::triggered, this, run));
  m_menuConnections.push_back(
      connect(menus.EditMenu(), &QMenu::aboutToShow, this, [this] { RefreshEditMenu(); }));
  if (m_spec.menuBar == EditorMenuBar::Enemy) {
    m_menuConnections.push_back(connect(menus.EnemyViewMenu(), &QMenu::triggered, this, run));
  }
  if (m_spec.menuBar == EditorMenuBar::Item) {
    m_menuConnections.push_back(connect(menus.ItemViewMenu(), &QMenu::triggered, this, run));
  }
  m_menuConnections.push_back(connect(menus.HelpAction(), &QAction::triggered, this,
                                      [this] { RunCommand(static_cast<int>(EditorCommand::Help)); }));
  for (QAction* action : menus.EditorFileMenu()->actions()) {
    if (CommandIdOf(action) == static_cast<int>(EditorCommand::ImportCsv)) {
      EnableRomWrite(action, true, ShowsReadOnlyRom(m_context));
    }
  }
  RefreshEditMenu();
}

void EditorWindow::DetachMenuBar() {
  for (const QMetaObject::Connection& connection : m_menuConnections) disconnect(connection);
  m_menuConnections.clear();
  if (m_menuBar != nullptr) EditorMenus::Detach(m_menuBar);
}

void EditorWindow::RunCommand(int id) {
  const EditorCommand command = static_cast<EditorCommand>(id);
  // Help, Close and Close ROM leave the line as it is; every other command replaces it.
  if (command != EditorCommand::Help && command != EditorCommand::Close &&
      command != EditorCommand::CloseRom) {
    ClearStatus();
  }
  switch (command) {
    case EditorCommand::Help:
      m_context.help.ShowHelp(this, m_spec.helpPage);
      return;
    case EditorCommand::Close:
      // As the close box: asks about values not applied.
      close();
      return;
    case EditorCommand::CloseRom:
      CloseRomFromEditor();
      return;
    case EditorCommand::Find:
      OnFind();
      return;
    case EditorCommand::ListByName:
    case EditorCommand::ListByGameOrType:
    case EditorCommand::ListInRomOrder:
      OnListOrder(static_cast<ListOrder>(id));
      return;
    case EditorCommand::DumpToText:
      OnDumpToText();
      return;
    case EditorCommand::Undo:
    case EditorCommand::Redo: {
      const bool undo = command == EditorCommand::Undo;
      const EditHistory& history = m_context.workspace.door.History();
      const std::size_t done = history.DoneCount();
      const QString label =
          QString::fromStdString(undo ? history.UndoLabel() : history.RedoLabel());
      RunAction([this, undo] { ReplayEdit(undo); },
                [&history, done, undo, label] {
                  if (history.DoneCount() == done) return tr("Nothing was written.");
                  return (undo ? tr("Undone: %1.") : tr("Redone: %1.")).arg(label);
                });
      return;
    }
    case EditorCommand::ExportCsv:
      ExportTableToCsv(m_context, this, CsvTables());
      return;
    case EditorCommand::ImportCsv: {
      if (ShowsReadOnlyRom(m_context) || !MayDropShownValues()) return;
      const int index = ShownRecordIndex();
      RunAction(
          [this, index] {
            if (ImportTableFromCsv(m_context, this, CsvTables())) {
              ShowAfterReplay(index);
              AfterTablesChanged();
            }
          },
          [] { return tr("Nothing was imported."); });
      return;
    }
  }
}

void EditorWindow::ReplayEdit(bool undo) {
  Workspace& workspace = m_context.workspace;
  if (!workspace.rom.loaded) return;
  const EditHistory& history = workspace.door.History();
  if (undo ? !history.CanUndo() : !history.CanRedo()) return;
  // The replay shows the file again, which would drop what was typed: the user says
  // first whether to apply it (the replay then starts from that step).
  if (!MayDropShownValues()) return;
  const int index = ShownRecordIndex();
  if (undo) {
    UndoEdit(workspace, m_context.feedback);
  } else {
    RedoEdit(workspace, m_context.feedback);
  }
  ShowAfterReplay(index);
  AfterTablesChanged();
}

void EditorWindow::RefreshEditMenu() {
  if (m_context.editorMenus != nullptr) {
    ShowHistoryInEditMenu(m_context.editorMenus->EditMenu(), m_context.workspace.door.History());
  }
}

void EditorWindow::AfterTablesChanged() {
  RefreshEditMenu();
  if (m_context.tablesChanged) m_context.tablesChanged();
}

bool EditorWindow::eventFilter(QObject* watched, QEvent* event) {
  // An edit field takes Ctrl+Z and Ctrl+Shift+Z for its own typing even when it has
  // none to take back; then they go to the Edit menu.
  if (event->type() == QEvent::ShortcutOverride) {
    auto* edit = qobject_cast<QLineEdit*>(watched);
    auto* key = static_cast<QKeyEvent*>(event);
    if (edit != nullptr && ((key->matches(QKeySequence::Undo) && !edit->isUndoAvailable()) ||
                            (key->matches(QKeySequence::Redo) && !edit->isRedoAvailable()))) {
      event->ignore();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void EditorWindow::CloseRomFromEditor() {
  if (!MayDropShownValues()) return;
  DetachMenuBar();
  // A ROM is always loaded while an editor is open, so the sound always plays.
  m_context.feedback.PlaySound(Sound::RomClosed);
  done(kResult);
  CloseRomStream(m_context.workspace);
  ReportWriteFailure(m_context.workspace.rom.stream, m_context.feedback);
  m_context.feedback.RomStateChanged();
}

void EditorWindow::RunFind(
    SearchKind kind, const QString& question,
    const std::function<std::vector<int>(const std::string& searchText)>& search,
    const std::function<void(int position)>& show) {
  SearchDialog dialog(kind, parentWidget());
  if (dialog.exec() != 1) return;
  std::string& searchText = m_context.workspace.searchText;
  if (!AcceptSearchText(searchText, dialog.SearchText().toStdString())) return;

  const std::vector<int> results = search(searchText);
  for (int position : results) {
    show(position);
    const QString title = tr("Search found");
    const bool next = AskYesNo(m_context, this, question, title);
    if (!next) return;
  }
  QMessageBox done(QMessageBox::Question, tr("Done"), tr("String not found"), QMessageBox::Ok,
                   this);
  FitTitle(done);
  ExecMessageBox(done);
}

void EditorWindow::EndEditor() {
  DetachMenuBar();
  done(kResult);
}

void EditorWindow::reject() {
  // Escape and the dialog's own cancel paths change nothing; only the close box and
  // Close ROM end an editor.
}

void EditorWindow::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      event->accept();
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

void EditorWindow::closeEvent(QCloseEvent* event) {
  if (!MayDropShownValues()) {
    event->ignore();
    return;
  }
  EndEditor();
  event->accept();
}

}  // namespace tobrel::gui
