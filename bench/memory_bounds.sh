#!/usr/bin/env bash
# Peak memory of w418-apply on inputs that are large where no host file is: one very long line
# after the host's "hq" (256 MB, 1 GB, 3 GB), settings files of 10,668 lines of 1 MB each and
# with a 2 GB last line, and, for comparison, the rich 1,000,000-element drawing and two with
# header values late (w418-gen --late-header: behind lone CRs in texts, the host's list of layer
# states after the elements), one of 1,000,000 elements of the generator's own mix and one of
# texts alone. Prints for each the exit status, the peak RSS and the bound it must stay under
# (3 x the file + 64 MB); the one pass keeps the drawings far below it.
# The long lines are NUL bytes in sparse files, so they cost no disk; the reader sees them
# as any other bytes that are no line end.
#   bench/memory_bounds.sh [BUILD_DIR]
# BUILD_DIR (default build) is configured from the release preset when it has no build yet.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
if [ ! -f "$build/build.ninja" ]; then
  cmake --preset release -B "$build" >/dev/null
fi
cmake --build "$build" --target w418-apply w418-gen >/dev/null
apply=$build/src/apply/w418-apply
gen=$build/tools/w418-gen

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A settings file as the window writes it, with every line of a table's values.
valid_settings() {
  printf '50\r\n50\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n'
  for k in $(seq 1 20); do
    printf 'bench %d\r\n' "$k"
    for r in $(seq 1 532); do printf '%d\r\n' $((r % 16)); done
  done
}

# sparse FILE PREFIX SIZE: PREFIX, then NUL bytes up to SIZE bytes.
sparse() {
  printf '%b' "$2" >"$1"
  truncate -s "$3" "$1"
}

printf '%-40s %10s %6s %12s %12s\n' input size exit "peak" "bound"
measure() {
  local what=$1 file=$2
  shift 2
  local size status
  size=$(stat -c %s "$file")
  status=0
  /usr/bin/time -f '%M' -o "$work/time.out" "$@" >/dev/null 2>"$work/err" || status=$?
  local peak_kib
  peak_kib=$(tail -n 1 "$work/time.out")
  awk -v what="$what" -v size="$size" -v status="$status" -v peak="$peak_kib" 'BEGIN {
    bound = 3 * size + 64 * 1048576
    printf "%-40s %8.0f MB %6d %8.1f MiB %8.0f MiB%s\n", what, size / 1e6, status,
      peak / 1024, bound / 1048576, (peak * 1024 > bound) ? "  OVER" : ""
  }'
}

valid_settings >"$work/w418.dat"
printf 'hq\r\nlg1\r\n0 0 1 1\r\n' >"$work/small.txt"

for size in 256M 1G 3G; do
  sparse "$work/JWC_TEMP.TXT" 'hq\r\n' "$size"
  measure "exchange file: hq, then a $size line" "$work/JWC_TEMP.TXT" \
    "$apply" --settings "$work/w418.dat" "$work/JWC_TEMP.TXT"
  sparse "$work/JWC_TEMP.TXT" '' "$size"
  measure "exchange file: a $size line alone" "$work/JWC_TEMP.TXT" \
    "$apply" --settings "$work/w418.dat" "$work/JWC_TEMP.TXT"
done

# The eight lines a settings file begins with, then 10,660 lines of 1 MB: a line end every
# megabyte of a sparse file.
python3 - "$work/lines.dat" <<'PY'
import sys
head = b"50\r\n50\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n"
with open(sys.argv[1], "wb") as f:
    f.write(head)
    for k in range(10660):
        f.seek(len(head) + (k + 1) * 1048576 - 2)
        f.write(b"\r\n")
PY
measure "settings: 8 lines, then 10,660 of 1 MB" "$work/lines.dat" \
  "$apply" --report --settings "$work/lines.dat" "$work/small.txt"

valid_settings | head -c -2 >"$work/last.dat"
truncate -s $(($(stat -c %s "$work/last.dat") + 2 * 1024 * 1024 * 1024)) "$work/last.dat"
measure "settings: a 2 GB last line" "$work/last.dat" \
  "$apply" --report --settings "$work/last.dat" "$work/small.txt"

"$gen" -n 1000000 --rich -o "$work/rich.txt"
measure "rich drawing, 1,000,000 elements" "$work/rich.txt" \
  "$apply" --settings "$work/w418.dat" "$work/rich.txt"

"$gen" -n 1000000 --late-header -o "$work/late.txt"
measure "header values late, 1,000,000 elements" "$work/late.txt" \
  "$apply" --settings "$work/w418.dat" "$work/late.txt"

"$gen" -n 400000 --kinds text=1 --late-header -o "$work/texts.txt"
measure "header values late, 400,000 texts" "$work/texts.txt" \
  "$apply" --settings "$work/w418.dat" "$work/texts.txt"
