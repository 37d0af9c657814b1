#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the normal build, then the
# same tests under AddressSanitizer + UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

jobs=$(nproc)

echo "== build (release) and test"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== build (sanitizers) and test"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DW418_SANITIZE=ON \
  -DW418_BUILD_BENCH=OFF >/dev/null
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

echo "== reading and writing back on two threads, under ThreadSanitizer"
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS=-fsanitize=thread -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread \
  -DW418_BUILD_BENCH=OFF -DW418_BUILD_GUI=OFF >/dev/null
cmake --build build-tsan -j "$jobs" --target test_helpers test_read test_write
for t in test_helpers test_read test_write; do
  TSAN_OPTIONS=halt_on_error=1 "build-tsan/tests/$t" --gtest_brief=1
done

bash scripts/test-windows.sh
bash scripts/test-window.sh

echo "== fuzz targets of the exchange file and the settings file over their seed corpora (clang, sanitizers)"
bash scripts/fuzz.sh 0
