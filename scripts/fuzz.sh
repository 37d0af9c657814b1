#!/usr/bin/env bash
# Fuzzes the readers of the exchange file (target "read"), of the settings file ("settings") and
# of a preset table's CSV file ("table_csv"): builds the libFuzzer targets with clang in
# build-fuzz (preset fuzz; W418_FUZZ_BUILD names another tree) and runs each named target
# (default: all) for SECONDS seconds (default 60). With 0 it only runs the seed corpora once, as
# a quick regression check. New inputs are kept in BUILD/corpus-TARGET, findings in BUILD/.
#   bash scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
targets=("$@")
[[ ${#targets[@]} -gt 0 ]] || targets=(read settings table_csv)
build=${W418_FUZZ_BUILD:-build-fuzz}

cmake --preset fuzz -B "$build" >/dev/null
cmake --build "$build" --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1
for target in "${targets[@]}"; do
  fuzzer=$build/fuzz/fuzz_$target
  case $target in
    read) options=(-max_len=16384 -dict=fuzz/read.dict) ;;
    # Long enough for more lines than a settings file holds (10 668 line ends).
    settings) options=(-max_len=32768) ;;
    # Long enough for a comment over the longest one a table keeps (32 767 characters).
    table_csv) options=(-max_len=40000 -dict=fuzz/table_csv.dict) ;;
    *) echo "unknown fuzz target $target" >&2; exit 2 ;;
  esac
  if [[ "$seconds" == 0 ]]; then
    "$fuzzer" -runs=0 "fuzz/corpus/$target"
  else
    mkdir -p "$build/corpus-$target"
    "$fuzzer" -max_total_time="$seconds" "${options[@]}" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$build/" -print_final_stats=1 \
      "$build/corpus-$target" "fuzz/corpus/$target"
  fi
done
