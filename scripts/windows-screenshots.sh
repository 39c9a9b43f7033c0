#!/usr/bin/env bash
# Takes the pictures of the forms as the Windows program draws them, at 100%
# and 150% (Wine's LogPixels 96 and 144), into docs/windows/: the Process,
# Configuration and Config Adjust forms, each on a virtual screen of its own
# under Wine. Needs the Windows build (make windows-tools).
#
#   scripts/windows-screenshots.sh [BUILD=build-windows]
set -euo pipefail
build=${1:-build-windows}
cd "$(dirname "$0")/.."
cmake --build "$build" --target win32_screenshots -j"${JOBS:-4}"
mkdir -p docs/windows
out=$(cd docs/windows && pwd)
for scale in 100:96 150:144; do
  percent=${scale%%:*}
  dpi=${scale##*:}
  screen="$build/wine-shots-$percent"
  scripts/wine-gui.sh start "$screen" "$dpi"
  scripts/wine-gui.sh run "$screen" "$build/tests/gui/win32/win32_screenshots.exe" "Z:$out" "$percent"
  scripts/wine-gui.sh stop "$screen"
done
