# A cross build takes header-only packages (CLI11, nlohmann-json) from the build
# machine. Their package files name /usr/include, which also holds the build machine's
# C library; on the compiler's command line it would shadow the target's own headers.
# So each package's folder of headers is linked into a folder that holds nothing else,
# and the package's target points there instead.
function(tobrel_use_host_headers target folder)
  if(NOT CMAKE_CROSSCOMPILING OR NOT TARGET ${target})
    return()
  endif()
  get_target_property(include_dirs ${target} INTERFACE_INCLUDE_DIRECTORIES)
  set(found "")
  foreach(dir IN LISTS include_dirs)
    if(EXISTS ${dir}/${folder})
      set(found ${dir}/${folder})
      break()
    endif()
  endforeach()
  if(NOT found)
    message(FATAL_ERROR "${target}: no ${folder}/ among its headers (${include_dirs})")
  endif()
  set(isolated ${PROJECT_BINARY_DIR}/host-headers/${target})
  string(REPLACE "::" "-" isolated ${isolated})
  file(MAKE_DIRECTORY ${isolated})
  if(NOT EXISTS ${isolated}/${folder})
    file(CREATE_LINK ${found} ${isolated}/${folder} SYMBOLIC)
  endif()
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${isolated})
endfunction()
