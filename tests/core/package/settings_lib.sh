# Shared by the package tests: reading the settings file and the help file's
# pictures the way the program does.

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# ini_value FILE SECTION KEY: the value of KEY in [SECTION], with the INI
# rules the program keeps (names without regard to case, ';' comments,
# value trimmed, one pair of surrounding quotes removed, CR LF or LF).
ini_value() {
  awk -v want_section="$2" -v want_key="$3" '
    function trim(s) { sub(/^[ \t]+/, "", s); sub(/[ \t]+$/, "", s); return s }
    { sub(/\r$/, "") }
    /^[ \t]*;/ { next }
    /^[ \t]*\[/ {
      s = $0; sub(/^[ \t]*\[/, "", s); sub(/\].*$/, "", s)
      in_section = (tolower(trim(s)) == tolower(want_section))
      next
    }
    in_section && index($0, "=") > 0 {
      k = trim(substr($0, 1, index($0, "=") - 1))
      if (tolower(k) == tolower(want_key)) {
        v = trim(substr($0, index($0, "=") + 1))
        if (v ~ /^".*"$/ && length(v) >= 2) v = substr(v, 2, length(v) - 2)
        print v
        exit
      }
    }
  ' "$1"
}

# check_help_pictures HTML: every <img src> of the help file is a PNG beside it.
check_help_pictures() {
  html=$1
  dir=$(dirname "$html")
  grep -o '<img[^>]*src="[^"]*"' "$html" | sed 's/.*src="\([^"]*\)"/\1/' | while read -r src; do
    [ -f "$dir/$src" ] || fail "picture $src of $html is missing"
    head -c 4 "$dir/$src" | od -An -c | grep -q 'P   N   G' || fail "picture $src is not a PNG"
  done
}
