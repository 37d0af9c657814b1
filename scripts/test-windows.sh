#!/usr/bin/env bash
# The Windows side: cross-builds the core, w418-apply.exe and the core's tests with MinGW-w64 and
# runs them under Wine on a Japanese system (ANSI code page 932), headless. Then checks that
# w418-apply.exe writes byte for byte what the Linux w418-apply writes for the same exchange
# files (all four encodings), settings file and switches, also when started from a folder with
# a Japanese name. Builds the Linux w418-apply and w418-gen in build/ when they are missing.
# Fails on the first difference.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=$(nproc)
started=$SECONDS
build=$root/build-win
wine=/usr/lib/wine/wine64  # Debian's 64-bit loader; `wine` would look for the 32-bit one first

# Wine takes its code page from the Unix locale, which glibc must know: generate ja_JP.UTF-8
# into the build folder rather than into the system.
locales=$build/locale
if [[ ! -d $locales/ja_JP.UTF-8 ]]; then
  mkdir -p "$locales"
  localedef -i ja_JP -f UTF-8 "$locales/ja_JP.UTF-8"
fi

# Everything that runs a Windows program goes through this one environment: its own prefix, no
# display (the null graphics driver is set below), no Mono or Gecko prompts, no debug chatter.
wine_env=(
  /usr/bin/env -u DISPLAY -u WAYLAND_DISPLAY
  "WINEPREFIX=$build/wineprefix" WINEDEBUG=-all "WINEDLLOVERRIDES=mscoree,mshtml="
  "LOCPATH=$locales" LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 W418_EXPECT_ACP=932
)
run_wine() { "${wine_env[@]}" "$wine" "$@"; }
wineserver() { "${wine_env[@]}" /usr/lib/wine/wineserver "$@"; }

echo "== build (Windows, cross)"
emulator=$(IFS=';'; echo "${wine_env[*]};$wine")
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw64.cmake" \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$emulator" \
  -DW418_BUILD_GUI=OFF -DW418_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs"
cmake --build "$build" --target package-zip >/dev/null
zip_listing=$(cmake -E tar tf "$build/w418-windows.zip")
for packed in w418-apply.exe w418.bat w418-apply.bat README.md; do
  if ! grep -qx "$packed" <<<"$zip_listing"; then
    echo "test-windows: $packed is missing from w418-windows.zip" >&2
    exit 1
  fi
done

echo "== Wine prefix (at $((SECONDS - started)) s)"
if [[ ! -f $build/wineprefix/system.reg ]]; then
  booting=$SECONDS
  run_wine wineboot -i >/dev/null 2>&1
  run_wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null
  echo "created in $((SECONDS - booting)) s"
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

echo "== test (Windows, under Wine) (at $((SECONDS - started)) s)"
ctest --test-dir "$build" --output-on-failure -j "$jobs"

echo "== w418-apply.exe against the Linux w418-apply (at $((SECONDS - started)) s)"
linux_build=${W418_LINUX_BUILD:-$root/build}  # the release build of scripts/test.sh
[[ -f $linux_build/CMakeCache.txt ]] ||
  cmake -S . -B "$linux_build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$linux_build" -j "$jobs" --target w418-apply w418-gen
linux_apply=$linux_build/src/apply/w418-apply
linux_gen=$linux_build/tools/w418-gen
windows_apply=$build/src/apply/w418-apply.exe
work=$build/compare
rm -rf "$work"
mkdir -p "$work"

# Wine's drive Z: is the Unix root.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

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
write_settings "$work/w418.dat"

