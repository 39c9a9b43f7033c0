#!/usr/bin/env bash
# The Windows installer as a user and an administrator meet it, in a fresh
# Wine prefix in this test's build folder: silent installs for all users
# and for the current user, with and without the tools on PATH; each time
# the installed files (the zip's, byte for byte, and the uninstaller), the
# Start menu entries, the Apps & features entry, "Open with quelt" for
# .cfg files, the PATH, a run of the installed quelt-extract with the Linux
# tool's bytes, and, when the build has the desktop program, a Process run
# in quelt.exe started from its Start menu entry and driven through its
# windows by quelt-driver.exe. Then the quiet uninstall that Apps &
# features names: nothing of the installer's is left (files, shortcuts,
# registry, PATH entry), and the user's files in the install folder stay.
# Runs under a virtual X server (xvfb-run) for the program's windows.
#
# Usage: check_windows_installer.sh PROGRAMS SOURCE_DIR LINUX_TOOLS_DIR WINE VERSION WORK_DIR
#   PROGRAMS   the Windows build's windows-programs.txt: installer=, zip=,
#              driver=, tools=, program= (the desktop program, if built)
set -euo pipefail
. "$(dirname "$0")/settings_lib.sh"

programs=$1
src=$2
linux_tools=$3
wine=$4
version=$5
work=$6

[ -f "$programs" ] || fail "no $programs (make package-windows makes it)"
entry() { sed -n "s/^$1=//p" "$programs"; }
installer=$(entry installer)
zip=$(entry zip)
driver=$(entry driver)
tools=$(entry tools)
program=$(entry program)
[ -f "$installer" ] || fail "no $installer (make package-windows makes it)"
[ -f "$zip" ] || fail "no $zip (make package-windows makes it)"
for exe in "$tools"/quelt-*.exe $program; do
  [ "$installer" -nt "$exe" ] ||
    fail "$installer is older than $exe (make package-windows makes it anew)"
done

