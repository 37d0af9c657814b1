#!/usr/bin/env bash
# The Windows side, for 64-bit and 32-bit Windows: cross-builds the core, w418-apply.exe and the
# core's tests with MinGW-w64, packs one zip per width and checks its listing, and runs the tests
# under Wine on a Japanese system (ANSI code page 932), headless. Then checks that w418-apply.exe
# writes byte for byte what the Linux w418-apply writes for the same exchange files, settings file
# and switches, also when started from a folder with a Japanese name (every encoding and switch
# set for 64-bit, a smaller set for 32-bit), runs the batch files under Wine's cmd with a stand-in
# program, and, once the zip holds w418.exe, starts the window from the unpacked zip. Builds the
# Linux w418-apply and w418-gen in build/ when they are missing. Fails on the first difference.
#
# Every Wine run checks the heap (WINEDEBUG=warn+heap poisons freed memory) and has no debugger
# (winedbg.exe disabled): a crash ends the program with a failure instead of waiting in winedbg.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=$(nproc)
started=$SECONDS
wine_root=$root/build-wine  # the locale and the Wine prefixes that both widths share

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

# Wine takes its code page from the Unix locale, which glibc must know: generate ja_JP.UTF-8
# into the build folder rather than into the system.
locales=$wine_root/locale
if [[ ! -d $locales/ja_JP.UTF-8 ]]; then
  mkdir -p "$locales"
  localedef -i ja_JP -f UTF-8 "$locales/ja_JP.UTF-8"
fi

# Everything that runs a Windows program goes through this one environment: its own prefix, no
# display (the null graphics driver is set below), no Mono or Gecko prompts, the heap check on
# and no debugger. Address-space randomisation is off for Wine: Debian's Wine has no preloader
# to reserve its fixed addresses first, so now and then a randomly placed heap takes them and
# the process fails to start ("failed to map the shared user data").
wine_env=(
  setarch "$(uname -m)" -R /usr/bin/env -u DISPLAY -u WAYLAND_DISPLAY
  "WINEPREFIX=$wine_root/prefix" WINEDEBUG=warn+heap "WINEDLLOVERRIDES=mscoree,mshtml=;winedbg.exe=d"
  "LOCPATH=$locales" LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 W418_EXPECT_ACP=932
)
# Debian's loaders: `wine` is the 32-bit one, `wine64` the 64-bit one.
declare -A wine_loader=([64]=/usr/lib/wine/wine64 [32]=/usr/lib/wine/wine)
run_wine() { "${wine_env[@]}" /usr/lib/wine/wine64 "$@"; }
run_wine_width() {
  local width=$1
  shift
  "${wine_env[@]}" "${wine_loader[$width]}" "$@"
}
wineserver() { "${wine_env[@]}" /usr/lib/wine/wineserver "$@"; }

# Wine's drive Z: is the Unix root.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

# shellcheck source=tests/windows/batch-files.sh
source "$root/tests/windows/batch-files.sh"
# shellcheck source=tests/windows/zip-checks.sh
source "$root/tests/windows/zip-checks.sh"

widths=(64 32)
# The widths whose programs this machine can run. A kernel without IA-32 emulation (some virtual
# machines) refuses every 32-bit program, Wine's 32-bit loader included: there the 32-bit
# programs are built, packed and checked, but not run.
run_widths=(64)
if "${wine_loader[32]}" --version >/dev/null 2>&1; then
  run_widths+=(32)
else
  echo "test-windows: NOTE this machine cannot run 32-bit x86 programs; the 32-bit build is" \
    "built and packed but not run" >&2
fi

for width in "${widths[@]}"; do
  stage "build (Windows $width-bit, cross) and its zip"
  build=$root/build-win$width
  emulator=$(IFS=';'; echo "${wine_env[*]};${wine_loader[$width]}")
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw$width.cmake" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$emulator" \
    -DW418_BUILD_BENCH=OFF >/dev/null
  if [[ " ${run_widths[*]} " == *" $width "* ]]; then
    cmake --build "$build" -j "$jobs"
  else
    # Tests that cannot run are not built.
    cmake --build "$build" -j "$jobs" --target w418-apply w418
  fi
  cmake --build "$build" --target package-zip >/dev/null
  check_zip_listing "$build"/w418-*-win"$width".zip "$width"
done

stage "Wine prefix"
if [[ ! -f $wine_root/prefix/system.reg ]]; then
  run_wine wineboot -i >/dev/null 2>&1
  run_wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null
fi
acp=$(run_wine reg query 'HKLM\System\CurrentControlSet\Control\Nls\CodePage' /v ACP | tr -d '\r' |
  awk '$1 == "ACP" { print $3 }')
if [[ $acp != 932 ]]; then
  echo "test-windows: the Wine prefix runs with code page '$acp', not 932" >&2
  exit 1
fi

# One wineserver, with Wine's background services, for the whole run. Started by the first test
# instead, they would inherit that test's output pipe and ctest would wait for them to end.
wineserver -k >/dev/null 2>&1 || true  # one left over from the prefix set-up or a broken run
wineserver -p >/dev/null 2>&1
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
run_wine cmd /c exit >/dev/null 2>&1

for width in "${run_widths[@]}"; do
  stage "test (Windows $width-bit, under Wine)"
  ctest --test-dir "$root/build-win$width" --output-on-failure -j "$jobs"
