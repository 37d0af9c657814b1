#!/usr/bin/env bash
# Builds w418 and starts the window on the bundled sample exchange file in a scratch folder (the
# program reads JWC_TEMP.TXT from its own folder and keeps its settings there).
#
# Without a display ($DISPLAY empty) the window runs on a virtual display (Xvfb); a screenshot of
# it is saved, its path printed, and the window closed again without writing anything.
#   W418_SCREENSHOT  where to save the screenshot (default: the scratch folder's w418.png)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)" --target w418

scratch=$(mktemp -d "${TMPDIR:-/tmp}/w418-run.XXXXXX")
cp build/src/app/w418 dist/sample/JWC_TEMP.TXT "$scratch/"
echo "run: scratch folder $scratch"

if [[ -n "${DISPLAY:-}" ]]; then
  exec "$scratch/w418"
fi

shot=${W418_SCREENSHOT:-$scratch/w418.png}
display_no=99
while [[ -e /tmp/.X${display_no}-lock ]]; do display_no=$((display_no + 1)); done
Xvfb ":$display_no" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
app_pid=
cleanup() {
  [[ -n "$app_pid" ]] && kill "$app_pid" 2>/dev/null || true
  kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT
export DISPLAY=":$display_no"
for _ in $(seq 50); do xwininfo -root >/dev/null 2>&1 && break; sleep 0.1; done

QT_QPA_PLATFORM=xcb "$scratch/w418" &
app_pid=$!
# Wait until the window is mapped, then give it a moment to paint.
window=
for _ in $(seq 100); do
  window=$(xwininfo -root -tree 2>/dev/null | awk '/"w418/ && /523x361/ {print $1; exit}')
  [[ -n "$window" ]] && break
  sleep 0.1
done
if [[ -z "$window" ]]; then
  echo "run: the window did not appear" >&2
  exit 1
fi
sleep 1
import -window "$window" "$shot"
echo "run: screenshot saved to $shot"

# Closing without OK: the exchange file and the settings stay as they were.
kill "$app_pid"
wait "$app_pid" 2>/dev/null || true
app_pid=
