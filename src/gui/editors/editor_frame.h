#pragma once

#include <QString>

#include <vector>

#include "gui/editors/editor_menus.h"

class QToolBar;

namespace tobrel::gui {

class AppIcons;

enum class EditorToolbarKind { Full, Short };

struct EditorTabSpec {
  QString text;
  int image = 0;  // index into the program's image list
};

// What differs between the five editor windows.
struct EditorFrameSpec {
  QString caption;
  int smallIcon = 0;  // ICON resource number
  EditorMenuBar menuBar = EditorMenuBar::Plain;
  int windowWidth = 590;
  int tabWidth = 585;
  std::vector<EditorTabSpec> tabs;
  EditorToolbarKind toolbar = EditorToolbarKind::Short;
  // Tooltips of the full toolbar's Find and command 17 buttons.
  QString findTooltip;
  QString order17Tooltip;
  // The editor's page of the help, which Help and F1 open.
  QString helpPage;
};

EditorFrameSpec EnemyEditorFrame();
EditorFrameSpec ItemEditorFrame();
EditorFrameSpec StoreEditorFrame();
EditorFrameSpec PsiNamesEditorFrame();
EditorFrameSpec TeleportEditorFrame();
EditorFrameSpec MiscTextEditorFrame();

// Client-area height of every editor window, below its menu bar.
inline constexpr int kEditorClientHeight = 450;
// Height of the editor's own status line, under the client area.
inline constexpr int kStatusLineHeight = 20;

// Fill a fresh toolbar: 20 x 20 images, 26 x 27 buttons, the entries left to right
// with their command ids (QAction::data) and tooltips.
void BuildFullToolbar(QToolBar* toolbar, const EditorFrameSpec& spec, const AppIcons& icons);
void BuildShortToolbar(QToolBar* toolbar, const AppIcons& icons);

}  // namespace tobrel::gui
