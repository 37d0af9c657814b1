#!/usr/bin/env bash
# End-to-end benchmark of the window under Wine, beside w418-apply.exe on the same files: a small
# drawing (300 elements) and four generated files of 1,000,000 elements (the generator's plain
# mix, --rich, --shapes and --late-header), every check box on and a table that moves every colour. For each
# file:
#   shown     from the start of w418.exe until its window is visible and answers messages
#   ready     until the file is read (the status line no longer shows 読み込み中です)
#   OK→exit   from OK until the process has ended (conversion, save, settings, exit)
#   peak      the window process's peak working set (under Wine the Linux VmHWM) when the file is
#             read, and at its end; beside it the file's size
#   apply     w418-apply.exe's whole run on the same file, started the same way, and its peak
# bench/window_e2e.sh [RUNS]
# Each figure is the median of RUNS runs (default 5); this machine is shared, so single runs
# wander. The programs are timed from inside Wine by bench/window-timer.cpp, which polls and
# never waits a fixed time. The window's result must be byte for byte w418-apply's.
#
# Wine runs with its heap check on, as in the tests; W418_WINEDEBUG=-all measures the programs as
# a user's Wine runs them (the check costs time and memory on every allocation).
#
# W418_WINDOW_BENCH_BUILD: the 64-bit cross build (default build-win64, from the win64 preset
# when it has no build yet); W418_NATIVE_BENCH_BUILD: a native build for w418-gen (default build,
# the release preset). W418_BENCH_ELEMENTS changes the size of the big files.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/bench-common.sh
root=$PWD
runs=${1:-5}
elements=${W418_BENCH_ELEMENTS:-1000000}
build=${W418_WINDOW_BENCH_BUILD:-$root/build-win64}
native=${W418_NATIVE_BENCH_BUILD:-$root/build}
wine=/usr/lib/wine/wine64

if [[ ! -f $build/build.ninja ]]; then
  cmake --preset win64 -B "$build" >/dev/null
fi
cmake --build "$build" -j 2 --target w418 w418-apply >/dev/null
if [[ ! -f $native/build.ninja ]]; then
  cmake --preset release -B "$native" >/dev/null
fi
cmake --build "$native" -j 2 --target w418-gen >/dev/null
timer=$build/bench/window-timer.exe
mkdir -p "$(dirname "$timer")"
if [[ ! -f $timer || bench/window-timer.cpp -nt $timer || bench/MillisecondClock.h -nt $timer ]]; then
  x86_64-w64-mingw32-g++-posix -O2 -std=c++20 -municode -static -o "$timer" \
    bench/window-timer.cpp -lpsapi
fi

work=$(mktemp -d)
source scripts/wine.sh
W418_VIRTUAL_DISPLAY=1 W418_UNMANAGED=1 wine_start --display >/dev/null
trap 'wine_stop; rm -rf "$work"' EXIT

cp "$build/src/app/w418.exe" "$build/src/apply/w418-apply.exe" "$work/"
write_bench_settings "$work/settings.dat"

timed() { "${wine_env[@]}" "$wine" "$timer" "$@" </dev/null 2>>"$work/wine.log" | tr -d '\r'; }
mib() { echo "$1 / 1024" | bc -l; }

printf 'load average: %s; WINEDEBUG=%s; %d runs each, medians; times in s, memory in MiB\n' \
  "$(cut -d' ' -f1-3 /proc/loadavg)" "$wine_debug" "$runs"
printf '%-6s %8s  %6s %6s %8s  %9s %9s %7s  %9s %9s\n' file size shown ready OK→exit \
  "peak open" "peak end" "/ size" "apply run" "apply peak"
for mix in small plain rich shapes late; do
  case $mix in
    small) options=(-n 300) ;;
    plain) options=(-n "$elements") ;;
    rich) options=(-n "$elements" --rich) ;;
    shapes) options=(-n "$elements" --shapes) ;;
    late) options=(-n "$elements" --late-header) ;;
  esac
  "$native/tools/w418-gen" "${options[@]}" --seed 1 --encoding ansi -o "$work/pristine.txt" >/dev/null
  size=$(stat -c %s "$work/pristine.txt")
  : >"$work/window.runs"
  : >"$work/apply.runs"
  for _ in $(seq 1 "$runs"); do
    cp "$work/pristine.txt" "$work/JWC_TEMP.TXT"
    cp "$work/settings.dat" "$work/w418.dat"
    rm -f "$work/w418.window"
    timed window "$(windows_path "$work/w418.exe")" >>"$work/window.runs" ||
      { echo "window_e2e: the window run failed; Wine said:" >&2; tail "$work/wine.log" >&2; exit 1; }
    mv "$work/JWC_TEMP.TXT" "$work/window.txt"
    cp "$work/pristine.txt" "$work/JWC_TEMP.TXT"
    cp "$work/settings.dat" "$work/w418.dat"
    timed run "$(windows_path "$work/w418-apply.exe")" >>"$work/apply.runs" ||
      { echo "window_e2e: w418-apply.exe failed; Wine said:" >&2; tail "$work/wine.log" >&2; exit 1; }
    head -c 2 "$work/JWC_TEMP.TXT" | grep -q hd || { echo "w418-apply wrote no result" >&2; exit 1; }
    cmp -s "$work/window.txt" "$work/JWC_TEMP.TXT" ||
      { echo "window_e2e: the window and w418-apply.exe wrote different files ($mix)" >&2; exit 1; }
  done
  peak_end=$(column "$work/window.runs" 5)
  # Beside a small file the window's own memory is all there is: no ratio then.
  ratio=-
  [[ $mix != small ]] && ratio=$(printf '%.2fx' "$(echo "$peak_end * 1024 / $size" | bc -l)")
  printf '%-6s %5.1f MB  %6.2f %6.2f %8.2f  %9.1f %9.1f %7s  %9.2f %9.1f\n' "$mix" \
    "$(echo "$size / 1000000" | bc -l)" \
    "$(echo "$(column "$work/window.runs" 1) / 1000" | bc -l)" \
    "$(echo "$(column "$work/window.runs" 2) / 1000" | bc -l)" \
    "$(echo "$(column "$work/window.runs" 3) / 1000" | bc -l)" \
    "$(mib "$(column "$work/window.runs" 4)")" "$(mib "$peak_end")" \
    "$ratio" \
    "$(echo "$(column "$work/apply.runs" 1) / 1000" | bc -l)" \
    "$(mib "$(column "$work/apply.runs" 2)")"
  printf '       OK→exit of each run: %s; apply: %s\n' \
    "$(awk '{ printf "%.2f ", $3 / 1000 }' "$work/window.runs")" \
    "$(awk '{ printf "%.2f ", $1 / 1000 }' "$work/apply.runs")"
done
if grep -E '^[0-9a-f]+:(err|warn):heap' "$work/wine.log" >&2; then
  echo "window_e2e: Wine's heap check reported the lines above" >&2
  exit 1
fi
