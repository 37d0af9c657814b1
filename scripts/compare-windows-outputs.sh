#!/usr/bin/env bash
# Checks that w418-apply.exe of a Windows build writes byte for byte what the Linux w418-apply
# writes, under Wine on a Japanese system (code page 932, scripts/wine.sh):
#   - for generated exchange files of 20,000 elements (enough for the second thread of reading
#     and writing back) in code page 932, UTF-8, UTF-16 LE and UTF-16 BE with three switch sets
#     (64-bit; 32-bit: code page 932 and UTF-16 BE with two switch sets);
#   - started from a folder with a Japanese name, without arguments (JWC_TEMP.TXT and w418.dat
#     beside it, converted in place) and with Japanese file names;
#   - the report, redirected into a file: the Linux report's text in code page 932 with CR LF;
# then that the settings file as the output, a device as the output and a file without exchange
# lines are refused (status 2, nothing written) and that a missing file ends with status 2.
# Fails on the first difference. Called by scripts/test-windows.sh once the width's build is
# built; builds the Linux w418-apply and w418-gen first (in build/, the release preset's tree, or
# in W418_LINUX_BUILD).
#   bash scripts/compare-windows-outputs.sh 64|32
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
width=${1:?usage: bash scripts/compare-windows-outputs.sh 64|32}
case $width in
  64) encodings="ansi utf8 utf16le utf16be" sets=3 ;;
  32) encodings="ansi utf16be" sets=2 ;;
  *) echo "compare-windows-outputs: no width $width" >&2; exit 2 ;;
esac

linux_build=${W418_LINUX_BUILD:-$root/build}
[[ -f $linux_build/CMakeCache.txt ]] || cmake --preset release -B "$linux_build" >/dev/null
cmake --build "$linux_build" -j "$(nproc)" --target w418-apply w418-gen
linux_apply=$linux_build/src/apply/w418-apply
linux_gen=$linux_build/tools/w418-gen

source scripts/wine.sh
wine_start
trap wine_stop EXIT
run_windows() {
  if [[ $width == 32 ]]; then wine_run --32 "$@"; else wine_run "$@"; fi
}

# A settings file with two tables that move every colour somewhere else, -1 and an out-of-range
# 16 included; table 2 is the one last used, and the check boxes are mixed.
write_settings() {
  printf '\xef\xbb\xbf' >"$1"
  awk 'BEGIN {
    ORS = "\r\n"
    print 120; print 80
    print 1; print 0; print 1; print 0; print 1   # points, texts, dimensions, solids, any colour
    print 2
    for (k = 1; k <= 20; k++) {
      print "表" k " 線色→レイヤ"
      for (r = 1; r <= 266; r++) {
        if (k == 2) v = (r * 5) % 17
        else if (k == 3) v = (r % 4 == 0) ? -1 : (r * 7) % 16
        else v = -1
        print v
      }
      for (r = 1; r <= 266; r++) {
        if (k == 2) v = (r * 3 + 1) % 16
        else if (k == 3) v = (r * 11) % 16
        else v = -1
        print v
      }
    }
  }' >>"$1"
}

switch_sets=(
  ""  # the table and the check boxes of the settings file
  "--table 3 --points --texts --dimensions --solids --any-colour"
  "--table 3 --no-points --texts --no-dimensions --solids --no-any-colour"
)

