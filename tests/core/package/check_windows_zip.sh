#!/usr/bin/env bash
# The zip of the Windows tools as a user gets it: its file list, its texts
# with CR LF line ends, the examples byte for byte; then unpacked into a
# scratch folder and run in a fresh Wine prefix of its own, with nothing on
# the Wine path but the system: every tool's --version, the first runs
# README.txt shows (through cmd.exe, patterns quoted, a drive letter and a
# folder with a blank), and a first run of each tool on examples\, each
# with the exit status and the output bytes of the Linux tool's same run.
# Usage: check_windows_zip.sh ZIP SOURCE_DIR WINDOWS_TOOLS_DIR LINUX_TOOLS_DIR WINE VERSION
set -euo pipefail
. "$(dirname "$0")/settings_lib.sh"

zip=$1
src=$2
windows_tools=$3
linux_tools=$4
wine=$5
version=$6
tools="quelt-extract quelt-adjust quelt-config quelt-report"
top=quelt-$version-win64

[ -f "$zip" ] || fail "no $zip (make package-windows makes it)"
for tool in $tools; do
  [ "$zip" -nt "$windows_tools/$tool.exe" ] ||
    fail "$zip is older than $windows_tools/$tool.exe (make package-windows makes it anew)"
done

work=$(mktemp -d "${TMPDIR:-/tmp}/quelt-windows-zip.XXXXXX")
prefix=$work/wine-prefix
wineserver=$(dirname "$wine")/wineserver
[ -x "$wineserver" ] || wineserver=wineserver
cleanup() {
  if [ -d "$prefix" ]; then WINEPREFIX=$prefix "$wineserver" -k 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# File list: exactly these files, in one top folder; quelt.exe too when the
# Windows build makes the desktop program (its windows-programs.txt, beside
# the zip, names it).
programs=$(dirname "$zip")/windows-programs.txt
{
  if [ -f "$programs" ] && grep -q '^program=' "$programs"; then echo "$top/quelt.exe"; fi
  for tool in $tools; do
    echo "$top/$tool.exe"
    echo "$top/man/$tool.txt"
  done
  echo "$top/README.txt"
  echo "$top/LICENSE.txt"
  (cd "$src/docs/help" && find . -path ./images/src -prune -o -type f \( -name '*.html' -o -name '*.png' \) -print) |
    sed "s|^\./|$top/help/|"
  (cd "$src/examples" && find . -type f ! -name .gitattributes) | sed "s|^\./|$top/examples/|"
} | LC_ALL=C sort >"$work/expected"
unzip -Z1 "$zip" | grep -v '/$' | LC_ALL=C sort >"$work/listed"
diff -u "$work/expected" "$work/listed" >"$work/list.diff" || {
  cat "$work/list.diff" >&2
  fail "the zip's files are not the expected ones (- missing, + stray)"
}

mkdir "$work/unpacked"
unzip -q "$zip" -d "$work/unpacked"
pkg=$work/unpacked/$top

# Texts for Notepad: CR LF on every line, plain ASCII, no escape codes or
# overstrike in the man pages.
for text in README.txt LICENSE.txt $(printf 'man/%s.txt ' $tools); do
  f=$pkg/$text
  [ -s "$f" ] || fail "$text is empty"
  awk '!/\r$/ { bad = 1; exit } END { exit bad }' "$f" || fail "$text has a line without CR LF"
  [ "$(tail -c 2 "$f" | od -An -c | tr -d ' ')" = '\r\n' ] || fail "$text does not end with CR LF"
  [ -z "$(LC_ALL=C tr -d '\r\n\t -~' <"$f" | head -c 1)" ] || fail "$text holds more than plain ASCII text"
done
cmp -s <(tr -d '\r' <"$pkg/LICENSE.txt") "$src/LICENSE" || fail "LICENSE.txt is not LICENSE"
for tool in $tools; do
  grep -q "^NAME" "$pkg/man/$tool.txt" && grep -q "^EXIT STATUS" "$pkg/man/$tool.txt" ||
    fail "man/$tool.txt is not the rendered man page"
done
(cd "$src/examples" && find . -type f ! -name .gitattributes) | sed "s|^\./||" | while read -r f; do
  cmp -s "$src/examples/$f" "$pkg/examples/$f" || fail "examples/$f differs from the source"
done
check_help_pictures "$pkg/help/quelt.html"

# The texts offer nothing the Windows tools lack: no SIGTERM or SIGHUP (a
# console sends neither), and every example quoted as cmd.exe quotes, with
# double quotes. The workbook, which the Windows quelt-extract writes, is
# described.
for tool in $tools; do
  man=$pkg/man/$tool.txt
  ! grep -n -e 'SIGTERM' -e 'SIGHUP' "$man" >"$work/offers" ||
    fail "man/$tool.txt offers what the Windows tools lack: $(head -n 3 "$work/offers")"
  ! grep -nE "quelt-[a-z]+ [^']*'[^']*'" "$man" >"$work/quotes" ||
    fail "man/$tool.txt quotes an example with single quotes: $(head -n 3 "$work/quotes")"
done
grep -q 'Excel workbook' "$pkg/man/quelt-extract.txt" ||
  fail "man/quelt-extract.txt does not describe the workbook"
! grep -nE "quelt-[a-z]+ [^']*'[^']*'" "$pkg/README.txt" >"$work/quotes" ||
  fail "README.txt quotes an example with single quotes: $(head -n 3 "$work/quotes")"
# The help file without the desktop program's sections and the signals,
# with the workbook, its patterns in double quotes, and no link into a
# section it left out.
help=$pkg/help/quelt.html
grep -q '<h3>The workbook</h3>' "$help" || fail "help/quelt.html does not describe the workbook"
! grep -n -e 'SIGTERM' -e 'SIGHUP' \
  -e 'name="context-[0-9]"' -e '<!-- linux -->' -e '<!--windows:' "$help" >"$work/offers" ||
  fail "help/quelt.html offers what the Windows tools lack: $(head -n 3 "$work/offers")"
! grep -nE "'[^' <>]*[*?][^' <>]*'" "$help" >"$work/quotes" ||
  fail "help/quelt.html quotes a pattern with single quotes: $(head -n 3 "$work/quotes")"
grep -o 'href="#[a-z0-9-]*"' "$help" | sort -u | sed 's/href="#\(.*\)"/\1/' | while read -r anchor; do
  grep -q "name=\"$anchor\"" "$help" || fail "help/quelt.html links to #$anchor, which it lacks"
done
grep -q 'name="command-line"' "$help" || fail "help/quelt.html lacks the command-line tools"

# A fresh Wine prefix, headless, that knows nothing of the build: the tools
# are found only as the user finds them, in the current folder. D: is a
# scratch folder, for the README's run on "D:\CMM data".
unset DISPLAY WAYLAND_DISPLAY WINEPATH
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8
"$wine" wineboot --init >"$work/wineboot.log" 2>&1 || {
  cat "$work/wineboot.log" >&2
  fail "wineboot could not make the Wine prefix"
}
mkdir -p "$work/drive-d/CMM data"
ln -sfn "$work/drive-d" "$prefix/dosdevices/d:"

# The Linux tools run the same cases in a copy of the unpacked folder.
cp -R "$pkg" "$work/linux"
pkg_windows=Z:$(printf '%s' "$pkg" | tr / '\\')

# status_of CMD...: runs CMD with its output in $work/out, prints its exit status.
status_of() {
  local status=0
  "$@" >"$work/out" 2>"$work/err" || status=$?
  echo "$status"
}

# same_run NAME STATUS OUTPUTS TOOL ARG...: TOOL's Windows build, started by
# cmd.exe in the unpacked folder, and its Linux build in the copy, on the
# same arguments (the Linux ones with / for \), end with STATUS and write
# the same standard output (CR LF read as LF, the Windows paths typed as
# the Linux ones) and the same bytes into each file of OUTPUTS
# (blank-separated, relative names).
same_run() {
  local name=$1 status=$2 outputs=$3 tool=$4
  shift 4
  local linux_args=() arg
  for arg in "$@"; do linux_args+=("${arg//\\//}"); done
  local windows_status linux_status
  windows_status=$(cd "$pkg" && status_of "$wine" cmd /c "$tool" "$@")
  tr -d '\r' <"$work/out" >"$work/windows.out"
  cp "$work/err" "$work/windows.err"
  linux_status=$(cd "$work/linux" && status_of "$linux_tools/$tool" "${linux_args[@]}")
  [ "$windows_status" = "$status" ] || {
    cat "$work/windows.err" >&2
    fail "$name: the Windows $tool ended with $windows_status, not $status"
  }
  [ "$linux_status" = "$status" ] || fail "$name: the Linux $tool ended with $linux_status, not $status"
  # Both name the files as they were typed: the Windows paths read as the
  # Linux ones.
  for arg in "$@"; do
    if [[ $arg == *\\* ]]; then
      FROM=$arg TO=${arg//\\//} perl -0pi -e 's/\Q$ENV{FROM}\E/$ENV{TO}/g' "$work/windows.out"
    fi
  done
  cp "$work/out" "$work/linux.out"
  cmp -s "$work/windows.out" "$work/linux.out" || {
    diff -u "$work/linux.out" "$work/windows.out" >&2 || true
    fail "$name: the Windows $tool printed other output than the Linux one"
  }
  for f in $outputs; do
    [ -f "$pkg/$f" ] || fail "$name: the Windows $tool wrote no $f"
    cmp -s "$pkg/$f" "$work/linux/$f" || fail "$name: $f differs between the Windows and the Linux run"
  done
}

for tool in $tools; do
  out=$(cd "$pkg" && "$wine" cmd /c "$tool" --version | tr -d '\r')
  [ "$out" = "$tool $version" ] || fail "$tool --version printed '$out', not '$tool $version'"
  # --help offers no signal a console cannot send, and quelt-report no
  # workbook, which it cannot read.
  (cd "$pkg" && "$wine" cmd /c "$tool" --help) | tr -d '\r' >"$work/help"
  grep -q "^Usage: $tool" "$work/help" || fail "$tool --help printed no usage"
  lacks=(-e 'SIGTERM' -e 'SIGHUP')
  [ "$tool" != quelt-report ] || lacks+=(-e 'xlsx' -e 'workbook')
  ! grep -n -i "${lacks[@]}" "$work/help" >"$work/offers" ||
    fail "$tool --help offers what the Windows tools lack: $(head -n 3 "$work/offers")"
done

# The first run as README.txt has it for cmd.exe, word for word.
first_run=$(tr -d '\r' <"$pkg/README.txt" | sed -n 's/^  quelt-extract \(examples\\.*\)$/\1/p' | head -n 1)
[ "$first_run" = 'examples\example.cfg result.txt "examples\*.dat"' ] ||
  fail "README.txt shows no first run on examples\\ (found '$first_run')"
same_run "first run" 4 result.txt quelt-extract 'examples\example.cfg' result.txt 'examples\*.dat'

# The day's run of README.txt: another drive, a folder with a blank, the
# pattern's case not the names'. Both builds read the same folder.
cp "$src/examples/example.cfg" "$pkg/day.cfg"
cp "$src/examples/example.cfg" "$work/linux/day.cfg"
cp "$src/examples/part1.dat" "$work/drive-d/CMM data/P0001.DAT"
cp "$src/examples/part2.dat" "$work/drive-d/CMM data/p0002.dat"
windows_status=$(cd "$pkg" && status_of "$wine" cmd /c quelt-extract day.cfg day.txt 'D:\CMM data\*.DAT')
[ "$windows_status" = 0 ] || {
  cat "$work/err" >&2
  fail "the run on D:\\CMM data ended with $windows_status, not 0"
}
linux_status=$(cd "$work/linux" && status_of "$linux_tools/quelt-extract" day.cfg day.txt "$work/drive-d/CMM data/*.DAT")
[ "$linux_status" = 0 ] || fail "the Linux run on CMM data ended with $linux_status"
cmp -s "$pkg/day.txt" "$work/linux/day.txt" || fail "the run on D:\\CMM data differs from the Linux run"
grep -q '^P0001.DAT,' "$pkg/day.txt" && grep -q '^p0002.dat,' "$pkg/day.txt" ||
  fail "the run on D:\\CMM data missed a data file"

# A first run of each of the other tools, and the lot of examples\lot.
same_run "lot" 0 lot.txt quelt-extract 'examples\lot\lot.cfg' lot.txt 'examples\lot\*.dat'
same_run "report" 0 "" quelt-report --out-of-tolerance lot.txt
same_run "report check" 5 "" quelt-report --check lot.txt
same_run "features" 0 "" quelt-config features 'examples\part1.dat'
same_run "new config" 0 new.cfg quelt-config new --kinds ACT,DEV 'examples\part1.dat' new.cfg
same_run "check" 6 "" quelt-config check 'examples\example.cfg' 'examples\part1.dat' 'examples\part2.dat'
same_run "adjust" 0 "examples/example.cfg examples/example.~fg" quelt-adjust 'examples\example.cfg' 10 20 100
same_run "usage" 64 "" quelt-adjust 'examples\example.cfg'

echo "windows zip ok: $(basename "$zip")"
