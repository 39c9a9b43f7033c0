#!/usr/bin/env bash
# Times quelt-extract --watch on Linux:
#  1. the delay from a data file's completion to its row in the result file,
#     over files moved in whole and files written in pieces, arriving at
#     random moments of the interval (--interval 1);
#  2. the idle cost: the CPU time the watch uses over IDLE seconds while the
#     watched folder holds FILES data files (all with their rows) and nothing
#     changes, at the default interval of 2 s.
#
#   bench/watch_bench.sh BUILD_DIR [IDLE=20] [FILES=10000]
#
# Goals: every delay at most two intervals; idle under 1% of one core.
set -euo pipefail

build=${1:-build}
idle=${2:-20}
files=${3:-10000}
gen="$build/bench/tool_gen_dataset"
tool="$build/cli/quelt-extract"
for exe in "$gen" "$tool"; do
  if [ ! -x "$exe" ]; then
    echo "watch_bench: $exe not built" >&2
    exit 1
  fi
done
if [ ! -r /proc/self/stat ]; then
  echo "watch_bench: needs /proc (Linux)" >&2
  exit 1
fi

work=$(mktemp -d)
watch_pid=""
stop_watch() {
  if [ -n "$watch_pid" ]; then
    kill -TERM "$watch_pid" 2> /dev/null || true
    wait "$watch_pid" 2> /dev/null || true
    watch_pid=""
  fi
}
trap 'stop_watch; rm -rf "$work"' EXIT

now() { date +%s.%N; }
# Waits until FILE holds a line beginning with TEXT; fails after 60 s.
wait_for_row() {
  local file=$1 text=$2 tries=0
  until grep -q -F -- "$text" "$file" 2> /dev/null; do
    tries=$((tries + 1))
    if [ "$tries" -gt 12000 ]; then
      echo "watch_bench: no row for $text" >&2
      exit 1
    fi
    sleep 0.005
  done
}
# Sum of user and system CPU time of a process, in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# --- 1. Delay from completion to row ------------------------------------
interval=1
count=10
"$gen" "$work/stage" "$count" 60 400 > /dev/null
mkdir -p "$work/lat"
"$tool" --quiet --watch --interval "$interval" "$work/stage/config.cfg" "$work/lat.txt" \
  "$work/lat/*.dat" &
watch_pid=$!
until [ -s "$work/lat.txt" ]; do sleep 0.01; done

delays=()
for ((i = 0; i < count; i++)); do
  name=$(printf 'part-%05d.dat' "$i")
  sleep "0.$((RANDOM % 1000))"  # a random moment of the interval
  if ((i % 2 == 0)); then
    # Moved in whole: complete at once.
    cp "$work/stage/data/$name" "$work/lat.tmp"
    done_at=$(now)
    mv "$work/lat.tmp" "$work/lat/$name"
  else
    # Written in four pieces, 100 ms apart: complete after the last one.
    size=$(stat -c %s "$work/stage/data/$name")
    piece=$((size / 4 + 1))
    for p in 0 1 2 3; do
      dd if="$work/stage/data/$name" of="$work/lat/$name" bs="$piece" skip="$p" seek="$p" \
        count=1 conv=notrunc status=none
      [ "$p" -lt 3 ] && sleep 0.1
    done
    done_at=$(now)
  fi
  wait_for_row "$work/lat.txt" "$name,"
  delays+=("$(echo "$done_at $(now)" | awk '{ printf "%.3f", $2 - $1 }')")
done
stop_watch

printf '%s\n' "${delays[@]}" | awk -v n="$count" -v iv="$interval" '
  { s += $1; if (NR == 1 || $1 < lo) lo = $1; if ($1 > hi) hi = $1 }
  END {
    printf "watch_bench: delay from a data file'"'"'s completion to its row, %d files, --interval %g\n", n, iv
    printf "  min %6.3f s   mean %6.3f s   max %6.3f s   (goal: max <= %g s, two intervals)%s\n",
      lo, s / n, hi, 2 * iv, hi <= 2 * iv ? "" : "   MISSED"
  }'

# --- 2. Idle cost over a full folder --------------------------------------
"$gen" "$work/idle" "$files" 5 10 > /dev/null
"$tool" --quiet --watch "$work/idle/config.cfg" "$work/idle.txt" "$work/idle/data/*.dat" &
watch_pid=$!
last=$(printf 'part-%05d.dat' $((files - 1)))
wait_for_row "$work/idle.txt" "$last,"
sleep 3  # the batch that wrote the backlog is over
rows=$(($(wc -l < "$work/idle.txt") - 1))
hz=$(getconf CLK_TCK)
t0=$(now)
c0=$(cpu_ticks "$watch_pid")
sleep "$idle"
c1=$(cpu_ticks "$watch_pid")
t1=$(now)
stop_watch

awk -v c0="$c0" -v c1="$c1" -v t0="$t0" -v t1="$t1" -v hz="$hz" -v files="$files" \
  -v rows="$rows" '
  BEGIN {
    cpu = (c1 - c0) / hz
    share = 100 * cpu / (t1 - t0)
    printf "watch_bench: idle cost, %d data files watched (%d rows), --interval 2\n", files, rows
    printf "  CPU %.2f s over %.1f s = %.3f%% of one core   (goal < 1%%)%s\n",
      cpu, t1 - t0, share, share < 1 ? "" : "   MISSED"
  }'
