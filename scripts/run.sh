#!/usr/bin/env bash
# Starts the program from the build tree.
set -euo pipefail
build=${1:-build}
cd "$(dirname "$0")/.."
if [ -x "$build/app/quelt" ]; then
  if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ]; then
    echo "run: quelt needs a desktop session; no DISPLAY or WAYLAND_DISPLAY is set." >&2
    echo "     On a machine without one: xvfb-run -a $build/app/quelt" >&2
    echo "     (xvfb-run comes with scripts/install-deps.sh test)" >&2
    exit 1
  fi
  exec "$build/app/quelt"
fi
# No GUI built yet: show what the command-line tool makes of the example.
out=$(mktemp --suffix=.txt)
"$build/cli/quelt-extract" examples/example.cfg "$out" examples/*.dat || true
cat "$out"
rm -f "$out"
