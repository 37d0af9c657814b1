#!/usr/bin/env bash
# Installs every Debian package that building, testing and running w418 need.
# Idempotent: when everything is present it only asks dpkg and returns.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev googletest libbenchmark-dev          # tests and benchmarks
  clang libclang-rt-14-dev                          # libFuzzer
  fonts-noto-cjk                                    # Japanese glyphs for the window under Wine
  fonts-wine                                        # Marlett: the caption buttons under Wine
  xvfb xauth x11-utils imagemagick                  # a virtual display and its screenshot
  g++-mingw-w64-x86-64-posix wine64 wine zip        # the Windows build, its tests and its zip
  cmark-gfm                                         # the zip's user guide from the README
  g++-mingw-w64-i686-posix wine32:i386              # the same for 32-bit Windows
  xdotool                                           # finds and closes the Windows window on Xvfb
  openbox                                           # a window manager: the window test's live resize
  locales                                           # ja_JP for Wine's code page 932
)

# 32-bit Wine comes from Debian's i386 architecture, which must be known before the package list
# is read.
update_needed=0
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
  update_needed=1
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]} || update_needed)); then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  if ((${#missing[@]})); then
    echo "setup: installing ${missing[*]}"
    apt-get install -y -qq "${missing[@]}" >/dev/null
  fi
fi
