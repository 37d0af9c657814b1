#!/usr/bin/env bash
# The real window under Wine: cross-builds w418.exe and the window test (tests/window) with
# MinGW-w64 in build-win64 (preset win64, shared with scripts/test-windows.sh; W418_WINDOW_BUILD
# names another folder) and runs the test on a virtual display (Xvfb) of 1920 x 1440 in Wine's
# display prefix (scripts/wine.sh: a Japanese system, code page 932, with the X11 graphics driver,
# the heap check on and no debugger, so that a crash fails the run instead of waiting for a
# person), once at each of 96, 120, 144 and 192 DPI, and once more at 96 DPI under a
# non-Japanese locale (C.UTF-8), and once more with a window manager (openbox) for the repaint
# after a live resize. A report of the heap check fails the run.
# Wine's notes of what it leaves unimplemented (fixme) stay in the log files beside the test, out
# of the output. Prints how long the stage took.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
started=$SECONDS
build=${W418_WINDOW_BUILD:-$root/build-win64}

echo "== build (Windows window, cross)"
cmake --preset win64 -B "$build" >/dev/null
cmake --build "$build" -j "$(nproc)" --target w418 test_window

source scripts/wine.sh
# Always a virtual display: keys and clicks must not reach the desktop of the person at hand.
# Room for the window at 200 % and bigger, and for the kept size to fit on the screen.
W418_SCREEN=1920x1440 W418_VIRTUAL_DISPLAY=1 W418_UNMANAGED=1 wine_start --display
trap wine_stop EXIT

# Every size is scaled for the DPI, and the captions are measured in the font of each: a pass at
# 96, 120, 144 and 192 DPI (100, 125, 150 and 200 % text size), half a minute each.
# A pass with a second argument runs under that locale instead (its environment words after
# wine_env's own, so they win), named in the log's file name.
run_pass() {
  local dpi=$1 locale=("${@:2}") log=$build/test_window-$1${2:+-other-locale}.log status=0
  echo "== the window under Wine at $dpi DPI ${locale[*]} (at $((SECONDS - started)) s)"
  wine_reg_add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi"
  timeout 900 "${wine_env[@]}" "${locale[@]}" "${wine_loader[64]}" \
    "$build/tests/window/test_window.exe" \
    --gtest_brief=1 \
    > >(tee "$log") 2> >(tee "$log.err" | grep --line-buffered -v ':fixme:' >&2) || status=$?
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
# Linux users of the host run Wine under whatever locale they have: under a non-Japanese one
# (code page 1252) the window still finds fonts that hold its digits, ①–⑳ and Japanese; the
# tests that need a Japanese system skip, saying why.
run_pass 96 LANG=C.UTF-8 LC_ALL=C.UTF-8 W418_EXPECT_ACP=1252

# With a window manager a resize comes from the X server, as a drag of the frame gives it: the
# repaint test alone, the window managed by openbox and resized from outside by xdotool in the
# steps the test waits for (W418_LIVE_RESIZE, outer sizes at 96 DPI), each step waiting for the
# window to take it (--sync). Every process started here ends by its id.
run_managed_pass() {
  local log=$build/test_window-managed.log status=0 wm resizer
  local sizes="700x560 760x600 840x650 960x700 1100x760 1040x730 1300x820 1240x800"
  echo "== the repaint under a window manager (at $((SECONDS - started)) s)"
  DISPLAY=$wine_display openbox >"$build/openbox.log" 2>&1 &
  wm=$!
  wine_reg_add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96
  wine_reg_add 'HKCU\Software\Wine\X11 Driver' /v Managed /d Y
  (
    export DISPLAY=$wine_display
    id=$(xdotool search --sync --name '^w418' | head -n 1)
    for size in $sizes; do
      xdotool windowsize --sync "$id" "${size%x*}" "${size#*x}"
    done
  ) &
  resizer=$!
  timeout 900 "${wine_env[@]}" W418_LIVE_RESIZE="$sizes" "${wine_loader[64]}" \
    "$build/tests/window/test_window.exe" --gtest_brief=1 --gtest_filter='WindowRepaint.*' \
    > >(tee "$log") 2> >(tee "$log.err" | grep --line-buffered -v ':fixme:' >&2) || status=$?
  kill "$resizer" "$wm" 2>/dev/null || true
  wait "$resizer" "$wm" 2>/dev/null || true
  wine_reg_add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N
  if grep -E '^[0-9a-f]+:(err|warn):heap' "$log.err" >&2; then
    echo "test-window: Wine's heap check reported the lines above" >&2
    status=1
  fi
  if [[ $status != 0 ]]; then
    echo "test-window: the repaint test failed under a window manager (status $status)" >&2
    exit "$status"
  fi
}
run_managed_pass

echo "== window stage took $((SECONDS - started)) s"
