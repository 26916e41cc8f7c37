/*
 * Builds and runs the help window. Two constant tables pair titles and keywords with page
 * addresses; the lists beside the browser carry those addresses as item data, and a click, Enter
 * in the index or its filter field, or a request from the launcher ends in ShowPage, which points
 * the browser at a page in the program's resources. The constructor creates the widgets before it
 * connects them, because the connections use the member pointers. The launcher makes one window at
 * the first request and keeps it: closing merely hides it, so it comes back with its size and
 * filter text.
 */
#include "gui/help_window.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "gui/screen_layout.h"

namespace tobrel::gui {
namespace {

// One row of a help list. The title is source text that goes through tr() when the list is filled;
// the page is a name below the help resource folder, with an optional "#anchor". Both are plain
// Latin-1 literals.
struct HelpTopic {
  const char* title;
  const char* page;
};

// Shown in this order, since the tree is filled row by row and never sorted.
constexpr HelpTopic kContents[] = {
    {"Tobrel help", "index.html"},
    {"What Tobrel is", "what.html"},
    {"Loading and closing a ROM", "loading.html"},
    {"The enemy editor", "enemies.html"},
    {"The item editor", "items.html"},
    {"The store editor", "stores.html"},
    {"The table windows", "tables.html"},
    {"The PSI name editor", "psi.html"},
    {"The teleport editor", "teleports.html"},
    {"The misc. text editor", "text.html"},
    {"Making and applying patches", "ips.html"},
    {"Text reports", "reports.html"},
    {"The recent ROM list", "recent.html"},
};

// Keywords of the index, in alphabetical order.
constexpr HelpTopic kIndex[] = {
    {"Accessibility", "what.html#accessibility"},
    {"Ailment names", "text.html"},
    {"Apply Changes", "what.html#write-through"},
    {"Apply Patch", "ips.html#apply"},
    {"Backup copy", "what.html#write-through"},
    {"Battle actions", "enemies.html"},
    {"Battle menu", "text.html"},
    {"BPS patch", "ips.html"},
    {"Check Patches for Conflicts", "ips.html#conflicts"},
    {"Close ROM", "loading.html#close"},
    {"Compare With Un-edited ROM", "ips.html#compare"},
    {"Conflicts between patches", "ips.html#conflicts"},
    {"Copy and paste", "tables.html#copy"},
    {"Ctrl+W", "what.html#keys"},
    {"Drag and drop", "loading.html"},
    {"Dump To Text", "reports.html"},
    {"Enemies", "enemies.html"},
    {"Enemy list orders", "enemies.html#enemy-orders"},
    {"Enemy Table", "tables.html"},
    {"Escape", "what.html#keys"},
    {"F1", "what.html#keys"},
    {"Find", "enemies.html#enemy-orders"},
    {"IPS patch", "ips.html"},
    {"Item list orders", "items.html#item-orders"},
    {"Item Table", "tables.html"},
    {"Items", "items.html"},
    {"Keys", "what.html#keys"},
    {"Load ROM", "loading.html"},
    {"Main window", "what.html#main-window"},
    {"Mother 2", "loading.html"},
    {"Phone list", "text.html"},
    {"PNG pictures", "enemies.html#pictures"},
    {"PSI names", "psi.html"},
    {"Read-only ROM", "what.html#read-only"},
    {"Recent ROM list", "recent.html"},
    {"Screen readers", "what.html#accessibility"},
    {"Show Changes", "ips.html#apply"},
    {"Sprite pictures", "enemies.html#pictures"},
    {"Status line", "what.html#status-lines"},
    {"Store Table", "stores.html#store-table"},
    {"Stored as typed", "what.html#stored-values"},
    {"Stores", "stores.html"},
    {"Table windows", "tables.html"},
    {"Teleports", "teleports.html"},
    {"Text reports", "reports.html"},
    {"tobrel.ini", "recent.html"},
    {"Toolbar", "what.html#main-window"},
    {"Un-edited ROM", "ips.html"},
    {"Undo and Redo", "loading.html#undo"},
    {"Values not stored as typed", "what.html#stored-values"},
};

// Where both lists keep a row's page. Filling and reading must use the same role, and the tree
// also needs column 0.
constexpr int kPageRole = Qt::UserRole;

}  // namespace

// Qt::Window makes this a window of its own even when a parent is given.
HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setWindowTitle(tr("Tobrel Help"));
  CreateWidgets();
  ConnectWidgets();
  resize(720, 480);
  // 360 and 240 are half of the 720 by 480 set above.
  move(CentredTopLeft(360, 240));
  // A window made directly, without the launcher, thus has a page too.
  ShowPage(QStringLiteral("index.html"));
  // Closed from the keyboard as the table windows are.
  for (const QKeySequence& keys :
       {QKeySequence(Qt::CTRL | Qt::Key_W), QKeySequence(Qt::Key_Escape)}) {
    // A shortcut works for the whole window by default, so these keys also close it while the
    // filter field has the focus. The window owns the shortcut as its child.
    auto* shortcut = new QShortcut(keys, this);
    connect(shortcut, &QShortcut::activated, this, &QWidget::close);
  }
}

