#!/bin/sh
# Renders the icon's PNG sizes from its two drawings and copies the sizes the
# program embeds into resources/icons. Needs rsvg-convert (librsvg2-bin).
# The PNGs are kept in git, so a build never needs this script.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
cd "$here"
rsvg-convert -w 16 -h 16 quelt-16.svg -o quelt-16.png
for s in 32 48 64 128 256; do
  rsvg-convert -w "$s" -h "$s" quelt.svg -o "quelt-$s.png"
done
res="$here/../../resources/icons"
mkdir -p "$res"
cp quelt.svg "$res/quelt.svg"
for s in 32 48 256; do
  cp "quelt-$s.png" "$res/quelt-$s.png"
done