# The checks above, in that order.
compare_with_linux() {
  local windows_apply=$root/build-win$width/src/apply/w418-apply.exe
  if [[ ! -f $windows_apply ]]; then
    echo "compare-windows-outputs: no $windows_apply; scripts/test-windows.sh builds it" >&2
    exit 1
  fi
  local work=$root/build-win$width/compare
  rm -rf "$work"
  mkdir -p "$work"
  write_settings "$work/w418.dat"

  local elements=20000 compared=0 encoding i input linux_out windows_out
  local -a switches
  for encoding in $encodings; do
    input=$work/$encoding.txt
    "$linux_gen" -n "$elements" --seed 418 --encoding "$encoding" -o "$input"
    for ((i = 0; i < sets; i++)); do
      read -r -a switches <<<"${switch_sets[$i]}"
      linux_out=$work/$encoding.$i.linux.txt
      windows_out=$work/$encoding.$i.windows.txt
      "$linux_apply" --settings "$work/w418.dat" "${switches[@]}" -o "$linux_out" "$input"
      run_windows "$windows_apply" --settings "$(windows_path "$work/w418.dat")" \
        "${switches[@]}" -o "$(windows_path "$windows_out")" "$(windows_path "$input")"
      if ! cmp "$linux_out" "$windows_out"; then
        echo "compare-windows-outputs: $width-bit, $encoding, switches '${switch_sets[$i]}':" \
          "Windows and Linux differ" >&2
        exit 1
      fi
      if cmp -s "$input" "$linux_out"; then
        echo "compare-windows-outputs: $encoding, switches '${switch_sets[$i]}': nothing was converted" >&2
        exit 1
      fi
      compared=$((compared + 1))
    done
  done
  echo "$width-bit: $compared outputs of $elements elements identical"

  # From a folder with a Japanese name: without arguments each program finds JWC_TEMP.TXT and
  # w418.dat beside itself and converts in place; with Japanese file names as arguments it reads
  # and writes those.
  local jp=図面ツール　線色① first=${encodings%% *} side file
  for side in linux windows; do
    mkdir -p "$work/$side/$jp"
    cp "$work/w418.dat" "$work/$side/$jp/w418.dat"
    cp "$work/$first.txt" "$work/$side/$jp/JWC_TEMP.TXT"
    cp "$work/$first.txt" "$work/$side/$jp/図面～.txt"
  done
  cp "$linux_apply" "$work/linux/$jp/w418-apply"
  cp "$windows_apply" "$work/windows/$jp/w418-apply.exe"
  "$work/linux/$jp/w418-apply"
  "$work/linux/$jp/w418-apply" --table 3 --texts -o "$work/linux/$jp/出力①.txt" \
    "$work/linux/$jp/図面～.txt"
  run_windows "$(windows_path "$work/windows/$jp/w418-apply.exe")"
  run_windows "$(windows_path "$work/windows/$jp/w418-apply.exe")" --table 3 --texts \
    -o "$(windows_path "$work/windows/$jp/出力①.txt")" \
    "$(windows_path "$work/windows/$jp/図面～.txt")"
  for file in JWC_TEMP.TXT 出力①.txt; do
    if ! cmp "$work/linux/$jp/$file" "$work/windows/$jp/$file"; then
      echo "compare-windows-outputs: $width-bit, in a Japanese folder, $file differs from Linux" >&2
      exit 1
    fi
  done
  if cmp -s "$work/$first.txt" "$work/windows/$jp/JWC_TEMP.TXT"; then
    echo "compare-windows-outputs: $width-bit w418-apply.exe in a Japanese folder did not convert" >&2
    exit 1
  fi
  echo "$width-bit: started from a Japanese folder, with Japanese file names: identical"

  # The report, redirected into a file: the Linux report's text in the ANSI code page with CR LF,
  # which a spreadsheet on a Japanese system opens as it is.
  local -a report_switches=(--report --table 3 --texts --dimensions --solids)
  "$linux_apply" "${report_switches[@]}" --settings "$work/w418.dat" "$work/$first.txt" \
    >"$work/report.linux.txt"
  run_windows "$windows_apply" "${report_switches[@]}" \
    --settings "$(windows_path "$work/w418.dat")" "$(windows_path "$work/$first.txt")" \
    >"$work/report.windows.txt"
  if ! iconv -f CP932 -t UTF-8 "$work/report.windows.txt" | tr -d '\r' |
    cmp -s - "$work/report.linux.txt"; then
    echo "compare-windows-outputs: $width-bit, the report of w418-apply.exe differs from the Linux one" >&2
    exit 1
  fi
  echo "$width-bit: report identical, in code page 932"

  # What must never be written is refused with status 2 and left as it was: the settings file in
  # use as the output, a device name as the output, and a file that is no exchange file.
  cp "$work/w418.dat" "$work/kept.dat"
  printf '\xef\xbb\xbf' >"$work/mark-only.txt"
  local refused status
  local -a arguments
  for refused in "-o $(windows_path "$work/w418.dat") $(windows_path "$work/$first.txt")" \
    "-o NUL $(windows_path "$work/$first.txt")" "$(windows_path "$work/mark-only.txt")"; do
    read -r -a arguments <<<"$refused"
    status=0
    run_windows "$windows_apply" --settings "$(windows_path "$work/w418.dat")" \
      "${arguments[@]}" 2>/dev/null || status=$?
    if [[ $status != 2 ]] || ! cmp -s "$work/w418.dat" "$work/kept.dat" ||
      [[ $(wc -c <"$work/mark-only.txt") != 3 ]]; then
      echo "compare-windows-outputs: $width-bit w418-apply.exe $refused ended with $status or wrote a file" >&2
      exit 1
    fi
  done
  echo "$width-bit: the settings file, a device and a file without exchange lines: refused"

  # The exit status reaches the caller: 2 for a missing exchange file, which stays missing.
  local status=0
  run_windows "$windows_apply" "$(windows_path "$work/missing.txt")" 2>/dev/null ||
    status=$?
  if [[ $status != 2 || -e $work/missing.txt ]]; then
    echo "compare-windows-outputs: $width-bit w418-apply.exe on a missing file ended with $status, not 2" >&2
    exit 1
  fi
}

compare_with_linux
