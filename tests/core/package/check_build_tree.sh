#!/bin/sh
# The build tree's Tamrel.ini, beside the quelt executable, names the build
# tree's copy of the help file, and that copy is the current one.
# Usage: check_build_tree.sh TAMREL_INI HELP_SOURCE_DIR
set -eu
. "$(dirname "$0")/settings_lib.sh"

ini=$1
src=$2
[ -f "$ini" ] || fail "no $ini beside the program"
help=$(ini_value "$ini" Application HelpDir)
[ -n "$help" ] || fail "$ini has no HelpDir in [Application]"
case "$help" in /*) ;; *) fail "HelpDir is not a whole path: $help" ;; esac
[ -f "$help" ] || fail "HelpDir names $help, which does not exist"
[ "$(basename "$help")" = quelt.html ] || fail "HelpDir names $help, not the help file"
help_dir=$(dirname "$help")
(cd "$src" && find . -name '*.html' -o -name '*.png') | while read -r f; do
  cmp -s "$src/$f" "$help_dir/$f" || fail "the build tree's copy of $f is missing or stale"
done
check_help_pictures "$help"
echo "build tree help: $help"
