#!/usr/bin/env bash
# The virtual screen and the Wine prefix under which the Win32 GUI tests run:
# one Xvfb and one wine server for the whole test run, kept in FOLDER.
#
#   scripts/wine-gui.sh start FOLDER [DPI=96]   the screen, the prefix, the server
#   scripts/wine-gui.sh stop FOLDER             ends the server and the screen
#   scripts/wine-gui.sh run FOLDER PROGRAM [ARGUMENTS...]
#                                               PROGRAM (a .exe) under Wine on it
#
# DPI sets the prefix's LogPixels (96 is 100%, 144 is 150%). Needs Xvfb and
# Debian's wine64 (/usr/lib/wine).
set -euo pipefail
command=$1
mkdir -p "$2"
folder=$(cd "$2" && pwd)  # Wine takes only an absolute prefix
shift 2
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
export WINEPREFIX="$folder/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8

display_of() { [ -s "$folder/display" ] && echo ":$(cat "$folder/display")"; }

case $command in
  start)
    dpi=${1:-96}
    mkdir -p "$folder"
    "$0" stop "$folder" 2>/dev/null || true
    # -displayfd picks a free display and writes its number once it listens.
    rm -f "$folder/display"
    Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$folder/display" \
      </dev/null >/dev/null 2>&1 &
    echo $! >"$folder/xvfb.pid"
    for _ in $(seq 100); do
      [ -s "$folder/display" ] && break
      sleep 0.1
    done
    [ -s "$folder/display" ] || { echo "wine-gui: Xvfb did not start" >&2; exit 1; }
    export DISPLAY
    DISPLAY=$(display_of)
    mkdir -p "$WINEPREFIX"
    # The server stays a minute after its last program, so that the tests'
    # programs share it; it and the prefix's programs get none of our output.
    "$wineserver" -p60 </dev/null >/dev/null 2>&1
    "$wine" wineboot --init </dev/null >/dev/null 2>&1
    "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f \
      </dev/null >/dev/null 2>&1
    # No window manager runs on the screen: Wine draws the frames itself and
    # does not wait for one to map or unmap a window.
    "$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1
    ;;
  stop)
    "$wineserver" -k 2>/dev/null || true
    if [ -s "$folder/xvfb.pid" ]; then
      kill "$(cat "$folder/xvfb.pid")" 2>/dev/null || true
      rm -f "$folder/xvfb.pid" "$folder/display"
    fi
    ;;
  run)
    export DISPLAY
    DISPLAY=$(display_of) || { echo "wine-gui: no screen; run '$0 start $folder' first" >&2; exit 1; }
    exec "$wine" "$@"
    ;;
  *)
    echo "usage: $0 start|stop|run FOLDER ..." >&2
    exit 2
    ;;
esac
