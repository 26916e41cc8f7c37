# Cross build for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64-posix):
#   cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#     -DTOBREL_BUILD_GUI=OFF -DTOBREL_BUILD_TESTS=OFF -DTOBREL_BUILD_BENCH=OFF
#   cmake --build build-windows --target tobrel-cli
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
# Libraries and headers come from the MinGW tree only (libz-mingw-w64-dev puts zlib
# there), never from the build machine's /usr.
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# CLI11 and nlohmann-json are header-only: their package files are found on the build
# machine, and cmake/host_headers.cmake keeps the rest of /usr/include out of the build.
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
# zlib's static library rather than its DLL's import library.
set(ZLIB_USE_STATIC_LIBS ON)
# Debian has no Windows build of libpng or libcsv: the sprite command writes no pictures
# and tables can't be imported.
set(TOBREL_PNG OFF CACHE BOOL "Write sprite pictures as PNG with libpng")
set(TOBREL_CSV OFF CACHE BOOL "Read spreadsheet (CSV) files with libcsv")
# The standard library goes into the program, so it runs without MinGW's DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
