# Timing helpers the benchmark scripts share; sourced, not run.

now() { date +%s.%N; }

# Best wall time of three runs of the command, in seconds.
best_of_three() {
  local best="" start end t
  for _ in 1 2 3; do
    start=$(now)
    "$@"
    end=$(now)
    t=$(echo "$start $end" | awk '{ printf "%.4f", $2 - $1 }')
    if [ -z "$best" ] || awk -v a="$t" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$t; fi
  done
  echo "$best"
}

# a / b with two decimals.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
