# On Windows the core takes paths as UTF-8, but a program gets its command line and
# the C library's file names in the ANSI code page unless its manifest asks for UTF-8.
# MSVC merges a .manifest source into the one it embeds; MinGW links it as a resource,
# unless the compiler already brings a default manifest (MSYS2's), which would clash.
function(tobrel_windows_manifest target)
  if(NOT WIN32)
    return()
  endif()
  set(folder ${PROJECT_SOURCE_DIR}/resources/windows)
  if(MSVC)
    target_sources(${target} PRIVATE ${folder}/utf8.manifest)
    return()
  endif()
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=default-manifest.o
                  OUTPUT_VARIABLE default_manifest OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(IS_ABSOLUTE "${default_manifest}")
    message(WARNING "${target}: this compiler links its own manifest (${default_manifest}); "
                    "paths outside the ANSI code page will not open")
    return()
  endif()
  target_sources(${target} PRIVATE ${folder}/utf8_manifest.rc)
endfunction()
