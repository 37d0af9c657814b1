#!/usr/bin/env bash
# The preview pane under Wine: the first picture of a generated selection (built, drawn faint and
# painted) and a row change, beside the time Wine's GDI takes to paint as many plain lines, in one
# run of bench/preview-paint.cpp on a virtual display.
#   bash bench/preview_wine.sh [ELEMENTS...]     (default 100000 1000000)
# The 64-bit cross build is build-win64 (preset win64); w418-gen comes from build (release).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
sizes=("$@")
[[ ${#sizes[@]} -gt 0 ]] || sizes=(100000 1000000)
build=$root/build-win64
cmake --preset win64 >/dev/null
cmake --build "$build" -j 2 --target w418-preview-bench >/dev/null
[[ -f build/build.ninja ]] || cmake --preset release >/dev/null
cmake --build build -j 2 --target w418-gen >/dev/null

work=$(mktemp -d)
source scripts/wine.sh
W418_VIRTUAL_DISPLAY=1 W418_UNMANAGED=1 wine_start --display >/dev/null
trap 'wine_stop; rm -rf "$work"' EXIT
printf 'WINEDEBUG=%s; times in ms\n' "$wine_debug"
for n in "${sizes[@]}"; do
  build/tools/w418-gen -n "$n" --seed 1 -o "$work/JWC_TEMP.TXT" >/dev/null
  "${wine_env[@]}" "${wine_loader[64]}" "$build/src/app/w418-preview-bench.exe" \
    "$(windows_path "$work/JWC_TEMP.TXT")" 2>>"$work/wine.log" | tr -d '\r'
done
