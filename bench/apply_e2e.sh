#!/usr/bin/env bash
# End-to-end benchmark of w418-apply: converts four generated exchange files of 1,000,000
# elements each (code page 932), with every switch on and a table that moves every colour, and
# prints wall time, CPU time and peak memory beside a plain `cp` of the same file:
#   plain   the generator's own mix
#   rich    a drawing with many attribute changes and Japanese texts (w418-gen --rich: 70 % keyword
#           lines, 100 k numbers per MB, 18.6 % of the bytes in non-ASCII lines, 9.3 % of the
#           numbers in forms the host never prints)
#   shapes  the same shares as rich, but heavy in solids, points, circles and dimensions (about
#           a tenth each), with few attribute changes and varied texts (w418-gen --shapes)
#   late    the generator's own mix with header values late: "bz" and the text types' sizes and
#           colours behind lone CRs in texts, the host's list of layer states after the elements
#           (w418-gen --late-header)
#   bench/apply_e2e.sh [BUILD_DIR] [ELEMENTS] [RUNS]
# BUILD_DIR (default build) is configured from the release preset when it has no build yet.
# Each figure is the median of RUNS runs (default 5); this machine is shared, so single runs
# wander. Targets: each file under 0.3 s wall, peak memory under 2 x the file's size.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/bench-common.sh

build=${1:-build}
elements=${2:-1000000}
runs=${3:-5}

if [ ! -f "$build/build.ninja" ]; then
  cmake --preset release -B "$build" >/dev/null
fi
cmake --build "$build" --target w418-apply w418-gen >/dev/null
apply=$build/src/apply/w418-apply
gen=$build/tools/w418-gen
[ -x "$gen" ] || { echo "w418-gen not found in $build/tools" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

write_bench_settings "$work/w418.dat"

# Runs a command under GNU time; prints "wall_s cpu_s peak_kib". CPU time (user + system) is
# the steadier figure on a busy machine.
measure() {
  /usr/bin/time -f '%e %U %S %M' -o "$work/time.out" "$@" >/dev/null
  awk '{ printf "%s %.2f %s\n", $1, $2 + $3, $4 }' "$work/time.out"
}

printf 'load average: %s; %d runs each, medians\n' "$(cut -d' ' -f1-3 /proc/loadavg)" "$runs"
printf '%-6s %9s  %-30s  %-30s  %s\n' file size "w418-apply wall / cpu / peak" \
  "cp wall / cpu / peak" "apply peak / size"
for mix in plain rich shapes late; do
  options=()
  case $mix in
    plain) ;;
    late) options=(--late-header) ;;
    *) options=("--$mix") ;;
  esac
  "$gen" -n "$elements" --seed 1 --encoding ansi "${options[@]}" -o "$work/pristine.txt" >/dev/null
  size=$(stat -c %s "$work/pristine.txt")
  : >"$work/apply.runs"
  : >"$work/cp.runs"
  for _ in $(seq 1 "$runs"); do
    cp "$work/pristine.txt" "$work/JWC_TEMP.TXT"
    sync
    measure "$apply" --settings "$work/w418.dat" "$work/JWC_TEMP.TXT" >>"$work/apply.runs"
    head -c 2 "$work/JWC_TEMP.TXT" | grep -q hd || { echo "w418-apply wrote no result" >&2; exit 1; }
    rm -f "$work/copy.txt"
    measure cp "$work/pristine.txt" "$work/copy.txt" >>"$work/cp.runs"
  done
  apply_kib=$(column "$work/apply.runs" 3)
  printf '%-6s %6.1f MB  %6.2f s %6.2f s %8.1f MiB  %6.2f s %6.2f s %8.1f MiB  %.2f x\n' "$mix" \
    "$(echo "$size / 1000000" | bc -l)" "$(column "$work/apply.runs" 1)" \
    "$(column "$work/apply.runs" 2)" "$(echo "$apply_kib / 1024" | bc -l)" \
    "$(column "$work/cp.runs" 1)" "$(column "$work/cp.runs" 2)" \
    "$(echo "$(column "$work/cp.runs" 3) / 1024" | bc -l)" \
    "$(echo "$apply_kib * 1024 / $size" | bc -l)"
  printf '       wall of each run: %s\n' "$(awk '{ printf "%s ", $1 }' "$work/apply.runs")"
done
