#!/usr/bin/env bash
# Takes the pictures in docs/: the main window, the Process form before and
# after a batch run on examples/, the Process form filled by files dropped on
# it, the About box, the Configuration form's Import Features dialog on
# examples/part1.dat, and the Results window after a batch run on
# examples/lot/ (also docs/help/images/results-window.png) and its Watch
# dialog (File / Watch...), the Options dialog (also
# docs/help/images/options-dialog.png), drawn by the program's own windows on
# a virtual X display. (The pictures of the result formats:
# scripts/format-pictures.sh.)
#
#   scripts/screenshots.sh [BUILD=build]
set -euo pipefail
build=${1:-build}
cd "$(dirname "$0")/.."
cmake --build "$build" --target quelt-screenshots import_dialog_screenshot quelt-results-screenshots -j"${JOBS:-4}"
unset QT_QPA_PLATFORM QT_QPA_PLATFORMTHEME
xvfb-run -a -s "-screen 0 1280x800x24" "$build/tests/gui/qt/quelt-screenshots" examples docs
xvfb-run -a -s "-screen 0 1280x800x24" "$build/tests/gui/qt/import_dialog_screenshot" \
  examples/part1.dat docs/screenshot-import.png
xvfb-run -a -s "-screen 0 1280x800x24" "$build/tests/gui/qt/quelt-results-screenshots" \
  examples docs
cp docs/screenshot-options.png docs/help/images/options-dialog.png
