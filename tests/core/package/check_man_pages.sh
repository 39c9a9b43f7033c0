#!/bin/sh
# The man pages format without a warning from groff, also as the Windows zip
# renders them.
# Usage: check_man_pages.sh PAGE...
set -eu
. "$(dirname "$0")/settings_lib.sh"
for page in "$@"; do
  warnings=$(groff -man -ww -z "$page" 2>&1) || fail "groff failed on $page"
  [ -z "$warnings" ] || fail "$page: $warnings"
  # As the Windows zip renders it.
  warnings=$(groff -man -ww -z -rwindows=1 "$page" 2>&1) || fail "groff failed on $page for Windows"
  [ -z "$warnings" ] || fail "$page for Windows: $warnings"
  grep -q '^\.SH EXIT STATUS' "$page" || fail "$page has no EXIT STATUS section"
done