// The widgets are made without a parent; the tab widget, splitter and layouts take ownership as
// they are added.
void HelpWindow::CreateWidgets() {
  m_sidebar = new QTabWidget;
  m_contents = new QTreeWidget;
  m_contents->setHeaderHidden(true);
  m_contents->setRootIsDecorated(false);
  for (const HelpTopic& topic : kContents) {
    // Passing the tree to the constructor appends the item, so no separate add is needed.
    auto* item = new QTreeWidgetItem(m_contents, {tr(topic.title)});
    item->setData(0, kPageRole, QString::fromLatin1(topic.page));
  }
  m_sidebar->addTab(m_contents, tr("Contents"));

  auto* indexPage = new QWidget;
  auto* indexLayout = new QVBoxLayout(indexPage);
  indexLayout->setContentsMargins(4, 4, 4, 4);
  m_indexFilter = new QLineEdit;
  m_indexFilter->setPlaceholderText(tr("Type a keyword"));
  m_index = new QListWidget;
  for (const HelpTopic& topic : kIndex) {
    auto* item = new QListWidgetItem(tr(topic.title), m_index);
    item->setData(kPageRole, QString::fromLatin1(topic.page));
  }
  indexLayout->addWidget(m_indexFilter);
  indexLayout->addWidget(m_index);
  m_sidebar->addTab(indexPage, tr("Index"));

  m_contents->setAccessibleName(tr("Contents"));
  m_indexFilter->setAccessibleName(tr("Keyword"));
  m_index->setAccessibleName(tr("Index"));
  m_browser = new QTextBrowser;
  m_browser->setAccessibleName(tr("Help page"));
  // Lets relative names inside the pages be found in the resource folder.
  m_browser->setSearchPaths({QStringLiteral(":/help")});
  // Links with a scheme other than file or qrc go to the desktop's own browser.
  m_browser->setOpenExternalLinks(true);

  auto* splitter = new QSplitter;
  splitter->addWidget(m_sidebar);
  splitter->addWidget(m_browser);
  // Extra width goes to the page, at index 1, while the sidebar stays near its 220 pixels.
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({220, 500});
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(splitter);
}

void HelpWindow::ConnectWidgets() {
  connect(m_contents, &QTreeWidget::itemClicked, this,
          [this](QTreeWidgetItem* item) { ShowPage(item->data(0, kPageRole).toString()); });
  // Activation covers Enter, the click below covers styles that activate on a double-click. Where
  // a style activates on one click both run, and the same page is set twice.
  connect(m_index, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* item) { ShowPage(item->data(kPageRole).toString()); });
  connect(m_index, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { ShowPage(item->data(kPageRole).toString()); });
  connect(m_indexFilter, &QLineEdit::textChanged, this, &HelpWindow::OnIndexFilterChanged);
  // Enter opens the topmost row the filter left visible: "patch" opens "Apply Patch" in the
  // English list. With no match nothing happens; with an empty filter the first keyword opens.
  connect(m_indexFilter, &QLineEdit::returnPressed, this, [this] {
    for (int i = 0; i < m_index->count(); ++i) {
      if (!m_index->item(i)->isHidden()) {
        ShowPage(m_index->item(i)->data(kPageRole).toString());
        return;
      }
    }
  });
}

// Matches anywhere in the keyword, ignoring case and outer spaces: " store " leaves "Store Table",
// "Stored as typed", "Stores" and "Values not stored as typed". Blank text matches each row. Rows
// are hidden, not removed, so order and page data survive.
void HelpWindow::OnIndexFilterChanged(const QString& text) {
  for (int i = 0; i < m_index->count(); ++i) {
    QListWidgetItem* item = m_index->item(i);
    item->setHidden(!item->text().contains(text.trimmed(), Qt::CaseInsensitive));
  }
}

// The name is joined on before the URL is parsed, so "ips.html#apply" becomes a page plus a
// fragment and the browser scrolls to the anchor.
void HelpWindow::ShowPage(const QString& page) {
  m_browser->setSource(QUrl(QStringLiteral("qrc:/help/") + page));
}

// Gives the full qrc address, not the short name that ShowPage takes.
QUrl HelpWindow::CurrentPage() const { return m_browser->source(); }

DesktopHelpLauncher::DesktopHelpLauncher() = default;

DesktopHelpLauncher::~DesktopHelpLauncher() = default;

void DesktopHelpLauncher::ShowHelp(QWidget*, const QString& page) {
  // The window is the program's own, not the caller's: an editor that asked for help
  // may close while the help stays open.
  if (!m_window) m_window = std::make_unique<HelpWindow>();
  // An empty name means the contents page. The window may be new, hidden by an earlier close, or
  // open behind others, hence show, raise and activate each time.
  m_window->ShowPage(page.isEmpty() ? QStringLiteral("index.html") : page);
  m_window->show();
  m_window->raise();
  m_window->activateWindow();
}

}  // namespace tobrel::gui
