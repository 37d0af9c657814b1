#!/usr/bin/env bash
# The guide's pictures of a drawing whose layers are named: w418.exe under Wine on a virtual
# display at 96 DPI, on docs/samples/named-layers (the bundled sample with the host's names and
# states as `#gn` brings them, a table that sends colours to named, protected and hidden layers,
# and a window wide enough for the preview pane). Saves docs/screenshot.png (the names,
# marks, the status line's counts and the pane) and docs/screenshot-picker.png (the picker open
# on a layer cell), then closes the window without writing.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
bash scripts/setup.sh
build=$root/build-win64
cmake --preset win64 >/dev/null
cmake --build "$build" -j "$(nproc)" --target w418

scratch=$(mktemp -d "${TMPDIR:-/tmp}/w418-shots.XXXXXX")
app_pid=
source scripts/wine.sh
trap 'wine_end_window_run "$app_pid" "$scratch"' EXIT
cp "$build/src/app/w418.exe" docs/samples/named-layers/* "$scratch/"
W418_SCREEN=1280x800 W418_VIRTUAL_DISPLAY=1 W418_UNMANAGED=1 wine_start --display
wine_reg_add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96
"${wine_env[@]}" "${wine_loader[64]}" "$scratch/w418.exe" &
app_pid=$!
x() { DISPLAY=$wine_display "$@"; }
window=
for _ in $(seq 300); do
  window=$(x xwininfo -root -tree 2>/dev/null | awk '$2 ~ /^"w418/ && /"w418.exe"/ {print $1; exit}')
  [[ -n $window ]] && break
  sleep 0.1
done
[[ -n $window ]] || { echo "screenshots: the window did not appear" >&2; exit 1; }

# Painted once two pictures in a row are the same.
settled_shot() {
  local previous='' current
  for _ in $(seq 50); do
    if x import "$@" 2>/dev/null; then
      current=$(md5sum <"${@: -1}")
      [[ $current == "$previous" ]] && return 0
      previous=$current
    fi
    sleep 0.3
  done
  return 1
}
settled_shot -window "$window" docs/screenshot.png
echo "screenshots: docs/screenshot.png"

# The picker on the layer cell of row 3 (a protected target): the grid's third row, right column.
read -r wx wy < <(x xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}')
read -r ww wh < <(x xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
x xdotool mousemove $((wx + 330)) $((wy + 172)) click 1
x xdotool key F4
sleep 1
settled_shot -window root -crop "${ww}x${wh}+${wx}+${wy}" docs/screenshot-picker.png
echo "screenshots: docs/screenshot-picker.png"
x xdotool key Escape Escape
