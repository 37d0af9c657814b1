#!/usr/bin/env bash
# Draws w418.ico (16, 32 and 48 pixels): three coloured lines on the window's green, each sent by
# an arrow into its own layer. Run by hand after changing the drawing; the icon is committed.
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for size in 16 32 48; do
  s=$((size / 16))
  convert -size "${size}x${size}" xc:'rgb(192,220,192)' -strokewidth "$s" \
    -fill none -stroke 'rgb(96,128,96)' -draw "rectangle 0,0 $((size - 1)),$((size - 1))" \
    -stroke 'rgb(220,0,0)' -draw "line $((2 * s)),$((4 * s)) $((7 * s)),$((4 * s))" \
    -stroke 'rgb(0,0,220)' -draw "line $((2 * s)),$((8 * s)) $((7 * s)),$((8 * s))" \
    -stroke 'rgb(0,150,0)' -draw "line $((2 * s)),$((12 * s)) $((7 * s)),$((12 * s))" \
    -stroke 'rgb(40,40,40)' -draw "line $((9 * s)),$((8 * s)) $((13 * s)),$((8 * s))" \
    -fill 'rgb(40,40,40)' -draw "polygon $((13 * s)),$((6 * s)) $((15 * s)),$((8 * s)) $((13 * s)),$((10 * s))" \
    "PNG32:$work/$size.png"
done
convert "$work/16.png" "$work/32.png" "$work/48.png" w418.ico
