#!/usr/bin/env bash
# Times the Windows build of quelt-extract, run under Wine, against the
# native one over the generated set of 2,000 data files of extract_vs_cat.sh
# (400 feature lines each, a config of 60 entries), with the paths a Windows
# user types (drive letter, backslashes, the pattern quoted for the tool).
# Both must write the same result bytes. The Windows figure is Wine's more
# than the tool's: Wine's start-up (about 0.1 s with its server kept up),
# and above all the file identity the tool asks for each data file (to tell
# the result file from the data), which Wine answers through its mount
# manager in another process, about 1.2 ms a file; a minimal reader that
# asks the same takes as long. On Windows that query is one system call.
#
#   bench/windows_vs_linux.sh BUILD_DIR WINDOWS_TOOLS_DIR [FILES=2000]
set -euo pipefail

build=${1:-build}
windows=${2:-build-windows/cli}
files=${3:-2000}
gen="$build/bench/tool_gen_dataset"
tool="$build/cli/quelt-extract"
exe="$windows/quelt-extract.exe"
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
for f in "$gen" "$tool" "$exe" "$wine"; do
  if [ ! -x "$f" ] && [ ! -f "$f" ]; then
    echo "windows_vs_linux: $f not built or not installed" >&2
    exit 1
  fi
done

work=$(mktemp -d)
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8
cleanup() {
  "$(dirname "$wine")/wineserver" -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
"$gen" "$work/set" "$files"
cat "$work/set"/data/*.dat > /dev/null  # into the page cache
"$wine" wineboot --init >/dev/null 2>&1
"$(dirname "$wine")/wineserver" -p 60 2>/dev/null || true  # kept up between the runs

# shellcheck source=bench/timing.sh
. "$(dirname "$0")/timing.sh"

winpath() { echo "Z:$1" | tr / '\\'; }
run_linux() { "$tool" --quiet "$work/set/config.cfg" "$work/linux.txt" "$work/set/data/*.dat"; }
run_windows() {
  "$wine" "$exe" --quiet "$(winpath "$work/set/config.cfg")" "$(winpath "$work/windows.txt")" \
    "$(winpath "$work/set/data")\\*.dat"
}

t_linux=$(best_of_three run_linux)
t_windows=$(best_of_three run_windows)
# The rows name the files as given: only the separators differ.
if ! cmp -s <(tr '\\' / < "$work/windows.txt" | sed 's|^Z:||') "$work/linux.txt"; then
  echo "windows_vs_linux: the Windows result differs from the Linux one" >&2
  exit 1
fi
printf '  %s data files, same result bytes but for the separators in the names\n' "$files"
printf '  quelt-extract (Linux)              %8.3f s\n' "$t_linux"
printf '  quelt-extract.exe (Wine)           %8.3f s   %5.2fx Linux\n' "$t_windows" "$(ratio "$t_windows" "$t_linux")"
