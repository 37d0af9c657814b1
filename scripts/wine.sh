# shellcheck shell=bash
# Wine and its display, the same for every script that runs a Windows program: sourced by
# test-windows.sh, compare-windows-outputs.sh, test-window.sh, run.sh, the zip and batch-file
# checks and bench/window_e2e.sh; run as a command, it is the emulator of the cross builds' tests
# (CMakePresets.json):
#   bash scripts/wine.sh 64|32 PROGRAM [ARGUMENT...]
#
# Everything lives in build-wine/ of the checkout (W418_WINE_ROOT elsewhere):
#   locale/     ja_JP.UTF-8, generated here rather than into the system: Wine takes its code page
#               from the Unix locale, so every program runs on a Japanese system (code page 932)
#   prefix/     headless, Wine's null graphics driver: the tests, w418-apply.exe, the batch files
#   prefix-x11/ Wine's X11 driver on a display: the window test, run.sh, the window from the zip,
#               the window benchmark
# Both prefixes are 64-bit and run 32-bit programs too (the loader of each width is in
# wine_loader). Each has one wineserver at a time: one script at a time per prefix.
#
# Every Windows program runs in the environment wine_env: the heap check on
# (WINEDEBUG=warn+heap poisons freed memory and reports what it finds), no debugger
# (winedbg.exe disabled: a crash ends the program with a failure instead of waiting for a
# person), no Mono or Gecko prompts, and address-space randomisation off: Debian's Wine has no
# preloader to reserve its fixed addresses first, so now and then a randomly placed heap takes
# them and the process fails to start ("failed to map the shared user data").
# W418_WINEDEBUG replaces those debug channels (wine_debug holds what is used): -all measures a
# program as a user's Wine runs it (the heap check costs time and memory on every allocation).
#
#   wine_start [--display]   creates what is missing, starts the prefix's wineserver and sets
#                            wine_env; with --display the X11 prefix on a display: the caller's
#                            ($DISPLAY), or a virtual one (Xvfb, the display number chosen by the
#                            server itself) when there is none or when W418_VIRTUAL_DISPLAY=1
#                            (size W418_SCREEN, default 1024x768); wine_display names it
#   wine_stop                ends what wine_start started (a script started by one that runs the
#                            same prefix shares its wineserver and leaves it running)
#   wine_run [--32] PROGRAM [ARGUMENT...]    runs a Windows program (64-bit loader by default)
#   wine_reg_add KEY /v NAME ...             "reg add" in the prefix, asked again while Wine is busy
#   wine_runs_32_bit         whether this machine runs 32-bit x86 programs at all
#   windows_path PATH        the path under Wine's drive Z:
#
# On a virtual display there is no window manager: Wine draws the title bars itself, and with
# W418_UNMANAGED=1 it stops waiting for a window manager to answer when a window goes (which
# costs two seconds a window). A display prefix starts at 96 DPI (100 % text size).

wine_root=${W418_WINE_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build-wine}
# Debian's loaders: `wine` is the 32-bit one, `wine64` the 64-bit one.
declare -A wine_loader=([64]=/usr/lib/wine/wine64 [32]=/usr/lib/wine/wine)
wine_server=/usr/lib/wine/wineserver
wine_debug=${W418_WINEDEBUG:-warn+heap}
wine_env=()
wine_prefix=
wine_display=
wine_xvfb_pid=
wine_owns_server=0

# wine_environment [--display]: sets wine_prefix and wine_env, starts nothing.
wine_environment() {
  local display_env=(-u DISPLAY)
  wine_prefix=$wine_root/prefix
  if [[ ${1:-} == --display ]]; then
    wine_prefix=$wine_root/prefix-x11
    display_env=("DISPLAY=$wine_display")
  fi
  wine_env=(
    setarch "$(uname -m)" -R /usr/bin/env -u WAYLAND_DISPLAY "${display_env[@]}"
    "WINEPREFIX=$wine_prefix" "WINEDEBUG=$wine_debug"
    "WINEDLLOVERRIDES=mscoree,mshtml=;winedbg.exe=d"
    "LOCPATH=$wine_root/locale" LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
    W418_EXPECT_ACP=932  # the code page the tests of the platform layer expect
  )
}

wine_run() {
  local width=64
  if [[ ${1:-} == --32 ]]; then
    width=32
    shift
  fi
  "${wine_env[@]}" "${wine_loader[$width]}" "$@"
}

wine_runs_32_bit() { "${wine_loader[32]}" --version >/dev/null 2>&1; }

windows_path() { printf 'Z:%s' "${1//\//\\}"; }

