#!/bin/sh
# Builds the Debian package into a scratch folder, then checks its control
# data and file list, and that both an unpacked copy (dpkg -x) and an
# installed one (dpkg --root on a scratch root) put every file where the
# desktop entry and the settings file expect it.
# Usage: check_package.sh CPACK_CONFIG SOURCE_DIR [TOOL...]
# TOOL: the command-line tools the build makes (quelt-extract, quelt-adjust,
# quelt-report).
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
  [ "$exe" = quelt ] || expect "/usr/share/man/man1/$exe.1.gz"
done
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
  for tool in $tools; do
    gzip -t "$root/usr/share/man/man1/$tool.1.gz" || fail "man page of $tool is not a gzip file"
  done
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
