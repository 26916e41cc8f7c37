# Every source file that includes Qt, relative to src/: each .cpp, and each Qt header
# that has no .cpp of its own (like app/app_context.h). These build the tobrel program
# (see gui.cmake); all other files below src/ form tobrel_core.
set(TOBREL_GUI_SOURCES
  app/about_box.cpp
  app/app_context.h
  app/app_fonts.cpp
  app/file_dialogs.cpp
  app/gui_feedback.cpp
  app/help_window.cpp
  app/main.cpp
  app/main_window.cpp
  app/screen_layout.cpp
  app/sound_player.cpp
  app/splash_screen.cpp
  ips/create_ips_dialog.cpp
  ips/ips_progress_window.cpp
  editors/editor_frame.cpp
  editors/enemies/enemy_editor.cpp
  editors/items/item_editor.cpp
  editors/misc/misc_text_editor.cpp
  editors/misc/psi_names_editor.cpp
  editors/misc/teleport_editor.cpp
  editors/editor_menus.cpp
  editors/editor_window.cpp
  editors/search_dialog.cpp
  gfx/sprite_list_delegate.cpp
  gfx/sprite_preview.cpp
)
