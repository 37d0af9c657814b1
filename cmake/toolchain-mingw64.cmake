# Cross build for 64-bit Windows with Debian's MinGW-w64 compiler.
#
#   cmake -S . -B build-win64 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw64.cmake \
#     -DW418_BUILD_GUI=OFF -DW418_BUILD_BENCH=OFF
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(W418_MINGW_TRIPLE x86_64-w64-mingw32)
set(W418_WINE_LOADER wine64)
include(${CMAKE_CURRENT_LIST_DIR}/MingwToolchain.cmake)
