#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a while from its seed corpus.
set -euo pipefail
build=${1:-build-fuzz}
seconds=${2:-20}
jobs=${3:-2}
cd "$(dirname "$0")/.."
if [ ! -f fuzz/CMakeLists.txt ]; then
  echo "run-fuzz: no fuzz targets yet"
  exit 0
fi
CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUELT_FUZZ=ON \
  -DQUELT_WITH_GUI=OFF -DQUELT_WITH_TESTS=OFF -DQUELT_WITH_BENCH=OFF
cmake --build "$build" -j"$jobs"
for target in fuzz/*.cpp; do
  name=$(basename "$target" .cpp)
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  seeds="fuzz/seeds/$name"
  echo "run-fuzz: $name for ${seconds}s"
  "$build/fuzz/$name" -max_total_time="$seconds" -print_final_stats=0 -rss_limit_mb=2048 \
    "$corpus" ${seeds:+$( [ -d "$seeds" ] && echo "$seeds")} 2>&1 | tail -n 3
  # libFuzzer's exit status above is lost in the pipe; check it explicitly.
  if [ "${PIPESTATUS[0]}" -ne 0 ]; then
    echo "run-fuzz: $name failed"
    exit 1
  fi
done
