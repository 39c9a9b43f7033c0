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
  # Each entry of a section once, each DIAGNOSTICS entry headed by its
  # message in bold, each .nf block closed before the text goes on. The
  # tag of a .TP is its next line that is not a .if, .ie or .el.
  faults=$(awk '
    /^\.SH/ { section = $0; delete seen; tag = 0 }
    /^\.nf/ { open = NR }
    /^\.fi/ { open = 0 }
    open && /^\.(TP|SH|SS|PP)/ { print "line " open ": .nf not closed before line " NR; open = 0 }
    tag && !/^\.(if|ie|el)/ {
      tag = 0
      if (section == ".SH DIAGNOSTICS" && $0 !~ /^\.(B|BI|IB|BR)( |$)/)
        print "line " NR ": a DIAGNOSTICS entry not headed by its message: " $0
      if (!/^\.\\}/ && seen[$0]++) print "line " NR ": an entry given twice: " $0
    }
    /^\.TP/ { tag = 1 }
  ' "$page")
  [ -z "$faults" ] || fail "$page: $faults"
done