switch_sets=(
  ""  # the table and the check boxes of the settings file
  "--table 3 --points --texts --dimensions --solids --any-colour"
  "--table 3 --no-points --texts --no-dimensions --solids --no-any-colour"
)
elements=20000
compared=0
for encoding in ansi utf8 utf16le utf16be; do
  input=$work/$encoding.txt
  "$linux_gen" -n "$elements" --seed 418 --encoding "$encoding" -o "$input"
  for i in "${!switch_sets[@]}"; do
    read -r -a switches <<<"${switch_sets[$i]}"
    linux_out=$work/$encoding.$i.linux.txt
    windows_out=$work/$encoding.$i.windows.txt
    "$linux_apply" --settings "$work/w418.dat" "${switches[@]}" -o "$linux_out" "$input"
    run_wine "$windows_apply" --settings "$(windows_path "$work/w418.dat")" "${switches[@]}" \
      -o "$(windows_path "$windows_out")" "$(windows_path "$input")"
    if ! cmp "$linux_out" "$windows_out"; then
      echo "test-windows: $encoding, switches '${switch_sets[$i]}': Windows and Linux differ" >&2
      exit 1
    fi
    if cmp -s "$input" "$linux_out"; then
      echo "test-windows: $encoding, switches '${switch_sets[$i]}': nothing was converted" >&2
      exit 1
    fi
    compared=$((compared + 1))
  done
done
echo "$compared outputs of $elements elements identical"

# From a folder with a Japanese name: without arguments each program finds JWC_TEMP.TXT and
# w418.dat beside itself and converts in place; with Japanese file names as arguments it reads
# and writes those.
jp=図面ツール　線色①
for side in linux windows; do
  mkdir -p "$work/$side/$jp"
  cp "$work/w418.dat" "$work/$side/$jp/w418.dat"
  cp "$work/ansi.txt" "$work/$side/$jp/JWC_TEMP.TXT"
  cp "$work/utf8.txt" "$work/$side/$jp/図面～.txt"
done
cp "$linux_apply" "$work/linux/$jp/w418-apply"
cp "$windows_apply" "$work/windows/$jp/w418-apply.exe"
"$work/linux/$jp/w418-apply"
"$work/linux/$jp/w418-apply" --table 3 --texts -o "$work/linux/$jp/出力①.txt" \
  "$work/linux/$jp/図面～.txt"
run_wine "$(windows_path "$work/windows/$jp/w418-apply.exe")"
run_wine "$(windows_path "$work/windows/$jp/w418-apply.exe")" --table 3 --texts \
  -o "$(windows_path "$work/windows/$jp/出力①.txt")" "$(windows_path "$work/windows/$jp/図面～.txt")"
for file in JWC_TEMP.TXT 出力①.txt; do
  if ! cmp "$work/linux/$jp/$file" "$work/windows/$jp/$file"; then
    echo "test-windows: in a Japanese folder, $file differs between Windows and Linux" >&2
    exit 1
  fi
done
if cmp -s "$work/ansi.txt" "$work/windows/$jp/JWC_TEMP.TXT"; then
  echo "test-windows: w418-apply.exe in a Japanese folder did not convert" >&2
  exit 1
fi
echo "started from a Japanese folder, with Japanese file names: identical"

# The exit status reaches the caller: 2 for a missing exchange file, which stays missing.
status=0
run_wine "$windows_apply" "$(windows_path "$work/missing.txt")" 2>/dev/null || status=$?
if [[ $status != 2 || -e $work/missing.txt ]]; then
  echo "test-windows: w418-apply.exe on a missing file ended with $status, not 2" >&2
  exit 1
fi

# What must never be written is refused with status 2 and left as it was: the settings file in
# use as the output, a device name as the output, and a file that is no exchange file.
cp "$work/w418.dat" "$work/kept.dat"
printf '\xef\xbb\xbf' >"$work/mark-only.txt"
for refused in "-o $(windows_path "$work/w418.dat") $(windows_path "$work/ansi.txt")" \
  "-o NUL $(windows_path "$work/ansi.txt")" "$(windows_path "$work/mark-only.txt")"; do
  read -r -a arguments <<<"$refused"
  status=0
  run_wine "$windows_apply" --settings "$(windows_path "$work/w418.dat")" "${arguments[@]}" \
    2>/dev/null || status=$?
  if [[ $status != 2 ]] || ! cmp -s "$work/w418.dat" "$work/kept.dat" ||
    [[ $(wc -c <"$work/mark-only.txt") != 3 ]]; then
    echo "test-windows: w418-apply.exe $refused ended with $status or wrote a file" >&2
    exit 1
  fi
done
echo "the settings file, a device and a file without exchange lines: refused"

echo "== Windows part took $((SECONDS - started)) s"
