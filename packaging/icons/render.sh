#!/bin/sh
# Renders the icon's PNG sizes from its two drawings. This folder is the
# icon's one home: the install takes quelt.svg and every size from here, and
# the program embeds 32, 48 and 256 (app/quelt_icons.qrc). Needs rsvg-convert
# (librsvg2-bin).
# The PNGs are kept in git, so a build never needs this script.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
cd "$here"
rsvg-convert -w 16 -h 16 quelt-16.svg -o quelt-16.png
for s in 32 48 64 128 256; do
  rsvg-convert -w "$s" -h "$s" quelt.svg -o "quelt-$s.png"
done
