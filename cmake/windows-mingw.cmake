# SPDX-License-Identifier: MIT
# Cross build for 64-bit Windows with Debian's mingw-w64 (posix thread model, so std::thread and
# std::mutex work), its programs run under Wine. Everything is linked statically: an .exe then
# needs no DLL of the toolchain, and Wine needs no search path for one.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(kolvane_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${kolvane_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${kolvane_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${kolvane_mingw}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${kolvane_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# ctest runs the tests under Wine, in a Wine prefix of this build's own (tests/ has the build
# make it). Debian's wine64 package puts Wine outside PATH.
find_program(KOLVANE_WINE NAMES wine64 wine PATHS /usr/lib/wine REQUIRED)
find_program(KOLVANE_WINESERVER NAMES wineserver PATHS /usr/lib/wine REQUIRED)
set(KOLVANE_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run
    ${KOLVANE_WINE_PREFIX} ${KOLVANE_WINESERVER} ${KOLVANE_WINE})
