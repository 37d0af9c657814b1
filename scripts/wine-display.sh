# Sourced by the scripts that show the window under Wine (test-window.sh, run.sh): a Wine prefix
# of their own for a Japanese system (code page 932) with the X11 graphics driver, and a display:
# the caller's, or a virtual one (Xvfb) when there is none or when W418_VIRTUAL_DISPLAY=1. Sets
# the array wine_env: the environment every Windows program runs in.
#
#   wine_display_start BUILD PREFIX   the prefix is BUILD/PREFIX
#   wine_display_stop                 ends what wine_display_start started
#
# W418_SCREEN sets the virtual display's size (default 1024x768).
#
# On a virtual display there is no window manager: Wine draws the title bars itself, and with
# W418_UNMANAGED=1 it stops waiting for a window manager to answer when a window goes (which
# costs two seconds a window).

wine_display_xvfb_pid=
wine_display_wineserver=/usr/lib/wine/wineserver

wine_display_start() {
  local build=$1 prefix=$1/$2
  local virtual=0
  # Wine takes its code page from the Unix locale, which glibc must know: ja_JP.UTF-8 is
  # generated into the build folder rather than into the system.
  local locales=$build/locale
  if [[ ! -d $locales/ja_JP.UTF-8 ]]; then
    mkdir -p "$locales"
    localedef -i ja_JP -f UTF-8 "$locales/ja_JP.UTF-8"
  fi

  local display=${DISPLAY:-}
  if [[ -z $display || ${W418_VIRTUAL_DISPLAY:-0} == 1 ]]; then
    local n=90
    while [[ -e /tmp/.X${n}-lock || -e /tmp/.X11-unix/X${n} ]]; do n=$((n + 1)); done
    Xvfb ":$n" -screen 0 "${W418_SCREEN:-1024x768}x24" -nolisten tcp >/dev/null 2>&1 &
    wine_display_xvfb_pid=$!
    display=:$n
    virtual=1
    local tries
    for tries in $(seq 100); do
      DISPLAY=$display xwininfo -root >/dev/null 2>&1 && break
      kill -0 "$wine_display_xvfb_pid" 2>/dev/null || { echo "Xvfb did not start" >&2; return 1; }
      sleep 0.1
    done
  fi

  # No Mono or Gecko prompts, no debugger (a crash ends the program), the heap check on; fixme
  # notes of unimplemented corners are left out of the log.
  wine_env=(
    /usr/bin/env -u WAYLAND_DISPLAY "DISPLAY=$display" "WINEPREFIX=$prefix"
    "WINEDEBUG=fixme-all,warn+heap" "WINEDLLOVERRIDES=mscoree,mshtml=;winedbg.exe=d"
    "LOCPATH=$locales" LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
  )
  if [[ ! -f $prefix/system.reg ]]; then
    local booting=$SECONDS
    "${wine_env[@]}" /usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1
    echo "Wine prefix created in $((SECONDS - booting)) s"
  fi
  # Wine draws the caption buttons with glyphs of its font "Marlett"; without it they read
  # "0 1 r". Debian's fonts-wine installs Wine's own fonts in /usr/share/wine/fonts, but Debian's
  # Wine 8 never loads that folder (a font trace, WINEDEBUG=+font, shows "Marlett" mapped to
  # Liberation Mono) and fontconfig does not list it: the prefix gets Marlett in its own Fonts
  # folder, which Wine always reads.
  local marlett=/usr/share/wine/fonts/marlett.ttf fonts=$prefix/drive_c/windows/Fonts
  if [[ -f $marlett && ! -e $fonts/marlett.ttf ]]; then
    mkdir -p "$fonts"
    ln -sf "$marlett" "$fonts/marlett.ttf"
  fi
  # One wineserver for the whole run, so that no test waits for it to start or end.
  "${wine_env[@]}" "$wine_display_wineserver" -k >/dev/null 2>&1 || true
  "${wine_env[@]}" "$wine_display_wineserver" -p >/dev/null 2>&1
  local decorated=Y managed=Y
  if ((virtual)); then
    decorated=N
    [[ ${W418_UNMANAGED:-0} == 1 ]] && managed=N
  fi
  local setting
  for setting in "Decorated=$decorated" "Managed=$managed"; do
    wine_reg_add 'HKCU\Software\Wine\X11 Driver' /v "${setting%=*}" /d "${setting#*=}"
  done
  local acp
  acp=$("${wine_env[@]}" /usr/lib/wine/wine64 reg query \
    'HKLM\System\CurrentControlSet\Control\Nls\CodePage' /v ACP 2>/dev/null | tr -d '\r' |
    awk '$1 == "ACP" { print $3 }')
  if [[ $acp != 932 ]]; then
    echo "the Wine prefix runs with code page '$acp', not 932" >&2
    return 1
  fi
}

# Sets a registry value in the prefix (arguments as for "reg add", without /f). Wine's reg now and
# then fails while the prefix's server is busy; it is asked again a few times before the run fails
# with what it said. Its output goes to a file, not a pipe: the services Wine starts keep the
# descriptors they inherit open, and a reader of a pipe would wait for them.
wine_reg_add() {
  local attempt said
  said=$(mktemp)
  for attempt in 1 2 3 4 5; do
    if "${wine_env[@]}" /usr/lib/wine/wine64 reg add "$@" /f >"$said" 2>&1; then
      rm -f "$said"
      return 0
    fi
    sleep 0.5
  done
  echo "wine reg add $* failed after $attempt attempts:" >&2
  cat "$said" >&2
  rm -f "$said"
  return 1
}

wine_display_stop() {
  "${wine_env[@]}" "$wine_display_wineserver" -k >/dev/null 2>&1 || true
  if [[ -n $wine_display_xvfb_pid ]]; then
    kill "$wine_display_xvfb_pid" 2>/dev/null || true
    wait "$wine_display_xvfb_pid" 2>/dev/null || true
    wine_display_xvfb_pid=
  fi
}
