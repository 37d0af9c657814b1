#!/usr/bin/env bash
# Checks that a build's w418-apply writes byte for byte what a reference w418-apply writes (say,
# one built from an earlier commit), on:
#   - the four generated mixes (plain, --rich, --shapes, --late-header) of ELEMENTS elements (default
#     1,000,000) in each of the four encodings (ansi, utf8, utf16le, utf16be),
#   - the exchange files under tests/data/host and tests/data/read, and the host's own files in
#     ../shared/fixtures/host when that folder is there,
#   - every file of the reader's fuzz corpus (fuzz/corpus/read), with the first switch set only;
# each (but the corpus) with four switch sets: every switch on with a table that moves every
# colour, every switch off, a mixed set with another table, and the settings file's own choice.
# The --report of the first switch set is compared too. Outputs are compared by MD5 and exit
# status; prints one line per case and stops at the first difference (exit status 1).
#   bash bench/same_outputs.sh REF_APPLY [BUILD_DIR] [ELEMENTS]
# BUILD_DIR (default build) is configured from the release preset when it has no build yet; its
# w418-apply and w418-gen are built; the files are generated with its w418-gen.
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ $# -lt 1 || ! -x $1 ]]; then
  echo "usage: bash bench/same_outputs.sh REF_APPLY [BUILD_DIR] [ELEMENTS]" >&2
  exit 2
fi
reference=$(realpath "$1")
build=${2:-build}
elements=${3:-1000000}

if [[ ! -f $build/build.ninja ]]; then
  cmake --preset release -B "$build" >/dev/null
fi
cmake --build "$build" --target w418-apply w418-gen >/dev/null
candidate=$build/src/apply/w418-apply
gen=$build/tools/w418-gen

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Settings: the check boxes mixed and table 2 last used. Table 1 sends colour row r to group
# r % 16, layer (r + 1) % 16, so every colour moves; table 2 also names group 16, which is out of
# range; table 3 keeps every fourth row where it is (-1); the others keep everything.
awk 'BEGIN {
  ORS = "\r\n"
  print 50; print 50
  print 1; print 0; print 1; print 0; print 1   # points, texts, dimensions, solids, any colour
  print 2
  for (k = 1; k <= 20; k++) {
    print "table " k
    for (r = 1; r <= 266; r++) {
      if (k == 1) v = r % 16
      else if (k == 2) v = (r * 5) % 17
      else if (k == 3) v = (r % 4 == 0) ? -1 : (r * 7) % 16
      else v = -1
      print v
    }
    for (r = 1; r <= 266; r++) {
      if (k == 1) v = (r + 1) % 16
      else if (k == 2) v = (r * 3 + 1) % 16
      else if (k == 3) v = (r * 11) % 16
      else v = -1
      print v
    }
  }
}' >"$work/w418.dat"

set_names=(all-on all-off mixed settings)
switch_sets=(
  "--table 1 --points --texts --dimensions --solids --any-colour"
  "--table 1 --no-points --no-texts --no-dimensions --no-solids --no-any-colour"
  "--table 3 --points --no-texts --dimensions --no-solids --any-colour"
  ""
)

# run PROGRAM OUT INPUT SWITCHES...: converts INPUT into OUT; prints "status md5" (md5 "-" when
# nothing was written).
run() {
  local program=$1 out=$2 input=$3
  shift 3
  local status=0
  rm -f "$out"
  "$program" --settings "$work/w418.dat" "$@" -o "$out" "$input" >/dev/null 2>&1 || status=$?
  if [[ -f $out ]]; then
    echo "$status $(md5sum <"$out" | cut -d' ' -f1)"
  else
    echo "$status -"
  fi
}
# report PROGRAM INPUT SWITCHES...: prints "status md5" of the report.
report() {
  local program=$1 input=$2
  shift 2
  local status=0
  "$program" --report --settings "$work/w418.dat" "$@" "$input" >"$work/report.txt" 2>/dev/null ||
    status=$?
  echo "$status $(md5sum <"$work/report.txt" | cut -d' ' -f1)"
}

differ() {
  echo "DIFFERENT: $1" >&2
  echo "  reference: $2" >&2
  echo "  build:     $3" >&2
  exit 1
}

cases=0
# compare NAME INPUT SETS: every switch set of the first SETS against the reference.
compare() {
  local name=$1 input=$2 sets=$3 i expected got
  local -a switches
  for ((i = 0; i < sets; i++)); do
    read -r -a switches <<<"${switch_sets[$i]}"
    expected=$(run "$reference" "$work/reference.out" "$input" "${switches[@]}")
    got=$(run "$candidate" "$work/build.out" "$input" "${switches[@]}")
    [[ $expected == "$got" ]] || differ "$name, ${set_names[$i]} (${switch_sets[$i]})" \
      "$expected" "$got"
    printf '%-44s %-8s status %s  md5 %s  same\n' "$name" "${set_names[$i]}" "${got%% *}" \
      "${got#* }"
    cases=$((cases + 1))
  done
  read -r -a switches <<<"${switch_sets[0]}"
  expected=$(report "$reference" "$input" "${switches[@]}")
  got=$(report "$candidate" "$input" "${switches[@]}")
  [[ $expected == "$got" ]] || differ "$name, --report ${switch_sets[0]}" "$expected" "$got"
  printf '%-44s %-8s status %s  md5 %s  same\n' "$name" report "${got%% *}" "${got#* }"
  cases=$((cases + 1))
}

printf 'reference %s\nbuild     %s\n' "$reference" "$(realpath "$candidate")"
for mix in plain rich shapes late-header; do
  options=()
  [[ $mix != plain ]] && options=("--$mix")
  for encoding in ansi utf8 utf16le utf16be; do
    "$gen" -n "$elements" --seed 1 --encoding "$encoding" "${options[@]}" \
      -o "$work/input.txt" >/dev/null
    compare "$mix $encoding ($(awk -v size="$(stat -c %s "$work/input.txt")" \
      'BEGIN { printf "%.1f", size / 1e6 }') MB)" \
      "$work/input.txt" "${#switch_sets[@]}"
  done
done
rm -f "$work/input.txt" "$work/reference.out" "$work/build.out"

for file in tests/data/host/* tests/data/read/* ../shared/fixtures/host/*; do
  [[ -f $file && $file != *.md ]] || continue
  compare "$file" "$file" "${#switch_sets[@]}"
done

# The fuzz corpus: malformed files of every kind, one line for all of them.
corpus=0
read -r -a switches <<<"${switch_sets[0]}"
for file in fuzz/corpus/read/*; do
  [[ -f $file ]] || continue
  expected=$(run "$reference" "$work/reference.out" "$file" "${switches[@]}")
  got=$(run "$candidate" "$work/build.out" "$file" "${switches[@]}")
  [[ $expected == "$got" ]] || differ "$file, ${set_names[0]}" "$expected" "$got"
  corpus=$((corpus + 1))
done
printf '%-44s %-8s %d files  same\n' "fuzz/corpus/read" "${set_names[0]}" "$corpus"
cases=$((cases + corpus))

echo "all $cases outputs identical to the reference"
