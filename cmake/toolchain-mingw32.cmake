# Cross build for 32-bit Windows with Debian's MinGW-w64 compiler: the programs for every
# Windows the host runs on, 32-bit ones included.
#
#   cmake -S . -B build-win32 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw32.cmake \
#     -DW418_BUILD_GUI=OFF -DW418_BUILD_BENCH=OFF
set(CMAKE_SYSTEM_PROCESSOR x86)
set(W418_MINGW_TRIPLE i686-w64-mingw32)
set(W418_WINE_LOADER wine)
include(${CMAKE_CURRENT_LIST_DIR}/MingwToolchain.cmake)
