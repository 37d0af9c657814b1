# What the end-to-end benchmarks share; sourced, not run.

# write_bench_settings FILE: a settings file with all five check boxes on and table 1 in use,
# which sends colour row r to group r % 16, layer (r + 1) % 16, so that every colour moves.
write_bench_settings() {
  {
    printf '50\r\n50\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n'
    for k in $(seq 1 20); do
      printf 'bench %d\r\n' "$k"
      for r in $(seq 1 266); do printf '%d\r\n' $((r % 16)); done
      for r in $(seq 1 266); do printf '%d\r\n' $(((r + 1) % 16)); done
    done
  } >"$1"
}

# median: the median of the numbers on standard input, one a line.
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# column FILE K: the median of the K-th field of FILE's lines.
column() { awk -v k="$2" '{ print $k }' "$1" | median; }
