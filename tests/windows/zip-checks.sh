# shellcheck shell=bash disable=SC2154  # root and Wine's variables come from the sourcing script
# Checks of the zip a user downloads. Sourced by scripts/test-windows.sh, which defines root;
# check_zip_starts_window runs once the script has started Wine on a display (scripts/wine.sh).

# check_zip_listing ZIP WIDTH: the zip holds exactly what a user needs, the programs stripped and
# built for that width (64 or 32), and the user guide as a UTF-8 page showing the screenshot.
check_zip_listing() {
  local zip=$1 width=$2
  if [[ ! -f $zip ]]; then
    echo "test-windows: no zip $zip" >&2
    exit 1
  fi
  local build
  build=$(dirname "$zip")
  local expected=(w418-apply.exe w418.bat w418-apply.bat w418-guide-ja.html screenshot.png)
  # The window, once its target is built.
  [[ ! -f $build/src/app/w418.exe ]] || expected+=(w418.exe)
  local listing wanted
  listing=$(cmake -E tar tf "$zip" | sort)
  wanted=$(printf '%s\n' "${expected[@]}" | sort)
  if [[ $listing != "$wanted" ]]; then
    echo "test-windows: $(basename "$zip") holds '${listing//$'\n'/ }'," \
      "not '${wanted//$'\n'/ }'" >&2
    exit 1
  fi

  local unpacked=$build/zip-listing
  rm -rf "$unpacked"
  mkdir -p "$unpacked"
  (cd "$unpacked" && cmake -E tar xf "$zip")
  local format triple program
  if [[ $width == 64 ]]; then
    format=pei-x86-64 triple=x86_64-w64-mingw32
  else
    format=pei-i386 triple=i686-w64-mingw32
  fi
  for program in "$unpacked"/*.exe; do
    if ! "$triple-objdump" -f "$program" | grep -q "file format $format"; then
      echo "test-windows: $(basename "$program") in $(basename "$zip") is not $format" >&2
      exit 1
    fi
    if ! "$triple-nm" "$program" 2>&1 | grep -q 'no symbols'; then
      echo "test-windows: $(basename "$program") in $(basename "$zip") is not stripped" >&2
      exit 1
    fi
  done
  local guide=$unpacked/w418-guide-ja.html
  if ! iconv -f UTF-8 -t UTF-8 "$guide" >/dev/null || ! grep -q '<meta charset="utf-8">' "$guide" ||
    ! grep -q '<img src="screenshot.png"' "$guide" || ! grep -q 'インストール' "$guide"; then
    echo "test-windows: the user guide in $(basename "$zip") is not the Japanese UTF-8 page" >&2
    exit 1
  fi
  check_zip_version "$zip" "$width" "$unpacked" "$triple"
  check_zip_wording "$zip" "$unpacked"
  echo "$(basename "$zip"): ${expected[*]}"
}

# check_zip_version ZIP WIDTH UNPACKED TRIPLE: the version written in project() of CMakeLists.txt,
# its only home, names the zip, stands under the guide's title and is the window's resource's.
check_zip_version() {
  local zip=$1 width=$2 unpacked=$3 triple=$4 version problem=''
  version=$(sed -n 's/^project(w418 VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
  if [[ -z $version ]]; then
    problem="CMakeLists.txt has no project(w418 VERSION x.y.z)"
  elif [[ $(basename "$zip") != "w418-$version-win$width.zip" ]]; then
    problem="the zip is not named after version $version"
  elif ! grep -qF "<p>バージョン $version</p>" "$unpacked/w418-guide-ja.html"; then
    problem="the guide does not name version $version"
  elif [[ -f $unpacked/w418.exe ]] &&
    ! "$triple-windres" -i "$unpacked/w418.exe" -O rc | grep -qF "\"ProductVersion\", \"$version\""; then
    problem="w418.exe's version resource is not $version"
  fi
  if [[ -n $problem ]]; then
    echo "test-windows: $(basename "$zip"): $problem" >&2
    exit 1
  fi
}

# check_zip_wording ZIP UNPACKED: what a Windows user reads. The guide speaks of Windows alone
# (no Linux, no links, devices or pipes), shows the report's example as a table rather than
# tab-separated text under the wrong headings, and the guide and the batch files' comments call a
# preset table 設定表 and a layer レイヤ throughout.
check_zip_wording() {
  local zip=$1 unpacked=$2 guide=$2/w418-guide-ja.html problem='' word
  for word in Linux シンボリックリンク パイプ デバイス; do
    if grep -qi "$word" "$guide"; then
      problem="the guide speaks of '$word'"
      break
    fi
  done
  if [[ -n $problem ]]; then
    :
  elif grep -q $'\t' "$guide"; then
    problem="the guide holds tab-separated text"
  elif ! grep -q '<th[^>]*>layer group</th>' "$guide"; then
    problem="the guide shows the report's example without a table"
  fi
  for word in プリセット テーブル 画層; do
    [[ -z $problem ]] || break
    if grep -q "$word" "$guide" || cat "$unpacked"/*.bat | iconv -f CP932 -t UTF-8 | grep -q "$word"; then
      problem="'$word' where the guide says 設定表 or レイヤ"
    fi
  done
  if [[ -n $problem ]]; then
    echo "test-windows: $(basename "$zip"): $problem" >&2
    exit 1
  fi
}

# check_zip_starts_window ZIP: unpacked into a folder with Japanese characters and a blank in its
# name beside an exchange file, `wine cmd /c w418.bat` shows the window on Wine's display;
# closed with Esc, it leaves the exchange file as it was. Only for a zip that holds w418.exe.
check_zip_starts_window() {
  local zip=$1
  if ! cmake -E tar tf "$zip" | grep -qx w418.exe; then
    echo "$(basename "$zip"): no w418.exe yet, the window check is skipped"
    return 0
  fi
  local folder
  folder="$(dirname "$zip")/zip-window/図面 ツール①"
  rm -rf "$folder"
  mkdir -p "$folder"
  (cd "$folder" && cmake -E tar xf "$zip")
  cp "$root/dist/sample/JWC_TEMP.TXT" "$folder/"

  local log=$folder/../wine.log
  (cd "$folder" && exec "${wine_env[@]}" "${wine_loader[64]}" cmd /c w418.bat </dev/null >"$log" 2>&1) &
  local batch_pid=$!
  # Polled, for at most 60 s or until the batch file ends without a window.
  local window='' problem='' attempt
  for _ in $(seq 300); do
    # Only a mapped window takes the keyboard focus.
    window=$(DISPLAY=$wine_display xdotool search --onlyvisible --name '^w418－線色→レイヤ変換$' \
      2>/dev/null | head -n 1) || true
    [[ -z $window ]] || break
    kill -0 "$batch_pid" 2>/dev/null || break
    sleep 0.2
  done
  if [[ -z $window ]]; then
    problem="no window captioned w418－線色→レイヤ変換 (within 60 s)"
  else
    # Esc again until the window goes: a window that is still being shown may miss the first.
    for attempt in $(seq 300); do
      kill -0 "$batch_pid" 2>/dev/null || break
      if ((attempt % 10 == 1)); then
        DISPLAY=$wine_display xdotool windowfocus --sync "$window" key Escape >/dev/null 2>&1 || true
      fi
      sleep 0.1
    done
    if kill -0 "$batch_pid" 2>/dev/null; then
      problem="the window did not close on Esc within 30 s"
    elif ! cmp -s "$root/dist/sample/JWC_TEMP.TXT" "$folder/JWC_TEMP.TXT"; then
      problem="JWC_TEMP.TXT changed although the window was closed with Esc"
    fi
  fi
  kill "$batch_pid" 2>/dev/null || true
  wait "$batch_pid" 2>/dev/null || true
  if [[ -n $problem ]]; then
    echo "test-windows: $(basename "$zip"), w418.bat from '$folder': $problem" >&2
    cat "$log" >&2
    exit 1
  fi
  echo "$(basename "$zip"): w418.bat from a Japanese folder showed the window, Esc left the file"
}
