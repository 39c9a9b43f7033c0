#!/usr/bin/env bash
# Times quelt-extract over a generated set of 2,000 data files (400 feature
# lines each, a config of 60 entries) against the floor, cat of the same files
# to /dev/null, and against the same extraction written in awk (mawk). Then
# compares peak memory over 200 and 2,000 files.
#
#   bench/extract_vs_cat.sh BUILD_DIR [FILES=2000]
#
# Goals: quelt-extract under 1.5x the cat time, at least 3x faster than mawk,
# and a peak memory that does not grow with the number of files.
set -euo pipefail

build=${1:-build}
files=${2:-2000}
small=$((files / 10))
gen="$build/bench/tool_gen_dataset"
tool="$build/cli/quelt-extract"
for exe in "$gen" "$tool"; do
  if [ ! -x "$exe" ]; then
    echo "extract_vs_cat: $exe not built" >&2
    exit 1
  fi
done
awk_cmd=$(command -v mawk || command -v awk)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$gen" "$work/big" "$files"
"$gen" "$work/small" "$small"

# The extraction in awk, as a user would write it: config first, then the
# data files; the same cells as quelt-extract.
cat > "$work/extract.awk" <<'AWK'
BEGIN {
    ORS = "\r\n"
    split("ACT NOM UTOL LTOL DEV EXC", kind, " ")
    split("27 38 49 57 65 73", col, " ")
    split("11 11 8 8 8 8", width, " ")
}
function strip(s) { gsub(/ /, "", s); return s }
function finish(   row, e, k, c) {
    if (file == "") return
    if (!header) { print "Error in processing header for " file; return }
    row = file
    for (e = 1; e <= n; e++)
        for (k = 1; k <= 6; k++)
            if (want[e, k]) row = row "," ((key[e] in captured) ? val[key[e], k] : " ")
    print row
}
{ sub(/\r$/, "") }
FNR == NR {
    if (FNR == 1) next
    if (FNR == 2) { count = substr($0, 1, 4) + 0; next }
    if (n >= count) next
    split($0, f, "\t")
    sy = substr(f[2], 1, 2)
    if (length(sy) == 1) sy = sy " "
    key[++n] = sprintf("%4s", f[1]) sy
    wanted[key[n]] = 1
    for (k = 1; k <= 6; k++) want[n, k] = (substr(f[k + 2], 1, 1) == "X")
    next
}
FNR == 1 {
    if (!titled) {
        titles = "File Name"
        for (e = 1; e <= n; e++)
            for (k = 1; k <= 6; k++)
                if (want[e, k])
                    titles = titles ",ADR:" strip(substr(key[e], 1, 4)) " SY:" strip(substr(key[e], 5)) " " kind[k]
        print titles
        titled = 1
    }
    finish()
    file = FILENAME; sub(/.*\//, "", file)
    header = 0; current = "    "
    delete captured
}
!header { if (substr($0, 1, 4) == "ADR|") { header = 1; current = "ADR|" } next }
{
    if (length($0) >= 4 && substr($0, 1, 4) != "    ") current = substr($0, 1, 4)
    k = current substr($0, 25, 2)
    if ((k in wanted) && !(k in captured)) {
        captured[k] = 1
        for (c = 1; c <= 6; c++) val[k, c] = strip(substr($0, col[c], width[c]))
    }
}
END { finish() }
AWK

# shellcheck source=bench/timing.sh
. "$(dirname "$0")/timing.sh"

run_cat() { cat "$work/big"/data/*.dat > /dev/null; }
run_quelt() { "$tool" --quiet "$work/big/config.cfg" "$work/quelt.txt" "$work/big/data/*.dat"; }
run_awk() { "$awk_cmd" -f "$work/extract.awk" "$work/big/config.cfg" "$work/big"/data/*.dat > "$work/awk.txt"; }

run_cat  # warm the page cache
t_cat=$(best_of_three run_cat)
t_quelt=$(best_of_three run_quelt)
t_awk=$(best_of_three run_awk)

if cmp -s "$work/quelt.txt" "$work/awk.txt"; then
  same="the same bytes"
else
  same="DIFFERENT bytes (check extract.awk)"
fi

echo "extract_vs_cat: $files data files of 400 feature lines, config of 60 entries"
printf '  cat to /dev/null   %8.3f s\n' "$t_cat"
printf '  quelt-extract      %8.3f s   %5.2fx cat    (goal < 1.50x)\n' "$t_quelt" \
  "$(awk -v a="$t_quelt" -v b="$t_cat" 'BEGIN { printf "%.2f", a / b }')"
printf '  %-18s %8.3f s   %5.2fx slower than quelt-extract (goal >= 3x)\n' "$(basename "$awk_cmd")" \
  "$t_awk" "$(awk -v a="$t_awk" -v b="$t_quelt" 'BEGIN { printf "%.2f", a / b }')"
echo "  awk and quelt-extract wrote $same"

# Peak resident memory of one quelt-extract run, in KiB.
peak_kib() {
  local cfg=$1 pattern=$2
  if [ -x /usr/bin/time ]; then
    /usr/bin/time -f %M -o "$work/peak" "$tool" --quiet "$cfg" "$work/peak.txt" "$pattern"
    tail -n 1 "$work/peak"
  elif command -v python3 > /dev/null; then
    python3 - "$tool" "$cfg" "$work/peak.txt" "$pattern" <<'PY'
import resource, subprocess, sys
subprocess.run([sys.argv[1], "--quiet"] + sys.argv[2:], check=False)
print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)
PY
  else
    echo "n/a"
  fi
}
m_small=$(peak_kib "$work/small/config.cfg" "$work/small/data/*.dat")
m_big=$(peak_kib "$work/big/config.cfg" "$work/big/data/*.dat")
echo "  peak memory: $small files ${m_small} KiB, $files files ${m_big} KiB"
