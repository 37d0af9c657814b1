#!/usr/bin/env bash
# The Windows side, for 64-bit and 32-bit Windows: cross-builds the programs and their tests with
# MinGW-w64 (presets win64 and win32), packs one zip per width and checks its listing, runs the
# tests under Wine on a Japanese system (code page 932), headless, and checks that w418-apply.exe
# writes what the Linux w418-apply writes (scripts/compare-windows-outputs.sh, which builds the
# Linux w418-apply and w418-gen in build/ when they are missing). Then runs the batch files under
# Wine's cmd with a stand-in program and, once the zip holds w418.exe, starts the window from the
# unpacked zip on a virtual display. Wine is set up by scripts/wine.sh: the heap check on, no
# debugger, a crash ends a program with a failure. Fails on the first difference and prints the
# time of each stage.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=$(nproc)
started=$SECONDS

# The time of each stage, printed at the end.
stage_names=()
stage_starts=()
stage() {
  stage_names+=("$1")
  stage_starts+=("$SECONDS")
  echo "== $1 (at $((SECONDS - started)) s)"
}
print_stage_times() {
  stage_starts+=("$SECONDS")
  echo "== Windows stage times"
  for i in "${!stage_names[@]}"; do
    printf '%5d s  %s\n' "$((stage_starts[i + 1] - stage_starts[i]))" "${stage_names[i]}"
  done
  printf '%5d s  %s\n' "$((SECONDS - started))" "all of the Windows part"
}

source scripts/wine.sh
# shellcheck source=tests/windows/batch-files.sh
source tests/windows/batch-files.sh
# shellcheck source=tests/windows/zip-checks.sh
source tests/windows/zip-checks.sh

widths=(64 32)
# The widths whose programs this machine can run. A kernel without IA-32 emulation (some virtual
# machines) refuses every 32-bit program, Wine's 32-bit loader included: there the 32-bit
# programs are built, packed and checked, but not run.
run_widths=(64)
if wine_runs_32_bit; then
  run_widths+=(32)
else
  echo "test-windows: NOTE this machine cannot run 32-bit x86 programs; the 32-bit build is" \
    "built and packed but not run" >&2
fi
runs() { [[ " ${run_widths[*]} " == *" $1 "* ]]; }

for width in "${widths[@]}"; do
  stage "build (Windows $width-bit, cross) and its zip"
  build=$root/build-win$width
  cmake --preset "win$width" >/dev/null
  if runs "$width"; then
    cmake --build "$build" -j "$jobs"
  else
    # Tests that cannot run are not built.
    cmake --build "$build" -j "$jobs" --target w418-apply w418
  fi
  cmake --build "$build" --target package-zip >/dev/null
  check_zip_listing "$build"/w418-*-win"$width".zip "$width"
done

stage "Wine prefix"
wine_start
trap wine_stop EXIT

for width in "${run_widths[@]}"; do
  stage "test (Windows $width-bit, under Wine)"
  ctest --test-dir "$root/build-win$width" --output-on-failure -j "$jobs"
done

for width in "${run_widths[@]}"; do
  stage "w418-apply.exe ($width-bit) against the Linux w418-apply"
  bash scripts/compare-windows-outputs.sh "$width"
done

stage "batch files under Wine's cmd"
test_batch_files "$root/build-win64/tests/windows/w418-stub.exe" "$root/build-win64/batch-files"

stage "the window started from the unpacked zips"
wine_stop
# Always a virtual display: keys must not reach the desktop of the person at hand.
W418_VIRTUAL_DISPLAY=1 wine_start --display
for width in "${run_widths[@]}"; do
  check_zip_starts_window "$root/build-win$width"/w418-*-win"$width".zip
done
wine_stop

print_stage_times
if ! runs 32; then
  echo "NOTE: the 32-bit programs were not run: this machine cannot run 32-bit x86 programs"
fi
