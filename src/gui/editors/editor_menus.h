#pragma once

#include <QString>

#include <array>
#include <memory>

class QAction;
class QMenu;
class QMenuBar;

namespace tobrel::gui {

// Command ids of the editors' menus and toolbars.
enum class EditorCommand : int {
  Find = 12,
  Help = 13,
  Close = 14,
  CloseRom = 15,
  ListByName = 16,
  ListByGameOrType = 17,
  ListInRomOrder = 18,
  DumpToText = 20,
  Undo = 22,
  Redo = 23,
  ExportCsv = 30,
  ImportCsv = 31,
};

// The four menu bars an editor window can carry.
enum class EditorMenuBar { Enemy, Item, PsiNames, Plain };

// One order item of a View menu as it is rewritten after an order command.
struct ViewMenuItem {
  int id = 0;
  QString text;
  bool checked = false;
};

// The editors' menus, made once at start-up and kept for the whole run. An editor
// window attaches the content of its menu bar when it opens and detaches it before it
// ends; the menus themselves are never destroyed with a window, so the next editor
// finds them as the last one left them (the View menus' order marks included).
class EditorMenus {
 public:
  EditorMenus();
  ~EditorMenus();
  EditorMenus(const EditorMenus&) = delete;
  EditorMenus& operator=(const EditorMenus&) = delete;

  // "&File", shared by every editor bar: "&Export Table to CSV…", "&Import Table from
  // CSV…", 14 "&Close" (Ctrl+W) and 15 "Close &ROM".
  QMenu* EditorFileMenu() const { return m_fileMenu.get(); }
  // "&Edit" with Undo (22) and Redo (23), shared by every editor bar.
  QMenu* EditMenu() const { return m_editMenu.get(); }
  QMenu* EnemyViewMenu() const { return m_enemyViewMenu.get(); }
  QMenu* ItemViewMenu() const { return m_itemViewMenu.get(); }
  // The "&Help" command placed directly on every editor bar (id 13).
  QAction* HelpAction() const { return m_helpAction.get(); }

  // Puts the bar's content on `bar`, left to right: "&File", "&Edit", "&View" (enemy
  // and item bars), "&Help".
  void Attach(QMenuBar* bar, EditorMenuBar kind) const;
  // Takes the content off `bar` again without destroying any of it.
  static void Detach(QMenuBar* bar);

  // Rewrites the three order items at positions 2, 3 and 4 of a View menu.
  static void SetOrderItems(QMenu* viewMenu, const std::array<ViewMenuItem, 3>& items);

 private:
  std::unique_ptr<QMenu> m_fileMenu;
  std::unique_ptr<QMenu> m_editMenu;
  std::unique_ptr<QMenu> m_enemyViewMenu;
  std::unique_ptr<QMenu> m_itemViewMenu;
  std::unique_ptr<QAction> m_helpAction;
};

// The command id an editor menu item or toolbar button carries, or 0 for none.
int CommandIdOf(const QAction* action);

}  // namespace tobrel::gui
