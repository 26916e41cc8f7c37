# Every source file that includes Qt, relative to src/: each .cpp, and each Qt header
# that has no .cpp of its own (like app/app_context.h). These build the tobrel program
# (see gui.cmake); all other files below src/ form tobrel_core.
set(TOBREL_GUI_SOURCES
  editors/editor_frame.cpp
  editors/enemies/enemy_editor.cpp
  editors/editor_menus.cpp
  editors/editor_window.cpp
  editors/search_dialog.cpp
  gfx/sprite_list_delegate.cpp
  gfx/sprite_preview.cpp
)
