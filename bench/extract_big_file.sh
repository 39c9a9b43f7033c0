#!/usr/bin/env bash
# Times quelt-extract on one large data file (2 GiB unless told otherwise),
# generated into a temporary folder and deleted afterwards, against cat of
# the same file to /dev/null; reports the peak memory of the run.
#
#   bench/extract_big_file.sh BUILD_DIR [MEGABYTES=2048]
#
# Goal: peak memory under 32 MiB whatever the size of the data file.
set -euo pipefail

build=${1:-build}
megabytes=${2:-2048}
gen="$build/bench/tool_gen_big_file"
tool="$build/cli/quelt-extract"
for exe in "$gen" "$tool"; do
  if [ ! -x "$exe" ]; then
    echo "extract_big_file: $exe not built" >&2
    exit 1
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$gen" "$work" "$megabytes"

now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", b - a }'; }

cat "$work/data/big.dat" > /dev/null  # into the page cache, as far as it fits
start=$(now)
cat "$work/data/big.dat" > /dev/null
t_cat=$(elapsed "$start" "$(now)")

# Peak resident memory in KiB and wall time of one run.
if [ -x /usr/bin/time ]; then
  start=$(now)
  /usr/bin/time -f %M -o "$work/peak" "$tool" --quiet "$work/config.cfg" "$work/result.txt" \
    "$work/data/big.dat" || true
  t_quelt=$(elapsed "$start" "$(now)")
  peak=$(tail -n 1 "$work/peak")
else
  start=$(now)
  peak=$(python3 - "$tool" "$work/config.cfg" "$work/result.txt" "$work/data/big.dat" <<'PY'
import resource, subprocess, sys
subprocess.run([sys.argv[1], "--quiet"] + sys.argv[2:], check=False)
print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)
PY
)
  t_quelt=$(elapsed "$start" "$(now)")
fi

rows=$(($(wc -l < "$work/result.txt")))
echo "extract_big_file: one data file of ${megabytes} MiB, config of 60 entries"
printf '  cat to /dev/null   %8.3f s\n' "$t_cat"
printf '  quelt-extract      %8.3f s   %5.2fx cat\n' "$t_quelt" \
  "$(awk -v a="$t_quelt" -v b="$t_cat" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')"
printf '  peak memory        %8s KiB   (goal < 32768 KiB)   result rows: %d\n' "$peak" "$rows"
