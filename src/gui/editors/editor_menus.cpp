#include "gui/editors/editor_menus.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QObject>

#include "gui/edit_menu.h"

namespace tobrel::gui {
namespace {

// An order item's text with one mnemonic: where the list names it with two ("&List by
// &Type"), the item's usual text, whose letter is the one its menu has otherwise.
QString OneMnemonic(const QString& text) {
  const int marks =
      static_cast<int>(text.count(QLatin1Char('&')) - 2 * text.count(QStringLiteral("&&")));
  if (marks <= 1) return text;
  QString plain = text;
  plain.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  plain.remove(QLatin1Char('&'));
  plain.replace(QStringLiteral("\x01"), QStringLiteral("&&"));
  for (const QString& usual : {QObject::tr("List by &Game Order"), QObject::tr("List by &Type")}) {
    if (QString(usual).remove(QLatin1Char('&')) == plain) return usual;
  }
  // Else the first mark stays.
  QString one = text;
  const qsizetype first = one.indexOf(QLatin1Char('&'));
  return one.left(first + 1) + one.mid(first + 1).remove(QLatin1Char('&'));
}

QAction* AddItem(QMenu* menu, EditorCommand id, const QString& text) {
  QAction* action = menu->addAction(text);
  action->setData(static_cast<int>(id));
  return action;
}

std::unique_ptr<QMenu> MakeViewMenu(const QString& nameText, const QString& order17Text) {
  auto menu = std::make_unique<QMenu>(QObject::tr("&View"));
  AddItem(menu.get(), EditorCommand::Find, QObject::tr("&Find"))->setShortcut(QKeySequence::Find);
  menu->addSeparator();
  AddItem(menu.get(), EditorCommand::ListInRomOrder, QObject::tr("List by &Original Order"));
  AddItem(menu.get(), EditorCommand::ListByName, nameText);
  AddItem(menu.get(), EditorCommand::ListByGameOrType, order17Text);
  menu->addSeparator();
  AddItem(menu.get(), EditorCommand::DumpToText, QObject::tr("&Dump To Text"));
  // The default list order is by name. One order at a time: a round mark, as a choice
  // among them.
  const QList<QAction*> actions = menu->actions();
  auto* orders = new QActionGroup(menu.get());
  orders->setExclusive(true);
  for (int position = 2; position <= 4; ++position) {
    actions[position]->setCheckable(true);
    actions[position]->setText(OneMnemonic(actions[position]->text()));
    orders->addAction(actions[position]);
  }
  actions[3]->setChecked(true);
  return menu;
}

}  // namespace

EditorMenus::EditorMenus()
    : m_fileMenu(std::make_unique<QMenu>(QObject::tr("&File"))),
      m_editMenu(MakeEditMenu(nullptr)),
      m_enemyViewMenu(MakeViewMenu(QObject::tr("List by Enemy &Name"),
                                   QObject::tr("List by &Game Order"))),
      m_itemViewMenu(
          MakeViewMenu(QObject::tr("List by Item &Name"), QObject::tr("&List by &Type"))),
      m_helpAction(std::make_unique<QAction>(QObject::tr("&Help"))) {
  AddItem(m_fileMenu.get(), EditorCommand::ExportCsv, QObject::tr("&Export Table to CSV…"));
  AddItem(m_fileMenu.get(), EditorCommand::ImportCsv, QObject::tr("&Import Table from CSV…"));
  m_fileMenu->addSeparator();
  AddItem(m_fileMenu.get(), EditorCommand::Close, QObject::tr("&Close"))
      ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
  AddItem(m_fileMenu.get(), EditorCommand::CloseRom, QObject::tr("Close &ROM"));
  m_helpAction->setData(static_cast<int>(EditorCommand::Help));
  m_helpAction->setShortcut(QKeySequence(Qt::Key_F1));
}

EditorMenus::~EditorMenus() = default;

void EditorMenus::Attach(QMenuBar* bar, EditorMenuBar kind) const {
  bar->addAction(m_fileMenu->menuAction());
  bar->addAction(m_editMenu->menuAction());
  if (kind == EditorMenuBar::Enemy) bar->addAction(m_enemyViewMenu->menuAction());
  if (kind == EditorMenuBar::Item) bar->addAction(m_itemViewMenu->menuAction());
  bar->addAction(m_helpAction.get());
}

void EditorMenus::Detach(QMenuBar* bar) {
  // removeAction, never clear(): the actions belong to the shared menus.
  const QList<QAction*> actions = bar->actions();
  for (QAction* action : actions) bar->removeAction(action);
}

// Order texts that only a rewrite puts in a View menu; the others are made above.
[[maybe_unused]] constexpr const char* kRewrittenOrderTexts[] = {
    QT_TRANSLATE_NOOP("QObject", "&List by Game &Order"),
    QT_TRANSLATE_NOOP("QObject", "List by &Type"),
};

void EditorMenus::SetOrderItems(QMenu* viewMenu, const std::array<ViewMenuItem, 3>& items) {
  const QList<QAction*> actions = viewMenu->actions();
  for (int i = 0; i < 3; ++i) {
    QAction* action = actions.value(2 + i);
    if (action == nullptr) continue;
    action->setData(items[i].id);
    // The editors hand over the texts as their lists name them; they are translated
    // here, under the same context as the texts the menus were made with.
    action->setText(
        OneMnemonic(QCoreApplication::translate("QObject", items[i].text.toUtf8().constData())));
    action->setCheckable(true);
    action->setChecked(items[i].checked);
  }
}

int CommandIdOf(const QAction* action) {
  if (action == nullptr) return 0;
  bool ok = false;
  const int id = action->data().toInt(&ok);
  return ok ? id : 0;
}

}  // namespace tobrel::gui
