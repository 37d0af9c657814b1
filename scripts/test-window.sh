#!/usr/bin/env bash
# The real window under Wine: cross-builds w418.exe and the window test (tests/window) with
# MinGW-w64 (in the 64-bit build of scripts/test-windows.sh when it is there) and runs the test on a virtual display (Xvfb), in a Wine prefix of its
# own: a Japanese system (code page 932) with the X11 graphics driver, the heap check on (freed
# memory is poisoned) and no debugger, so that a crash fails the run instead of waiting for a
# person. Prints how long the stage took.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
started=$SECONDS
build=${W418_WINDOW_BUILD:-$root/build-win64}
wine=/usr/lib/wine/wine64  # Debian's 64-bit loader

echo "== build (Windows window, cross)"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw64.cmake" -DW418_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target w418 test_window

source scripts/wine-display.sh
# Always a virtual display: keys and clicks must not reach the desktop of the person at hand.
# Room for the window at 200 % and bigger, and for the kept size to fit on the screen.
W418_SCREEN=1920x1440 W418_VIRTUAL_DISPLAY=1 W418_UNMANAGED=1 wine_display_start "$build" wineprefix-test
trap wine_display_stop EXIT

# Every size is scaled for the DPI, and the captions are measured in the font of each: a pass at
# 96, 120, 144 and 192 DPI (100, 125, 150 and 200 % text size), half a minute each.
run_pass() {
  local dpi=$1 log=$build/test_window-$1.log status=0
  echo "== the window under Wine at $dpi DPI (at $((SECONDS - started)) s)"
  wine_reg_add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi"
  timeout 900 "${wine_env[@]}" "$wine" "$build/tests/window/test_window.exe" --gtest_brief=1 \
    > >(tee "$log") 2> >(tee "$log.err" >&2) || status=$?
  # The heap check reports what it finds and goes on; a report fails the run as a crash would.
  if grep -E '^[0-9a-f]+:(err|warn):heap' "$log.err" >&2; then
    echo "test-window: Wine's heap check reported the lines above" >&2
    status=1
  fi
  if ! grep -q "the window is drawn at $dpi DPI" "$log"; then
    echo "test-window: the window was not drawn at $dpi DPI" >&2
    status=1
  fi
  if [[ $status != 0 ]]; then
    echo "test-window: the window test failed at $dpi DPI (status $status)" >&2
    exit "$status"
  fi
}
for dpi in 96 120 144 192; do
  run_pass "$dpi"
done

echo "== window stage took $((SECONDS - started)) s"