wine_start() {
  local mode=${1:-} virtual=0
  local locales=$wine_root/locale
  if [[ ! -d $locales/ja_JP.UTF-8 ]]; then
    mkdir -p "$locales"
    localedef -i ja_JP -f UTF-8 "$locales/ja_JP.UTF-8"
  fi

  if [[ $mode == --display ]]; then
    wine_display=${DISPLAY:-}
    if [[ -z $wine_display || ${W418_VIRTUAL_DISPLAY:-0} == 1 ]]; then
      # The server takes the first free display number and writes it once it accepts clients:
      # two scripts started at once never pick the same one.
      local number_file
      number_file=$(mktemp)
      Xvfb -displayfd 3 -screen 0 "${W418_SCREEN:-1024x768}x24" -nolisten tcp \
        3>"$number_file" >/dev/null 2>&1 &
      wine_xvfb_pid=$!
      for _ in $(seq 100); do
        [[ ! -s $number_file ]] || break
        kill -0 "$wine_xvfb_pid" 2>/dev/null || break
        sleep 0.1
      done
      wine_display=:$(cat "$number_file")
      rm -f "$number_file"
      if [[ $wine_display == : ]]; then
        echo "wine: Xvfb did not start" >&2
        return 1
      fi
      virtual=1
    fi
  fi
  wine_environment "$mode"

  if [[ ! -f $wine_prefix/system.reg ]]; then
    local booting=$SECONDS
    wine_run wineboot -i >/dev/null 2>&1
    [[ $mode == --display ]] || wine_run reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null \
      /f >/dev/null 2>&1
    echo "wine: prefix $wine_prefix created in $((SECONDS - booting)) s"
  fi
  # A script started by one that runs this prefix's server already shares it.
  if [[ ${W418_WINE_SERVER:-} == "$wine_prefix" ]]; then
    return 0
  fi
  # One wineserver for the whole run, so that no program waits for it to start or end. Started
  # by the first test instead, it and Wine's background services would inherit that test's output
  # pipe, and ctest would wait for them to end.
  "${wine_env[@]}" "$wine_server" -k >/dev/null 2>&1 || true  # left from wineboot or a broken run
  "${wine_env[@]}" "$wine_server" -p >/dev/null 2>&1
  wine_owns_server=1
  export W418_WINE_SERVER=$wine_prefix
  wine_run cmd /c exit >/dev/null 2>&1

  if [[ $mode == --display ]]; then
    # Wine draws the caption buttons with glyphs of its font "Marlett"; without it they read
    # "0 1 r". Debian's fonts-wine installs it in /usr/share/wine/fonts, but Debian's Wine 8 never
    # loads that folder (a font trace, WINEDEBUG=+font, shows "Marlett" mapped to Liberation Mono)
    # and fontconfig does not list it: the prefix gets it in its own Fonts folder.
    local marlett=/usr/share/wine/fonts/marlett.ttf fonts=$wine_prefix/drive_c/windows/Fonts
    if [[ -f $marlett && ! -e $fonts/marlett.ttf ]]; then
      mkdir -p "$fonts"
      ln -sf "$marlett" "$fonts/marlett.ttf"
    fi
    local decorated=Y managed=Y setting
    if ((virtual)); then
      decorated=N
      [[ ${W418_UNMANAGED:-0} == 1 ]] && managed=N
    fi
    for setting in "Decorated=$decorated" "Managed=$managed"; do
      wine_reg_add 'HKCU\Software\Wine\X11 Driver' /v "${setting%=*}" /d "${setting#*=}" || return 1
    done
    wine_reg_add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 || return 1
  fi

  local acp
  acp=$(wine_run reg query 'HKLM\System\CurrentControlSet\Control\Nls\CodePage' /v ACP \
    2>/dev/null | tr -d '\r' | awk '$1 == "ACP" { print $3 }')
  if [[ $acp != 932 ]]; then
    echo "wine: the prefix $wine_prefix runs with code page '$acp', not 932" >&2
    return 1
  fi
}

# Its output goes to a file, not a pipe: the services Wine starts keep the descriptors they
# inherit open, and a reader of a pipe would wait for them.
wine_reg_add() {
  local attempt said
  said=$(mktemp)
  for attempt in 1 2 3 4 5; do
    if wine_run reg add "$@" /f >"$said" 2>&1; then
      rm -f "$said"
      return 0
    fi
    sleep 0.5
  done
  echo "wine: reg add $* failed after $attempt attempts:" >&2
  cat "$said" >&2
  rm -f "$said"
  return 1
}

wine_stop() {
  if ((wine_owns_server)); then
    "${wine_env[@]}" "$wine_server" -k >/dev/null 2>&1 || true
    wine_owns_server=0
    unset W418_WINE_SERVER
  fi
  if [[ -n $wine_xvfb_pid ]]; then
    kill "$wine_xvfb_pid" 2>/dev/null || true
    wait "$wine_xvfb_pid" 2>/dev/null || true
    wine_xvfb_pid=
  fi
}

# The end of a script that runs the window from a scratch folder, however it ends: the window
# first (its process id, when one runs), then Wine and its display, then the scratch folder,
# which the window may still have open until then. Set with single quotes, so that the values
# are those at the end:  trap 'wine_end_window_run "$app_pid" "$scratch"' EXIT
wine_end_window_run() {
  local app=$1 folder=$2
  if [[ -n $app ]]; then
    kill "$app" 2>/dev/null || true
    wait "$app" 2>/dev/null || true
  fi
  wine_stop
  rm -rf "$folder"
}

# Run as a command: the emulator of the cross builds' tests, in the headless prefix.
if [[ ${BASH_SOURCE[0]} == "$0" ]]; then
  set -euo pipefail
  width=${1:?usage: bash scripts/wine.sh 64|32 PROGRAM [ARGUMENT...]}
  shift
  wine_environment
  # A Windows program's own faults end it with the exception's code (an access violation: 5),
  # never with a Linux signal; a loader killed by SIGSEGV or SIGBUS is Wine itself failing, seen
  # now and then as a 32-bit process ends on a busy machine, after the program has done all its
  # work. Such a run is made once more; any other status is the program's.
  status=0
  "${wine_env[@]}" "${wine_loader[$width]}" "$@" || status=$?
  if ((status == 128 + 11 || status == 128 + 7)); then
    echo "wine.sh: Wine's loader was killed by signal $((status - 128)); running the program once more" >&2
    status=0
    "${wine_env[@]}" "${wine_loader[$width]}" "$@" || status=$?
  fi
  exit "$status"
fi
