#!/usr/bin/env bash
# End-to-end benchmark of w418-apply: converts a generated exchange file of 1,000,000 elements
# with every switch on and a table that moves every colour, and prints wall time and peak memory
# beside a plain `cp` of the same file.
#   bench/apply_e2e.sh [BUILD_DIR] [ELEMENTS] [RUNS]
# Targets: under 1 s wall time, peak memory under 4 x the file's size.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
elements=${2:-1000000}
runs=${3:-3}

if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DW418_BUILD_GUI=OFF >/dev/null
fi
cmake --build "$build" --target w418-apply w418-gen >/dev/null
apply=$build/src/apply/w418-apply
gen=$build/tools/w418-gen
[ -x "$gen" ] || { echo "w418-gen not found in $build/tools" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$gen" -n "$elements" --seed 1 --encoding ansi -o "$work/pristine.txt"
size=$(stat -c %s "$work/pristine.txt")

# Settings: all five check boxes on, table 1 sends colour row r to group r % 16, layer (r+1) % 16.
{
  printf '50\r\n50\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n'
  for k in $(seq 1 20); do
    printf 'bench %d\r\n' "$k"
    for r in $(seq 1 266); do printf '%d\r\n' $((r % 16)); done
    for r in $(seq 1 266); do printf '%d\r\n' $(((r + 1) % 16)); done
  done
} >"$work/w418.dat"

# Runs a command under GNU time; prints "wall_s cpu_s peak_kib". CPU time (user + system) is
# the steadier figure on a busy machine.
measure() {
  /usr/bin/time -f '%e %U %S %M' -o "$work/time.out" "$@" >/dev/null
  awk '{ printf "%s %.2f %s\n", $1, $2 + $3, $4 }' "$work/time.out"
}

printf 'file: %d elements, %d bytes (%.1f MiB)\n' "$elements" "$size" \
  "$(echo "$size / 1048576" | bc -l)"
printf 'load average: %s\n' "$(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-4s  %-34s  %-34s  %s\n' run "w418-apply wall / cpu / peak" "cp wall / cpu / peak" \
  "apply peak / file size"
for i in $(seq 1 "$runs"); do
  cp "$work/pristine.txt" "$work/JWC_TEMP.TXT"
  sync
  read -r apply_s apply_cpu apply_kib < \
    <(measure "$apply" --settings "$work/w418.dat" "$work/JWC_TEMP.TXT")
  rm -f "$work/copy.txt"
  read -r cp_s cp_cpu cp_kib < <(measure cp "$work/pristine.txt" "$work/copy.txt")
  head -c 2 "$work/JWC_TEMP.TXT" | grep -q hd || { echo "w418-apply wrote no result" >&2; exit 1; }
  printf '%-4s  %6s s %6s s %9.1f MiB  %6s s %6s s %9.1f MiB  %.2f x\n' "$i" "$apply_s" \
    "$apply_cpu" "$(echo "$apply_kib / 1024" | bc -l)" "$cp_s" "$cp_cpu" \
    "$(echo "$cp_kib / 1024" | bc -l)" "$(echo "$apply_kib * 1024 / $size" | bc -l)"
done
printf 'output: %d bytes\n' "$(stat -c %s "$work/JWC_TEMP.TXT")"
