# The tobrel program: Qt 6 windows over tobrel_core. Included from src/CMakeLists.txt.
# GLOBAL: the tests and the Qt benchmarks link the same Qt targets.
find_package(Qt6 REQUIRED COMPONENTS Widgets Gui Multimedia Svg GLOBAL)
set(CMAKE_AUTOMOC ON)

set(gui_library_sources ${TOBREL_GUI_SOURCES})
list(REMOVE_ITEM gui_library_sources app/main.cpp)
list(TRANSFORM gui_library_sources PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
# AUTOMOC finds Q_OBJECT in a header only when the header is a source of the target.
set(gui_headers)
foreach(source IN LISTS gui_library_sources)
  string(REGEX REPLACE "\\.cpp$" ".h" header ${source})
  if(EXISTS ${header})
    list(APPEND gui_headers ${header})
  endif()
endforeach()

add_library(tobrel_gui_lib STATIC ${gui_library_sources} ${gui_headers})
set_target_properties(tobrel_gui_lib PROPERTIES AUTOMOC ON)
target_link_libraries(tobrel_gui_lib PUBLIC tobrel_core Qt6::Widgets Qt6::Gui Qt6::Multimedia Qt6::Svg)
# Icons, bitmaps, sounds and help pages (a .qrc listed as a plain source of a static
# library would be dropped silently, so they are added to the target itself).
set(resource_folder ${PROJECT_SOURCE_DIR}/resources)
file(GLOB resource_files CONFIGURE_DEPENDS
     ${resource_folder}/icons/*.png ${resource_folder}/bitmaps/*.png
     ${resource_folder}/sounds/1*.wav ${resource_folder}/help/*.html)
qt_add_resources(tobrel_gui_lib tobrel_resources PREFIX "/" BASE ${resource_folder}
                 FILES ${resource_files})

if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/app/main.cpp)
  add_executable(tobrel app/main.cpp)
  set_target_properties(tobrel PROPERTIES AUTOMOC ON)
  target_link_libraries(tobrel PRIVATE tobrel_gui_lib)
  # The start-up sound is a file beside the program, not a resource.
  add_custom_command(TARGET tobrel POST_BUILD
                     COMMAND ${CMAKE_COMMAND} -E copy_if_different
                             ${resource_folder}/sounds/tobrel.wav $<TARGET_FILE_DIR:tobrel>/tobrel.wav)
endif()
