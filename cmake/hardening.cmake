# Release builds on Debian and its kin carry the hardening flags that dpkg-buildflags
# gives the distribution's own packages (stack protector, fortified C library calls,
# format checks, read-only relocations bound at start-up), read from it so they follow
# the distribution. Debug information and the optimization level stay CMake's. Builds
# with sanitizers and Windows builds go without.
option(TOBREL_HARDEN "Build with the hardening flags of dpkg-buildflags where it exists" ON)

if(TOBREL_HARDEN AND NOT WIN32 AND NOT TOBREL_SANITIZE AND NOT TOBREL_FUZZ AND NOT TOBREL_TSAN)
  find_program(DPKG_BUILDFLAGS dpkg-buildflags)
  if(DPKG_BUILDFLAGS)
    set(buildflags ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all ${DPKG_BUILDFLAGS})
    set(hardening_compile_flags "")
    foreach(kind CPPFLAGS CXXFLAGS)
      execute_process(COMMAND ${buildflags} --get ${kind}
                      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE)
      separate_arguments(flags UNIX_COMMAND "${flags}")
      # Left to CMake: debug information, optimization, and the build folder's path.
      list(FILTER flags EXCLUDE REGEX "^-g|^-O|prefix-map=")
      list(APPEND hardening_compile_flags ${flags})
    endforeach()
    execute_process(COMMAND ${buildflags} --get LDFLAGS
                    OUTPUT_VARIABLE hardening_link_flags OUTPUT_STRIP_TRAILING_WHITESPACE)
    separate_arguments(hardening_link_flags UNIX_COMMAND "${hardening_link_flags}")
    # Fortified calls need the optimizer: a Debug build would only be warned.
    foreach(flag IN LISTS hardening_compile_flags)
      add_compile_options($<$<NOT:$<CONFIG:Debug>>:${flag}>)
    endforeach()
    add_link_options(${hardening_link_flags})
    message(STATUS "Hardening flags: ${hardening_compile_flags} ${hardening_link_flags}")
  endif()
endif()
