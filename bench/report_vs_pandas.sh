#!/usr/bin/env bash
# Times quelt-report over a generated result file of 20,000 rows of 600 value
# columns (about 70 MB; bench/result_gen.h) against pandas doing less on the
# same file: read_csv and describe(), no verdicts, no limits. Then measures
# quelt-report's peak memory.
#
#   bench/report_vs_pandas.sh BUILD_DIR [ROWS=20000] [COLUMNS=600]
#
# Goals: quelt-report at 300 MB/s or more, at least 10x faster than pandas,
# and a peak memory below 3x the file size.
set -euo pipefail

build=${1:-build}
rows=${2:-20000}
columns=${3:-600}
gen="$build/bench/tool_gen_result"
tool="$build/cli/quelt-report"
for exe in "$gen" "$tool"; do
  if [ ! -x "$exe" ]; then
    echo "report_vs_pandas: $exe not built" >&2
    exit 1
  fi
done

# Debian's Python, which python3-pandas installs into, even where another
# python3 comes first on the PATH.
python=python3
if [ -x /usr/bin/python3 ]; then python=/usr/bin/python3; fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
result="$work/result.txt"
"$gen" "$result" "$rows" "$columns"
bytes=$(wc -c < "$result")
cat "$result" > /dev/null  # into the page cache

# shellcheck source=bench/timing.sh
. "$(dirname "$0")/timing.sh"

run_quelt() { "$tool" "$result" > /dev/null; }
t_quelt=$(best_of_three run_quelt)
mb_s=$(awk -v b="$bytes" -v t="$t_quelt" 'BEGIN { printf "%.0f", b / 1e6 / t }')

echo "report_vs_pandas: $rows rows of $columns value columns, $(awk -v b="$bytes" 'BEGIN { printf "%.1f", b / 1e6 }') MB"
printf '  quelt-report       %8.3f s   %5s MB/s   (goal >= 300 MB/s)\n' "$t_quelt" "$mb_s"

# pandas: the time inside Python of read_csv and describe(), best of three;
# a single blank is "not in the file", so it is read as NaN to keep the
# columns numeric.
if "$python" -c 'import pandas' 2> /dev/null; then
  t_pandas=$("$python" - "$result" <<'PY'
import sys, time
import pandas as pd
best = None
for _ in range(3):
    start = time.perf_counter()
    frame = pd.read_csv(sys.argv[1], na_values=[" "])
    frame.describe()
    t = time.perf_counter() - start
    best = t if best is None or t < best else best
print(f"{best:.4f}")
PY
)
  printf '  pandas             %8.3f s   %5.1fx slower than quelt-report (goal >= 10x)\n' "$t_pandas" \
    "$(awk -v a="$t_pandas" -v b="$t_quelt" 'BEGIN { printf "%.1f", a / b }')"
else
  echo "  pandas             not installed (python3-pandas), not compared"
fi

# Peak resident memory of one run.
if [ -x /usr/bin/time ]; then
  /usr/bin/time -v "$tool" "$result" > /dev/null 2> "$work/time.txt"
  kib=$(awk -F: '/Maximum resident set size/ { gsub(/ /, "", $2); print $2 }' "$work/time.txt")
else
  kib=$("$python" - "$tool" "$result" <<'PY'
import resource, subprocess, sys
subprocess.run([sys.argv[1], sys.argv[2]], stdout=subprocess.DEVNULL, check=False)
print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)
PY
)
fi
printf '  peak memory        %8.1f MB   %5.2fx the file size (goal < 3x)\n' \
  "$(awk -v k="$kib" 'BEGIN { printf "%.1f", k * 1024 / 1e6 }')" \
  "$(awk -v k="$kib" -v b="$bytes" 'BEGIN { printf "%.2f", k * 1024 / b }')"
