#!/usr/bin/env bash
# Installs what is missing (scripts/setup.sh), builds everything and runs every test, each build
# tree from its preset in CMakePresets.json: the release build and its tests, the same tests
# under AddressSanitizer + UndefinedBehaviorSanitizer, the tests of reading and writing back on
# two threads under ThreadSanitizer, the Windows side (scripts/test-windows.sh: both widths'
# builds, zips and tests under Wine, their outputs against Linux's, the batch files, the window
# from the zip), the real window under Wine (scripts/test-window.sh), and the fuzz targets over
# their seed corpora (scripts/fuzz.sh 0).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

jobs=$(nproc)

echo "== build (release) and test"
cmake --preset release >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== build (sanitizers) and test"
cmake --preset asan >/dev/null
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

echo "== reading and writing back on two threads, under ThreadSanitizer"
cmake --preset tsan >/dev/null
cmake --build build-tsan -j "$jobs" --target test_helpers test_read test_write test_layers
for t in test_helpers test_read test_write test_layers; do
  TSAN_OPTIONS=halt_on_error=1 "build-tsan/tests/$t" --gtest_brief=1
done

bash scripts/test-windows.sh
bash scripts/test-window.sh

echo "== fuzz targets of the exchange file and the settings file over their seed corpora (clang, sanitizers)"
bash scripts/fuzz.sh 0
