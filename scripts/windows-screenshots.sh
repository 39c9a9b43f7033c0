#!/usr/bin/env bash
# Takes the pictures of the forms as the Windows program draws them, at 100%
# and 150% (Wine's LogPixels 96 and 144), into docs/windows/: the Process,
# Configuration and Config Adjust forms, the About box, the Options dialog,
# Import Features on examples/part1.dat and the main window, each scale on a
# virtual screen of its own under Wine; then quelt.exe itself with a result
# of examples/lot/ in its Results window (the table, the summary, the
# charts) and File / Watch... over it. Needs the Windows build (make
# windows-tools) and xdotool.
#
#   scripts/windows-screenshots.sh [BUILD=build-windows]
set -euo pipefail
build=${1:-build-windows}
cd "$(dirname "$0")/.."
cmake --build "$build" --target win32_screenshots win32_frame_screenshot win32_window_capture quelt \
  quelt-extract -j"${JOBS:-4}"
mkdir -p docs/windows
out=$(cd docs/windows && pwd)
windows_path() { echo "Z:${1//\//\\}"; }

# quelt.exe on a result of the lot: its Results window by tab, then the
# Watch dialog, each found by its caption and worked by keys as a user's.
results_shots() {
  local screen=$1 percent=$2 caption='Results - lot-result.txt'
  local lot
  lot=$(windows_path "$(pwd)/examples/lot")
  # (In the prefix's C:, so that the window shows a path as a user's.)
  mkdir -p "$screen/prefix/drive_c/results"
  scripts/wine-gui.sh run "$screen" "$build/cli/quelt-extract.exe" "$lot\\lot.cfg" \
    'C:\results\lot-result.txt' "$lot\\*.dat"
  scripts/wine-gui.sh run "$screen" "$build/app/quelt.exe" 'C:\results\lot-result.txt' &
  local program=$!
  local -x DISPLAY
  DISPLAY=:$(cat "$screen/display")
  local window=
  for _ in $(seq 100); do
    window=$(xdotool search --name "^$caption\$" 2>/dev/null | head -1) && [ -n "$window" ] && break
    sleep 0.2
  done
  [ -n "$window" ] || { echo "windows-screenshots: no Results window" >&2; kill "$program"; return 1; }
  sleep 1
  local capture="$build/tests/gui/win32/win32_window_capture.exe"
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  for shot in table:ctrl+1 summary:ctrl+2 charts:ctrl+3; do
    xdotool key "${shot##*:}"
    sleep 1
    scripts/wine-gui.sh run "$screen" "$capture" "$caption" "Z:$out/results-${shot%%:*}-$percent.png"
  done
  xdotool key ctrl+1 alt+f
  sleep 0.5
  xdotool key w
  sleep 1.5
  scripts/wine-gui.sh run "$screen" "$capture" Watch "Z:$out/watch-$percent.png"
  xdotool key Escape
  sleep 0.5
  kill "$program" 2>/dev/null || true
}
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
  results_shots "$screen" "$percent"
  scripts/wine-gui.sh stop "$screen"
  rm -rf "$screen"
done
