#!/usr/bin/env bash
# Times quelt-extract writing each result format over the generated set of
# 2,000 data files of extract_vs_cat.sh (400 feature lines each, a config of
# 60 entries): today's CSV, the decimal-comma CSV and the workbook. Then
# measures the workbook writer's peak memory over 200 and 20,000 rows of 60
# values (bench/tool_write_result, no data files), without and with values
# out of tolerance.
#
#   bench/formats_vs_csv.sh BUILD_DIR [FILES=2000]
#
# Goals: the decimal-comma CSV within 1.2x of the CSV time, the workbook
# within 2x; a workbook's peak memory that does not grow with its rows (the
# comments of values out of tolerance, at most 10,000, stay in memory,
# deflated, until the file is closed).
set -euo pipefail

build=${1:-build}
files=${2:-2000}
gen="$build/bench/tool_gen_dataset"
writer="$build/bench/tool_write_result"
tool="$build/cli/quelt-extract"
for exe in "$gen" "$writer" "$tool"; do
  if [ ! -x "$exe" ]; then
    echo "formats_vs_csv: $exe not built" >&2
    exit 1
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$gen" "$work/set" "$files"
cat "$work/set"/data/*.dat > /dev/null  # into the page cache

# shellcheck source=bench/timing.sh
. "$(dirname "$0")/timing.sh"
run() { "$tool" --quiet --format "$1" "$work/set/config.cfg" "$work/result.$1" "$work/set/data/*.dat"; }

t_csv=$(best_of_three run csv)
t_comma=$(best_of_three run csv-decimal-comma)
t_book=$(best_of_three run xlsx)

echo "formats_vs_csv: $files data files of 400 feature lines, config of 60 entries"
printf '  csv                 %8.3f s\n' "$t_csv"
printf '  csv-decimal-comma   %8.3f s   %5.2fx csv    (goal < 1.20x)\n' "$t_comma" "$(ratio "$t_comma" "$t_csv")"
printf '  xlsx                %8.3f s   %5.2fx csv    (goal < 2.00x)\n' "$t_book" "$(ratio "$t_book" "$t_csv")"

# Peak resident memory of one run of the writer tool, in KiB.
peak_kib() {
  if [ -x /usr/bin/time ]; then
    /usr/bin/time -f %M -o "$work/peak" "$writer" "$@"
    tail -n 1 "$work/peak"
  else
    python3 - "$writer" "$@" <<'PY'
import resource, subprocess, sys
subprocess.run(sys.argv[1:], check=False)
print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)
PY
  fi
}
m_small=$(peak_kib xlsx "$work/w.xlsx" 200 60 0)
m_big=$(peak_kib xlsx "$work/w.xlsx" 20000 60 0)
m_out=$(peak_kib xlsx "$work/w.xlsx" 20000 60 1)
comments=$(unzip -p "$work/w.xlsx" xl/comments1.xml 2>/dev/null | grep -o '<comment ' | wc -l || echo "?")
echo "  workbook peak memory, rows of 60 values: 200 rows ${m_small} KiB, 20,000 rows ${m_big} KiB;"
echo "    20,000 rows with one ACT in 40 out of tolerance (${comments} comments) ${m_out} KiB"
