# Cross build for 64-bit Windows with Debian's MinGW-w64 compiler (posix threads variant), so
# that std::thread and friends work. The runtime is linked statically: the .exe files need no
# MinGW DLL beside them, on a user's machine or under Wine.
#
#   cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw64.cmake \
#     -DW418_BUILD_GUI=OFF -DW418_BUILD_BENCH=OFF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(W418_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${W418_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${W418_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${W418_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${W418_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Test programs (and gtest_discover_tests) run under Wine. Debian installs the 64-bit loader
# outside PATH; `wine` would pick it too, but names the missing 32-bit loader on every start.
# scripts/test-windows.sh passes its own emulator: wine64 behind the environment of its prefix.
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(W418_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
  if(W418_WINE64)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${W418_WINE64})
  endif()
endif()
