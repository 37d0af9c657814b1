#!/usr/bin/env bash
# Fuzzes the reader of the exchange file: builds the libFuzzer target with clang in build-fuzz
# and runs it for SECONDS seconds (default 60). With 0 it only runs the seed corpus once, as a
# quick regression check. New inputs are kept in build-fuzz/corpus-read, findings in build-fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DW418_FUZZ=ON -DW418_BUILD_GUI=OFF -DW418_BUILD_TESTS=OFF -DW418_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz --target fuzz_read

fuzzer=build-fuzz/fuzz/fuzz_read
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1
if [[ "$seconds" == 0 ]]; then
  "$fuzzer" -runs=0 fuzz/corpus/read
else
  mkdir -p build-fuzz/corpus-read
  "$fuzzer" -max_total_time="$seconds" -max_len=16384 -timeout=10 -rss_limit_mb=2048 \
    -dict=fuzz/read.dict -artifact_prefix=build-fuzz/ -print_final_stats=1 \
    build-fuzz/corpus-read fuzz/corpus/read
fi
