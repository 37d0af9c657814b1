# What the two MinGW-w64 toolchain files share: Debian's cross compiler of the triple
# W418_MINGW_TRIPLE (posix threads variant, so that std::thread and friends work) with a static
# runtime, so the .exe files need no MinGW DLL beside them, on a user's machine or under Wine.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${W418_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${W418_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${W418_MINGW_TRIPLE}-windres)
# The zip ships stripped programs; the build keeps its symbols for backtraces under Wine.
set(CMAKE_STRIP ${W418_MINGW_TRIPLE}-strip CACHE FILEPATH "strip of the cross toolchain")

set(CMAKE_FIND_ROOT_PATH /usr/${W418_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Test programs (and gtest_discover_tests) run under Wine. Debian installs its loaders outside
# PATH: W418_WINE_LOADER names the one for this width (`wine` alone names the 32-bit one, or
# complains on every start when it is missing). The win64 and win32 presets name their own
# emulator instead: scripts/wine.sh, which runs the loader in the project's prefix.
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(W418_WINE NAMES ${W418_WINE_LOADER} PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
  if(W418_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${W418_WINE})
  endif()
endif()
