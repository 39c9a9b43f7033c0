#!/usr/bin/env bash
# Takes the pictures of the forms as the Windows program draws them, at 100%
# and 150% (Wine's LogPixels 96 and 144), into docs/windows/: the Process,
# Configuration and Config Adjust forms, the About box, the Options dialog,
# Import Features on examples/part1.dat and the main window, each scale on a
# virtual screen of its own under Wine. Needs the Windows build (make windows-tools).
#
#   scripts/windows-screenshots.sh [BUILD=build-windows]
set -euo pipefail
build=${1:-build-windows}
cd "$(dirname "$0")/.."
cmake --build "$build" --target win32_screenshots win32_frame_screenshot -j"${JOBS:-4}"
mkdir -p docs/windows
out=$(cd docs/windows && pwd)
for scale in 100:96 150:144; do
  percent=${scale%%:*}
  dpi=${scale##*:}
  screen="$build/wine-shots-$percent"
  scripts/wine-gui.sh start "$screen" "$dpi"
  scripts/wine-gui.sh run "$screen" "$build/tests/gui/win32/win32_screenshots.exe" "Z:$out" "$percent" \
    "Z:$(pwd)/examples/part1.dat"
  # The main window is a managed window, whose title bar a window manager
  # would draw; on the bare screen Wine draws it itself.
  scripts/wine-gui.sh run "$screen" reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ \
    /d N /f >/dev/null 2>&1
  scripts/wine-gui.sh run "$screen" "$build/tests/gui/win32/win32_frame_screenshot.exe" "Z:$out" \
    "$percent"
  scripts/wine-gui.sh stop "$screen"
done
