#!/bin/sh
# Builds the Debian package into a scratch folder, then checks its control
# data and file list, its documentation, that its programs are built with
# Debian's hardening flags, that lintian finds nothing in it (not even an
# informational remark), and that both an unpacked copy (dpkg -x) and an
# installed one (dpkg --root on a scratch root) put every file where the
# desktop entry and the settings file expect it.
# Usage: check_package.sh CPACK_CONFIG SOURCE_DIR [TOOL...]
# TOOL: the command-line tools the build makes (quelt-extract, quelt-adjust,
# quelt-config, quelt-report).
set -eu
. "$(dirname "$0")/settings_lib.sh"

config=$1
src=$2
shift 2
tools="$*"
work=$(mktemp -d "${TMPDIR:-/tmp}/quelt-package.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM

cpack -G DEB --config "$config" -B "$work/out" >"$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log" >&2
  fail "cpack could not build the package"
}
set -- "$work"/out/quelt_*.deb
[ $# -eq 1 ] && [ -f "$1" ] || fail "cpack made no single quelt_*.deb: $*"
deb=$1

# Control data.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = quelt ] || fail "package name is $(field Package)"
[ "$(field Version)" = 1.1.0 ] || fail "version is $(field Version)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "architecture $(field Architecture)"
[ -n "$(field Maintainer)" ] || fail "no maintainer"
[ -n "$(field Description)" ] || fail "no description"
for lib in libqt6widgets6 libqt6core6 libc6 libstdc++6; do
  field Depends | tr ',' '\n' | grep -q "^ *$lib\b" || fail "Depends lacks $lib: $(field Depends)"
done
mkdir "$work/control"
dpkg-deb -e "$deb" "$work/control"
grep -qx /etc/xdg/Tamrel.ini "$work/control/conffiles" || fail "Tamrel.ini is not a conffile"

# File list: every expected file, executables with their mode, nothing
# outside /usr and /etc.
dpkg-deb -c "$deb" >"$work/list"
awk '{ print $NF }' "$work/list" | sed 's|^\./|/|; s|/$||' | grep -v '^$' | grep -v '^\.$' >"$work/paths"
expect() { grep -qx "$1" "$work/paths" || fail "package lacks $1"; }
for exe in quelt $tools; do
  expect "/usr/bin/$exe"
  grep -q "^-rwxr-xr-x .* \./usr/bin/$exe\$" "$work/list" || fail "/usr/bin/$exe is not executable"
done
# Every program of the package has its man page.
programs=$(sed -n 's|^/usr/bin/||p' "$work/paths")
for exe in $programs; do
  expect "/usr/share/man/man1/$exe.1.gz"
done
expect /usr/share/doc/quelt/copyright
expect /usr/share/doc/quelt/changelog.gz
# The README and the example files, and nothing else of the source tree.
expect /usr/share/doc/quelt/README.md
(cd "$src/examples" && find . -type f ! -name .gitattributes) | sed 's|^\.||' | while read -r f; do
  expect "/usr/share/doc/quelt/examples$f"
done
stray=$(grep '^/usr/share/doc/quelt/examples/' "$work/paths" | sed 's|^/usr/share/doc/quelt/examples/||' |
  while read -r f; do [ -e "$src/examples/$f" ] || echo "$f"; done)
[ -z "$stray" ] || fail "examples in the package that the source does not hold: $stray"
expect /usr/share/applications/quelt.desktop
for size in 16 32 48 64 128 256; do
  expect "/usr/share/icons/hicolor/${size}x$size/apps/quelt.png"
done
expect /usr/share/icons/hicolor/scalable/apps/quelt.svg
expect /etc/xdg/Tamrel.ini
(cd "$src/docs/help" && find . -name '*.html' -o -name '*.png') | sed 's|^\.||' | while read -r f; do
  expect "/usr/share/quelt/help$f"
done
outside=$(grep -v -e '^/usr$' -e '^/usr/' -e '^/etc$' -e '^/etc/' "$work/paths" || true)
[ -z "$outside" ] || fail "files outside /usr and /etc: $outside"
! grep -q '^/usr/local' "$work/paths" || fail "files under /usr/local"

# check_root ROOT: the desktop entry, its icon and the settings file work
# inside an unpacked or installed tree.
check_root() {
  root=$1
  desktop="$root/usr/share/applications/quelt.desktop"
  [ -f "$desktop" ] || fail "no desktop entry in $root"
  if command -v desktop-file-validate >/dev/null 2>&1; then
    desktop-file-validate "$desktop" || fail "desktop entry does not validate"
  fi
  for key in Exec TryExec; do
    value=$(ini_value "$desktop" "Desktop Entry" "$key")
    cmd=${value%% *}
    [ -n "$cmd" ] || fail "desktop entry has no $key"
    found=
    for dir in usr/local/bin usr/bin bin; do
      if [ -x "$root/$dir/$cmd" ] && [ -f "$root/$dir/$cmd" ]; then found=$dir; fi
    done
    [ -n "$found" ] || fail "$key=$cmd is on none of the PATH folders of the root"
  done
  [ "$(ini_value "$desktop" "Desktop Entry" Terminal)" = false ] || fail "Terminal is not false"
  icon=$(ini_value "$desktop" "Desktop Entry" Icon)
  # The hicolor theme must hold the icon at 48x48 at least; desktops fall back there.
  [ -f "$root/usr/share/icons/hicolor/48x48/apps/$icon.png" ] || fail "icon $icon is not in hicolor 48x48"
  [ -f "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "icon $icon has no scalable form"

  ini="$root/etc/xdg/Tamrel.ini"
  help=$(ini_value "$ini" Application HelpDir)
  [ "$help" = /usr/share/quelt/help/quelt.html ] || fail "installed HelpDir is '$help'"
  [ -f "$root$help" ] || fail "HelpDir names $help, not in the package"
  check_help_pictures "$root$help"
  [ "$(ini_value "$desktop" "Desktop Entry" Exec)" = "quelt %F" ] || fail "Exec does not pass files"
  for exe in $programs; do
    gzip -t "$root/usr/share/man/man1/$exe.1.gz" || fail "man page of $exe is not a gzip file"
  done
  doc="$root/usr/share/doc/quelt"
  head -n 1 "$doc/copyright" |
    grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "copyright is not in the machine-readable format"
  grep -q '^License: Expat$' "$doc/copyright" || fail "copyright names no Expat (MIT) licence"
  gzip -t "$doc/changelog.gz" || fail "changelog.gz is not a gzip file"
  gzip -dc "$doc/changelog.gz" | head -n 1 | grep -q "^quelt ($(field Version)) " ||
    fail "the changelog's last entry is not of version $(field Version)"
  # The latest entry is one dpkg reads, and names every program it ships.
  gzip -dc "$doc/changelog.gz" >"$work/changelog"
  dpkg-parsechangelog -l "$work/changelog" -S Changes >"$work/changes" ||
    fail "dpkg-parsechangelog cannot read the changelog"
  for exe in $programs; do
    grep -Eq "(^|[^-a-z])$exe([^-a-z]|\$)" "$work/changes" ||
      fail "the changelog's latest entry does not name $exe"
  done
  cmp -s "$doc/README.md" "$src/README.md" || fail "the installed README.md is not the source's"
  (cd "$src/examples" && find . -type f ! -name .gitattributes) | while read -r f; do
    cmp -s "$doc/examples/$f" "$src/examples/$f" || fail "examples/$f differs from the source"
  done
}

# The hardening of every program, read from its ELF headers: a
# position-independent executable, the relocation table read-only (relro)
# and bound at start (now), the stack protector and the checked buffer
# functions of _FORTIFY_SOURCE. lintian -I below says the same in its own
# words; this names the flag that is missing.
mkdir "$work/elf"
dpkg-deb -x "$deb" "$work/elf"
for exe in $programs; do
  bin="$work/elf/usr/bin/$exe"
  readelf -hW "$bin" | grep -q 'Type: *DYN' || fail "$exe is no position-independent executable (PIE)"
  readelf -lW "$bin" | grep -q GNU_RELRO || fail "$exe is linked without -z relro"
  readelf -dW "$bin" | grep -Eq 'BIND_NOW|FLAGS_1.* NOW' || fail "$exe is linked without -z now"
  nm -D "$bin" | grep -q ' U __stack_chk_fail' || fail "$exe is built without -fstack-protector-strong"
  nm -D "$bin" | grep -Eq ' U __[a-z_]+_chk(@|$)' || fail "$exe is built without -D_FORTIFY_SOURCE=2"
  ! readelf -SW "$bin" | grep -q ' \.comment ' || fail "$exe keeps the compiler's .comment section"
done

# lintian -I: not one error, warning or informational remark; the package's
# own overrides (usr/share/lintian/overrides/quelt) say why each remark it
# silences is meant so. Its own configuration files are left out, so that a
# user's settings change nothing.
command -v lintian >/dev/null 2>&1 || fail "lintian is missing (scripts/install-deps.sh test)"
allow_root=
if [ "$(id -u)" -eq 0 ]; then allow_root=--allow-root; fi
lintian --no-cfg $allow_root -I --fail-on error,warning,info "$deb" >"$work/lintian.log" 2>&1 || {
  cat "$work/lintian.log" >&2
  fail "lintian failed on $(basename "$deb")"
}
[ ! -s "$work/lintian.log" ] || {
  cat "$work/lintian.log" >&2
  fail "lintian found something in $(basename "$deb")"
}

# Unpacked.
dpkg -x "$deb" "$work/x"
check_root "$work/x"

# Installed with dpkg into a scratch root. The root holds none of the
# package's dependencies, so only they are forced.
root="$work/root"
admin="$root/var/lib/dpkg"
mkdir -p "$admin/info" "$admin/updates" "$admin/triggers"
: >"$admin/status"
: >"$admin/available"
as_root=
if [ "$(id -u)" -ne 0 ]; then as_root=fakeroot; fi
dpkg_root() { $as_root dpkg --root="$root" --log=/dev/null --force-not-root --force-depends "$@"; }
dpkg_root -i "$deb" >"$work/dpkg.log" 2>&1 || {
  cat "$work/dpkg.log" >&2
  fail "dpkg -i on the scratch root failed"
}
dpkg_root -s quelt | grep -qx 'Status: install ok installed' || fail "quelt is not installed in the scratch root"
dpkg_root -s quelt | grep -q '^ /etc/xdg/Tamrel.ini ' || fail "dpkg does not know Tamrel.ini as a conffile"
dpkg_root -L quelt | grep -qx /usr/bin/quelt || fail "dpkg -L does not list /usr/bin/quelt"
check_root "$root"
dpkg_root -P quelt >>"$work/dpkg.log" 2>&1 || fail "dpkg -P on the scratch root failed"
[ ! -e "$root/usr/bin/quelt" ] || fail "purge left /usr/bin/quelt"
[ ! -e "$root/etc/xdg/Tamrel.ini" ] || fail "purge left /etc/xdg/Tamrel.ini"

echo "package ok: $(basename "$deb")"
