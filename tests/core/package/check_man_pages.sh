#!/bin/sh
# The man pages format without a warning from groff.
# Usage: check_man_pages.sh PAGE...
set -eu
. "$(dirname "$0")/settings_lib.sh"
for page in "$@"; do
  warnings=$(groff -man -ww -z "$page" 2>&1) || fail "groff failed on $page"
  [ -z "$warnings" ] || fail "$page: $warnings"
  grep -q '^\.SH EXIT STATUS' "$page" || fail "$page has no EXIT STATUS section"
done
