#!/usr/bin/env bash
# Takes the pictures in docs/ (the Options dialog also as
# docs/help/images/options-dialog.png): the main window, the Process form before and
# after a batch run on examples/, the About box and the Options dialog, drawn
# by the program's own forms on a virtual X display. (The pictures of the
# result formats: scripts/format-pictures.sh.)
#
#   scripts/screenshots.sh [BUILD=build]
set -euo pipefail
build=${1:-build}
cd "$(dirname "$0")/.."
cmake --build "$build" --target quelt-screenshots -j"${JOBS:-4}"
unset QT_QPA_PLATFORM QT_QPA_PLATFORMTHEME
xvfb-run -a -s "-screen 0 1280x800x24" "$build/tests/gui/app/quelt-screenshots" examples docs
cp docs/screenshot-options.png docs/help/images/options-dialog.png
