#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a while from its seed
# corpus. Usage: run-fuzz.sh [BUILD] [SECONDS] [JOBS]
# Fails when a target does not build or when a fuzzer finds an input that
# crashes, leaks or hangs; that input is kept under BUILD/artifacts/.
set -euo pipefail
build=${1:-build-fuzz}
seconds=${2:-20}
jobs=${3:-2}
cd "$(dirname "$0")/.."

shopt -s nullglob
targets=(fuzz/*.cpp)
if [ ${#targets[@]} -eq 0 ]; then
  echo "run-fuzz: no fuzz targets"
  exit 0
fi

CXX=${FUZZ_CXX:-clang++} cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUELT_FUZZ=ON \
  -DQUELT_WITH_GUI=OFF -DQUELT_WITH_TESTS=OFF -DQUELT_WITH_BENCH=OFF >/dev/null
names=()
for target in "${targets[@]}"; do
  names+=("$(basename "$target" .cpp)")
done
cmake --build "$build" -j"$jobs" --target "${names[@]}"

status=0
for name in "${names[@]}"; do
  corpus="$build/corpus/$name"
  artifacts="$build/artifacts/$name"
  log="$build/fuzz-$name.log"
  mkdir -p "$corpus" "$artifacts"
  dirs=("$corpus")
  if [ -d "fuzz/seeds/$name" ]; then
    dirs+=("fuzz/seeds/$name")
  fi
  echo "run-fuzz: $name for ${seconds}s"
  if "$build/fuzz/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$artifacts/" "${dirs[@]}" >"$log" 2>&1; then
    grep -E '^stat::number_of_executed_units|^Done' "$log" || true
  else
    echo "run-fuzz: $name FAILED; input kept in $artifacts/"
    tail -n 40 "$log"
    status=1
  fi
done
exit $status