installer_windows=Z:${installer//\//\\}
wineserver=$(dirname "$wine")/wineserver
[ -x "$wineserver" ] || wineserver=wineserver
rm -rf "$work"
mkdir -p "$work/home"
prefix=$work/wine-prefix
cleanup() {
  local status=$?
  if [ -d "$prefix" ]; then WINEPREFIX=$prefix "$wineserver" -k 2>/dev/null || true; fi
  # Kept when the test failed, to be looked at.
  if [ $status -eq 0 ]; then rm -rf "$work"; fi
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# The prefix's user folders link to $HOME: a scratch one. No menu entries or
# file types of the host's desktop for the shortcuts and associations.
unset WINEPATH
export HOME=$work/home WINEPREFIX=$prefix WINEDEBUG=-all LC_ALL=C.UTF-8
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# One server for the whole test, as the other Windows tests keep one.
mkdir "$prefix"
"$wineserver" -p </dev/null >/dev/null 2>&1
"$wine" wineboot --init >"$work/wineboot.log" 2>&1 || {
  cat "$work/wineboot.log" >&2
  fail "wineboot could not make the Wine prefix"
}

win() { "$wine" "$@" </dev/null; }
# unix_path C:\...: the prefix's file of a path on drive C:.
unix_path() {
  local path=${1#C:\\}
  printf '%s/drive_c/%s' "$prefix" "${path//\\//}"
}
# reg_key KEY: the key's values as "NAME<TAB>TYPE<TAB>DATA" lines; fails
# when there is no such key.
reg_key() {
  win reg query "$1" >"$work/reg.out" 2>/dev/null || return 1
  tr -d '\r' <"$work/reg.out" |
    sed -n 's/^    \(.*\)    \(REG_[A-Z_]*\)    \(.*\)$/\1\t\2\t\3/p; s/^    \(.*\)    \(REG_[A-Z_]*\)$/\1\t\2\t/p'
}
# reg_value KEY NAME: the data of one value; "(default)" names the default.
reg_value() {
  reg_key "$1" | awk -F '\t' -v name="$2" 'tolower($1) == tolower(name) { print $3; found = 1 } END { exit !found }'
}
reg_type() {
  reg_key "$1" | awk -F '\t' -v name="$2" 'tolower($1) == tolower(name) { print $2; found = 1 } END { exit !found }'
}
# seconds_since START: the seconds since $EPOCHREALTIME was START.
seconds_since() {
  awk -v from="$1" -v to="$EPOCHREALTIME" 'BEGIN { printf "%.1f", to - from }'
}
# registry_mentions FILE: every line of the exported registry that names quelt.
registry_mentions() {
  win reg export HKLM 'C:\hklm.reg' /y >/dev/null
  win reg export HKCU 'C:\hkcu.reg' /y >/dev/null
  for hive in hklm hkcu; do
    iconv -f UTF-16LE -t UTF-8 "$prefix/drive_c/$hive.reg" | tr -d '\r' | grep -i 'quelt' || true
    rm -f "$prefix/drive_c/$hive.reg"
  done >"$1"
}

profile=$(win cmd /c 'echo %USERPROFILE%' | tr -d '\r')
machine_env='HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\Environment'
user_env='HKCU\Environment'
classes=Software\\Classes
uninstall_key='Software\Microsoft\Windows\CurrentVersion\Uninstall\quelt'

# The zip's files, which the installer installs, and the Linux tool's result
# of the README's first run.
mkdir "$work/zip"
unzip -q "$zip" -d "$work/zip"
zip_top=$work/zip/quelt-$version-win64
(cd "$zip_top" && find . -type f | sed 's|^\./||' | LC_ALL=C sort) >"$work/zip.list"
[ -n "$program" ] && ! grep -qx 'quelt.exe' "$work/zip.list" && fail "the zip lacks quelt.exe"
cp -R "$src/examples" "$work/linux-examples"
status=0
(cd "$work" && "$linux_tools/quelt-extract" linux-examples/example.cfg linux-result.txt \
  'linux-examples/*.dat' 2>/dev/null) || status=$?
[ "$status" = 4 ] || fail "the Linux quelt-extract ended with $status on examples/, not 4"

# In one case the machine's PATH is longer than the installer's own strings
# can hold (1024 characters), so that its every byte must survive the PATH
# helper. Wine cuts a PATH that long when it hands it to a program, so no
# prompt is asked to find the tools then.
short_path=$(reg_value "$machine_env" Path)
long_path=$short_path
for i in $(seq 1 40); do long_path+=";C:\\Tools\\measuring-machine-utilities-$i\\bin"; done
# Another program opens .cfg files, for all users and for this one: the
# installer adds to that and the uninstaller leaves it as it was.
for hive in HKLM HKCU; do
  win reg add "$hive\\$classes\\.cfg" /ve /d other.cfgfile /f >/dev/null
  win reg add "$hive\\$classes\\.cfg\\OpenWithProgids" /v other.cfgfile /d "" /f >/dev/null
done
cfg_keys() {
  for hive in HKLM HKCU; do
    win reg query "$hive\\$classes\\.cfg" /s 2>/dev/null | tr -d '\r'
  done
}
cfg_keys >"$work/cfg.before"
# The user's own PATH in one case: with a variable, so REG_EXPAND_SZ.
user_path='C:\Mine;%USERPROFILE%\bin'

# One install and uninstall per line:
# name | switches | scope | machine PATH | user PATH before ("-" none; "@dir"
# the install folder in other letters, with a backslash) | tools on PATH
# (yes, no, or already: asked and on it before) | drives the program
cases="all users, tools on PATH|/S /AddToPath|AllUsers|long|-|yes|yes
current user, a folder of its own|/S /CurrentUser /D=C:\\Tools\\quelt 1.1|CurrentUser|short|-|no|no
current user, tools on PATH|/S /CurrentUser /AddToPath|CurrentUser|short|$user_path|yes|no
current user, tools on PATH before|/S /CurrentUser /AddToPath|CurrentUser|short|C:\\Mine;@dir|already|no"

while IFS='|' read -r name switches scope machine_before user_before on_path drive; do
  if [ "$scope" = AllUsers ]; then
    root=HKLM other=HKCU dir='C:\Program Files\quelt'
    menu='C:\ProgramData\Microsoft\Windows\Start Menu\Programs'
  else
    root=HKCU other=HKLM dir="$profile\\AppData\\Local\\Programs\\quelt"
    menu="$profile\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs"
  fi
  if [[ $switches == *" /D="* ]]; then dir=${switches#* /D=}; fi
  if [ "$machine_before" = long ]; then machine_path=$long_path; else machine_path=$short_path; fi
  win reg add "$machine_env" /v Path /t REG_EXPAND_SZ /d "$machine_path" /f >/dev/null
  user_before=${user_before//@dir/${dir^^}\\}
  if [ "$user_before" = - ]; then
    win reg delete "$user_env" /v Path /f >/dev/null 2>&1 || true
  else
    win reg add "$user_env" /v Path /t REG_EXPAND_SZ /d "$user_before" /f >/dev/null
  fi
  machine_path_before=$(reg_key "$machine_env" | grep -i $'^path\t' || true)
  user_path_before=$(reg_key "$user_env" | grep -i $'^path\t' || true)
  registry_mentions "$work/mentions.before"
  [ ! -s "$work/mentions.before" ] || fail "$name: the registry names quelt before the install"

  # The install.
  start=$EPOCHREALTIME
  status=0
  # The command line as a deployment tool gives it: /D= last, its blanks
  # unquoted.
  win "$driver" run "\"$installer_windows\" $switches" >"$work/install.out" 2>&1 || status=$?
  [ "$status" = 0 ] || cat "$work/install.out" >&2
  [ "$status" = 0 ] || fail "$name: the installer ended with $status"
  echo "$name: installed in $(seconds_since "$start") s"
  home=$(unix_path "$dir")

  # The zip's files and the uninstaller, nothing else, the zip's bytes.
  (cd "$home" && find . -type f | sed 's|^\./||' | LC_ALL=C sort) >"$work/installed.list"
  (cat "$work/zip.list"; echo Uninstall.exe) | LC_ALL=C sort | diff -u - "$work/installed.list" >&2 ||
    fail "$name: the installed files are not the zip's (- missing, + stray)"
  while read -r f; do
    cmp -s "$zip_top/$f" "$home/$f" || fail "$name: $f differs from the zip's"
  done <"$work/zip.list"

  # Apps & features: in the scope's hive alone.
  key="$root\\$uninstall_key"
  reg_key "$key" >/dev/null || fail "$name: no Uninstall key $key"
  ! reg_key "$other\\$uninstall_key" >/dev/null || fail "$name: an Uninstall key in $other too"
  if [ -n "$program" ]; then icon="$dir\\quelt.exe,0"; else icon="$dir\\quelt-extract.exe,0"; fi
  while IFS='|' read -r value want; do
    got=$(reg_value "$key" "$value") || fail "$name: the Uninstall key has no $value"
    [ "$got" = "$want" ] || fail "$name: $value is '$got', not '$want'"
  done <<EOF
DisplayName|quelt
DisplayVersion|$version
Publisher|The quelt developers
DisplayIcon|$icon
InstallLocation|$dir
UninstallString|"$dir\\Uninstall.exe" /$scope
QuietUninstallString|"$dir\\Uninstall.exe" /$scope /S
EOF
  size=$(printf '%d' "$(reg_value "$key" EstimatedSize)")
  installed=$(find "$home" -type f -printf '%s\n' | awk '{ s += $1 } END { print int((s + 1023) / 1024) }')
  [ "$size" -ge "$installed" ] && [ "$size" -le $((installed + installed / 10)) ] ||
    fail "$name: EstimatedSize is $size KiB, the install $installed KiB"

  # The Start menu, of the scope.
  win "$driver" shortcut "$menu\\quelt Help.lnk" >"$work/shortcut" || fail "$name: no Start menu entry quelt Help"
  [ "$(sed -n 1p "$work/shortcut")" = "$dir\\help\\quelt.html" ] ||
    fail "$name: quelt Help opens $(sed -n 1p "$work/shortcut")"
  if [ -n "$program" ]; then
    win "$driver" shortcut "$menu\\quelt.lnk" >"$work/shortcut" || fail "$name: no Start menu entry quelt"
    printf '%s\n' "$dir\\quelt.exe" "" "$dir" "$dir\\quelt.exe,0" | cmp -s - "$work/shortcut" ||
      fail "$name: the Start menu entry quelt is $(tr '\n' '|' <"$work/shortcut")"
  else
    [ ! -e "$(unix_path "$menu\\quelt.lnk")" ] || fail "$name: a Start menu entry for a program not built"
  fi

  # "Open with quelt" for .cfg files, in the scope's classes.
  if [ -n "$program" ]; then
    command="\"$dir\\quelt.exe\" \"%1\""
    while IFS='|' read -r k value want; do
      got=$(reg_value "$root\\$classes\\$k" "$value") || fail "$name: no $value in $root\\$classes\\$k"
      [ "$got" = "$want" ] || fail "$name: $k $value is '$got', not '$want'"
    done <<EOF
SystemFileAssociations\\.cfg\\shell\\quelt|(Default)|Open with quelt
SystemFileAssociations\\.cfg\\shell\\quelt\\command|(Default)|$command
.cfg\\OpenWithProgids|quelt.ConfigFile|
quelt.ConfigFile\\shell\\open\\command|(Default)|$command
Applications\\quelt.exe\\shell\\open\\command|(Default)|$command
EOF
  else
    ! reg_key "$root\\$classes\\quelt.ConfigFile" >/dev/null || fail "$name: a file type for a program not built"
  fi

  # The installed tool, run in its folder as README.txt shows, writes the
  # Linux tool's bytes; the result stays there as the user's file.
  status=0
  (cd "$home" && win cmd /c quelt-extract 'examples\example.cfg' result.txt 'examples\*.dat' \
    >/dev/null 2>&1) || status=$?
  [ "$status" = 4 ] || fail "$name: the installed quelt-extract ended with $status, not 4"
  cmp -s "$home/result.txt" "$work/linux-result.txt" ||
    fail "$name: the installed quelt-extract wrote other bytes than the Linux one"
  cp "$src/examples/example.cfg" "$home/examples/mine.cfg"
  printf 'my notes\r\n' >"$home/../quelt notes.txt"

  # The PATH: the install folder last on the scope's PATH when asked, every
  # other byte and the value's type as they were; a prompt elsewhere finds
  # the tools. Not asked: both PATHs untouched, and no prompt finds them.
  machine_path=$(reg_key "$machine_env" | grep -i $'^path\t' || true)
  user_path_now=$(reg_key "$user_env" | grep -i $'^path\t' || true)
  version_status=0
  (cd "$work/home" && win cmd /c quelt-extract --version >"$work/version.out" 2>/dev/null) ||
    version_status=$?
  if [ "$on_path" = yes ]; then
    if [ "$scope" = AllUsers ]; then
      before=$machine_path_before now=$machine_path other_before=$user_path_before other_now=$user_path_now
    else
      before=$user_path_before now=$user_path_now other_before=$machine_path_before other_now=$machine_path
    fi
    if [ -n "$before" ]; then want="$before;$dir"; else want=$(printf 'Path\tREG_EXPAND_SZ\t%s' "$dir"); fi
    [ "$now" = "$want" ] || fail "$name: the PATH is '$now', not '$want'"
    [ "$other_now" = "$other_before" ] || fail "$name: the other scope's PATH changed"
    reg_value "$key" PathEntry >/dev/null || fail "$name: the Uninstall key does not record the PATH entry"
    [ "$machine_before" = long ] ||
      { [ "$version_status" = 0 ] && [ "$(tr -d '\r' <"$work/version.out")" = "quelt-extract $version" ]; } ||
      fail "$name: a prompt outside the install folder does not find quelt-extract on the PATH"
  elif [ "$on_path" = already ]; then
    [ "$machine_path" = "$machine_path_before" ] && [ "$user_path_now" = "$user_path_before" ] ||
      fail "$name: the PATH changed although the install folder was on it"
    ! reg_value "$key" PathEntry >/dev/null || fail "$name: a PATH entry of the user's recorded as the installer's"
    [ "$version_status" = 0 ] || fail "$name: a prompt outside the install folder does not find quelt-extract"
  else
    [ "$machine_path" = "$machine_path_before" ] && [ "$user_path_now" = "$user_path_before" ] ||
      fail "$name: the PATH changed although the tools were not asked onto it"
    [ "$version_status" != 0 ] || fail "$name: quelt-extract is on the PATH although not asked"
  fi

  # The program from its Start menu entry: Functions / Process on the
  # installed examples, the question for part3.dat answered Yes.
  if [ -n "$program" ] && [ "$drive" = yes ]; then
    mkdir -p "$prefix/drive_c/results"
    start=$EPOCHREALTIME
    status=0
    win "$driver" process "$menu\\quelt.lnk" "$dir\\examples\\example.cfg" 'C:\results\gui.txt' \
      "$dir\\examples\\*.dat" >"$work/driver.out" 2>&1 || status=$?
    [ "$status" = 0 ] || {
      cat "$work/driver.out" >&2
      fail "$name: quelt-driver ended with $status"
    }
    printf '%s\n' "shortcut: $dir\\quelt.exe" "main window" "Process form" \
      "question Error: Error In Processing header for part3.dat|Continue?" \
      "status: Processing Complete" "ended: 0" | diff -u - "$work/driver.out" >&2 ||
      fail "$name: the Process run in quelt.exe went otherwise (- expected, + seen)"
    cmp -s "$prefix/drive_c/results/gui.txt" "$work/linux-result.txt" ||
      fail "$name: quelt.exe wrote other bytes than the Linux quelt-extract"
    echo "$name: Process run in quelt.exe in $(seconds_since "$start") s"
  fi

  # The uninstall, as Apps & features starts it quietly, to its end.
  quiet=$(reg_value "$key" QuietUninstallString)
  start=$EPOCHREALTIME
  status=0
  win "$driver" run "$quiet" >"$work/uninstall.out" 2>&1 || status=$?
  [ "$status" = 0 ] || {
    cat "$work/uninstall.out" >&2
    fail "$name: the uninstaller ended with $status"
  }
  echo "$name: uninstalled in $(seconds_since "$start") s"

  # The user's files alone are left, with their folders.
  [ -d "$home" ] || fail "$name: the uninstaller removed the install folder with the user's files"
  (cd "$home" && find . -type f | sed 's|^\./||' | LC_ALL=C sort) >"$work/left.list"
  printf '%s\n' examples/mine.cfg result.txt | diff -u - "$work/left.list" >&2 ||
    fail "$name: the uninstaller left other files than the user's (- missing, + stray)"
  cmp -s "$home/examples/mine.cfg" "$src/examples/example.cfg" || fail "$name: the user's config changed"
  cmp -s "$home/result.txt" "$work/linux-result.txt" || fail "$name: the user's result changed"
  [ "$(cat "$home/../quelt notes.txt")" = $'my notes\r' ] || fail "$name: the file beside the install folder changed"
  [ -z "$(find "$home" -mindepth 1 -type d ! -name examples)" ] ||
    fail "$name: the uninstaller left empty folders"
  for lnk in "quelt.lnk" "quelt Help.lnk"; do
    [ ! -e "$(unix_path "$menu\\$lnk")" ] || fail "$name: the Start menu entry $lnk is left"
  done
  registry_mentions "$work/mentions.after"
  [ ! -s "$work/mentions.after" ] || {
    head -n 5 "$work/mentions.after" >&2
    fail "$name: the registry still names quelt after the uninstall"
  }
  cfg_keys | diff -u "$work/cfg.before" - >&2 || fail "$name: the .cfg files' keys are not as before"
  [ "$(reg_key "$machine_env" | grep -i $'^path\t' || true)" = "$machine_path_before" ] ||
    fail "$name: the machine's PATH is not as before the install"
  [ "$(reg_key "$user_env" | grep -i $'^path\t' || true)" = "$user_path_before" ] ||
    fail "$name: the user's PATH is not as before the install"

  # The next case starts from a clean folder.
  rm -rf "$home" "$(unix_path "$dir")/../quelt notes.txt"
done <<<"$cases"

echo "windows installer ok: $(basename "$installer")"
