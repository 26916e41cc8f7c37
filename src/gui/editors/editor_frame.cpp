/*
 * Holds the per-editor settings as plain data and fills the editors' toolbars. EditorWindow takes
 * one spec, reads its sizes, tabs and menu bar from it, and picks the full or short toolbar by its
 * kind. Both toolbar builders hand a list of entries and a list of tooltips to one helper, which
 * joins them by command id. The ids travel on as action data, from which EditorWindow works out
 * the command to run.
 */
#include "gui/editors/editor_frame.h"

#include <QAction>
#include <QObject>
#include <QToolBar>
#include <QToolButton>

#include <array>

#include "gui/app_icons.h"

namespace tobrel::gui {
namespace {

// The toolbar pictures by image index.
constexpr std::array<int, 8> kToolbarBitmaps = {101, 102, 103, 104, 105, 109, 110, 111};

// For a separator, image and id are ignored, so the lists fill them with 0 and Help just to reach
// the flag.
struct ToolbarEntry {
  int image = 0;
  EditorCommand id = EditorCommand::Help;
  bool separator = false;
};

void FillToolbar(QToolBar* toolbar, const std::vector<ToolbarEntry>& entries,
                 const std::vector<std::pair<EditorCommand, QString>>& tooltips,
                 const AppIcons& icons) {
  toolbar->setIconSize(QSize(20, 20));
  toolbar->setMovable(false);
  toolbar->setFloatable(false);
  for (const ToolbarEntry& entry : entries) {
    if (entry.separator) {
      toolbar->addSeparator();
      continue;
    }
    // The entry's image is an index into kToolbarBitmaps, not a bitmap number: image 5 gives 109.
    // at() throws for an index outside 0 to 7.
    QAction* action = toolbar->addAction(
        icons.Bitmap(kToolbarBitmaps.at(static_cast<std::size_t>(entry.image))), QString());
    action->setData(static_cast<int>(entry.id));
    action->setToolTip(QString());
    // Tooltips are matched by id, so their order is free. EditorWindow also names the button for
    // screen readers from this text.
    for (const auto& [id, text] : tooltips) {
      if (id == entry.id) action->setToolTip(text);
    }
    if (QWidget* button = toolbar->widgetForAction(action)) button->setFixedSize(26, 27);
  }
}

}  // namespace

// The values are positional and must follow the field order of EditorFrameSpec; here 620 is the
// window width and 615 the tab width.
EditorFrameSpec EnemyEditorFrame() {
  return {QObject::tr("Enemy Editing"),
          2,
          EditorMenuBar::Enemy,
          620,
          615,
          {{QObject::tr("Stats"), 2},
           {QObject::tr("Actions"), 3},
           {QObject::tr("Gfx / Sound"), 17},
           {QObject::tr("More"), 2}},
          EditorToolbarKind::Full,
          QObject::tr("Find Enemy Name"),
          QObject::tr("List By Game Order"),
          QStringLiteral("enemies.html")};
}

EditorFrameSpec ItemEditorFrame() {
  return {QObject::tr("Item Editing"), 6,   EditorMenuBar::Item, 590, 585, {{QObject::tr("Stats"), 6}},
          EditorToolbarKind::Full,     QObject::tr("Find Item Name"), QObject::tr("List By Type"),
          QStringLiteral("items.html")};
}

// The short toolbar has no Find or command 17 button, so both tooltips stay empty.
EditorFrameSpec StoreEditorFrame() {
  return {QObject::tr("Store Editing"), 6, EditorMenuBar::Plain, 590, 585,
          {{QObject::tr("Stores"), 4}},  EditorToolbarKind::Short, {}, {}, QStringLiteral("stores.html")};
}

// EditorMenus::Attach adds a View menu for Enemy and Item alone, so PsiNames gives the same bar as
// Plain.
EditorFrameSpec PsiNamesEditorFrame() {
  return {QObject::tr("PSI Name Editing"), 8, EditorMenuBar::PsiNames, 590, 585,
          {{QObject::tr("Names"), 8}},     EditorToolbarKind::Short, {}, {}, QStringLiteral("psi.html")};
}

EditorFrameSpec TeleportEditorFrame() {
  return {QObject::tr("Teleport Editing"), 10, EditorMenuBar::Plain, 590, 585,
          {{QObject::tr("Teleport"), 9}},  EditorToolbarKind::Short, {}, {},
          QStringLiteral("teleports.html")};
}

EditorFrameSpec MiscTextEditorFrame() {
  return {QObject::tr("Misc. Text Editing"), 13, EditorMenuBar::Plain, 590, 585,
          {{QObject::tr("Misc. Text"), 11}}, EditorToolbarKind::Short, {}, {},
          QStringLiteral("text.html")};
}

// Command 17 means game order for enemies and type for items, so its tooltip comes from the spec.
void BuildFullToolbar(QToolBar* toolbar, const EditorFrameSpec& spec, const AppIcons& icons) {
  FillToolbar(toolbar,
              {{1, EditorCommand::CloseRom},
               {2, EditorCommand::Find},
               {0, EditorCommand::Help, true},
               {6, EditorCommand::ListInRomOrder},
               {5, EditorCommand::ListByName},
               {7, EditorCommand::ListByGameOrType},
               {0, EditorCommand::Help, true},
               {4, EditorCommand::Help}},
              {{EditorCommand::Find, spec.findTooltip},
               {EditorCommand::Help, QObject::tr("Help")},
               {EditorCommand::CloseRom, QObject::tr("Close ROM")},
               {EditorCommand::ListByName, QObject::tr("List By Alphabetical Order")},
               {EditorCommand::ListByGameOrType, spec.order17Tooltip},
               {EditorCommand::ListInRomOrder, QObject::tr("List By Original Order")}},
              icons);
}

void BuildShortToolbar(QToolBar* toolbar, const AppIcons& icons) {
  FillToolbar(toolbar,
              {{1, EditorCommand::CloseRom}, {0, EditorCommand::Help, true}, {4, EditorCommand::Help}},
              {{EditorCommand::Help, QObject::tr("Help")},
               {EditorCommand::CloseRom, QObject::tr("Close ROM")}},
              icons);
}

}  // namespace tobrel::gui
