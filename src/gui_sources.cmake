# Every source file that includes Qt, relative to src/. These build the tobrel
# program (see gui.cmake); all other files below src/ form tobrel_core.
set(TOBREL_GUI_SOURCES
)
