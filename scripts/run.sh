#!/usr/bin/env bash
# Builds the Windows programs and starts w418.exe under Wine on the bundled sample exchange file
# in a scratch folder, the way Linux users of the host run it (the program reads JWC_TEMP.TXT from
# its own folder and keeps its settings there).
#
# With a display the window opens on it. Without one ($DISPLAY empty) it runs on a virtual
# display (Xvfb): a screenshot is saved, its path printed, and the window closed again without
# writing anything. The scratch folder goes when the script ends, also when it fails. The
# Windows build is build-win64 (preset win64); Wine runs in its display prefix (scripts/wine.sh).
#   W418_SCREENSHOT  where to save the screenshot (default: build-win64/w418-window.png)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
bash scripts/setup.sh
build=$root/build-win64
cmake --preset win64 >/dev/null
cmake --build "$build" -j "$(nproc)" --target w418 w418-apply

scratch=$(mktemp -d "${TMPDIR:-/tmp}/w418-run.XXXXXX")
app_pid=
source scripts/wine.sh
trap 'wine_end_window_run "$app_pid" "$scratch"' EXIT
cp "$build/src/app/w418.exe" "$build/src/apply/w418-apply.exe" dist/sample/JWC_TEMP.TXT "$scratch/"
echo "run: scratch folder $scratch (removed at the end)"

headless=0
[[ -z ${DISPLAY:-} ]] && headless=1
wine_start --display

if ((!headless)); then
  wine_run "$scratch/w418.exe"
  exit
fi

# Outside the scratch folder, so that it outlives the run.
shot=${W418_SCREENSHOT:-$build/w418-window.png}
rm -f "$shot"
"${wine_env[@]}" "${wine_loader[64]}" "$scratch/w418.exe" &
app_pid=$!
display=$wine_display
window=
for _ in $(seq 300); do
  window=$(DISPLAY=$display xwininfo -root -tree 2>/dev/null |
    awk '$2 ~ /^"w418/ && /"w418.exe"/ {print $1; exit}')  # the one named by its caption
  [[ -n $window ]] && break
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
if [[ -z $window ]]; then
  echo "run: the window did not appear" >&2
  exit 1
fi
# Shown once it is viewable, painted once two screenshots in a row are the same.
for _ in $(seq 100); do
  DISPLAY=$display xwininfo -id "$window" 2>/dev/null | grep -q IsViewable && break
  sleep 0.1
done
previous=
for _ in $(seq 50); do
  if ! DISPLAY=$display import -window "$window" "$shot" 2>/dev/null; then
    sleep 0.2
    continue
  fi
  current=$(md5sum <"$shot")
  [[ $current == "$previous" ]] && break
  previous=$current
  sleep 0.2
done
if [[ ! -s $shot ]]; then
  echo "run: no screenshot could be taken" >&2
  exit 1
fi
echo "run: screenshot saved to $shot"

# Ended without OK: the exchange file and the settings stay as they were.
kill "$app_pid" 2>/dev/null || true
wait "$app_pid" 2>/dev/null || true
app_pid=
if ! cmp -s dist/sample/JWC_TEMP.TXT "$scratch/JWC_TEMP.TXT" || [[ -e $scratch/w418.dat ]]; then
  echo "run: the window wrote files although it was not confirmed" >&2
  exit 1
fi