done

linux_build=${W418_LINUX_BUILD:-$root/build}  # the release build of scripts/test.sh
[[ -f $linux_build/CMakeCache.txt ]] ||
  cmake -S . -B "$linux_build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$linux_build" -j "$jobs" --target w418-apply w418-gen
linux_apply=$linux_build/src/apply/w418-apply
linux_gen=$linux_build/tools/w418-gen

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

# compare_with_linux WIDTH ENCODINGS SWITCH_SETS: w418-apply.exe of that width against the Linux
# w418-apply on files of 20,000 elements (enough for the second thread of reading and writing
# back) in the given encodings, with the first SWITCH_SETS switch sets; then from a Japanese
# folder; then the exit status of a missing file.
compare_with_linux() {
  local width=$1 encodings=$2 sets=$3
  local windows_apply=$root/build-win$width/src/apply/w418-apply.exe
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
      run_wine_width "$width" "$windows_apply" --settings "$(windows_path "$work/w418.dat")" \
        "${switches[@]}" -o "$(windows_path "$windows_out")" "$(windows_path "$input")"
      if ! cmp "$linux_out" "$windows_out"; then
        echo "test-windows: $width-bit, $encoding, switches '${switch_sets[$i]}':" \
          "Windows and Linux differ" >&2
        exit 1
      fi
      if cmp -s "$input" "$linux_out"; then
        echo "test-windows: $encoding, switches '${switch_sets[$i]}': nothing was converted" >&2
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
  run_wine_width "$width" "$(windows_path "$work/windows/$jp/w418-apply.exe")"
  run_wine_width "$width" "$(windows_path "$work/windows/$jp/w418-apply.exe")" --table 3 --texts \
    -o "$(windows_path "$work/windows/$jp/出力①.txt")" \
    "$(windows_path "$work/windows/$jp/図面～.txt")"
  for file in JWC_TEMP.TXT 出力①.txt; do
    if ! cmp "$work/linux/$jp/$file" "$work/windows/$jp/$file"; then
      echo "test-windows: $width-bit, in a Japanese folder, $file differs from Linux" >&2
      exit 1
    fi
  done
  if cmp -s "$work/$first.txt" "$work/windows/$jp/JWC_TEMP.TXT"; then
    echo "test-windows: $width-bit w418-apply.exe in a Japanese folder did not convert" >&2
    exit 1
  fi
  echo "$width-bit: started from a Japanese folder, with Japanese file names: identical"

  # The report, redirected into a file: the Linux report's text in the ANSI code page with CR LF,
  # which a spreadsheet on a Japanese system opens as it is.
  local -a report_switches=(--report --table 3 --texts --dimensions --solids)
  "$linux_apply" "${report_switches[@]}" --settings "$work/w418.dat" "$work/$first.txt" \
    >"$work/report.linux.txt"
  run_wine_width "$width" "$windows_apply" "${report_switches[@]}" \
    --settings "$(windows_path "$work/w418.dat")" "$(windows_path "$work/$first.txt")" \
    >"$work/report.windows.txt"
  if ! iconv -f CP932 -t UTF-8 "$work/report.windows.txt" | tr -d '\r' |
    cmp -s - "$work/report.linux.txt"; then
    echo "test-windows: $width-bit, the report of w418-apply.exe differs from the Linux one" >&2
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
    run_wine_width "$width" "$windows_apply" --settings "$(windows_path "$work/w418.dat")" \
      "${arguments[@]}" 2>/dev/null || status=$?
    if [[ $status != 2 ]] || ! cmp -s "$work/w418.dat" "$work/kept.dat" ||
      [[ $(wc -c <"$work/mark-only.txt") != 3 ]]; then
      echo "test-windows: $width-bit w418-apply.exe $refused ended with $status or wrote a file" >&2
      exit 1
    fi
  done
  echo "$width-bit: the settings file, a device and a file without exchange lines: refused"

  # The exit status reaches the caller: 2 for a missing exchange file, which stays missing.
  local status=0
  run_wine_width "$width" "$windows_apply" "$(windows_path "$work/missing.txt")" 2>/dev/null ||
    status=$?
  if [[ $status != 2 || -e $work/missing.txt ]]; then
    echo "test-windows: $width-bit w418-apply.exe on a missing file ended with $status, not 2" >&2
    exit 1
  fi
}

stage "w418-apply.exe (64-bit) against the Linux w418-apply"
compare_with_linux 64 "ansi utf8 utf16le utf16be" "${#switch_sets[@]}"
if [[ " ${run_widths[*]} " == *" 32 "* ]]; then
  stage "w418-apply.exe (32-bit) against the Linux w418-apply"
  compare_with_linux 32 "ansi utf16be" 2
fi

stage "batch files under Wine's cmd"
test_batch_files "$root/build-win64/tests/windows/w418-stub.exe" "$root/build-win64/batch-files"

stage "the window started from the unpacked zips"
for width in "${run_widths[@]}"; do
  check_zip_starts_window "$root/build-win$width"/w418-*-win"$width".zip
done

print_stage_times
if [[ " ${run_widths[*]} " != *" 32 "* ]]; then
  echo "NOTE: the 32-bit programs were not run: this machine cannot run 32-bit x86 programs"
fi
