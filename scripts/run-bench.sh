#!/usr/bin/env bash
# Runs every benchmark of a build tree: the Google Benchmark programs in
# BUILD/bench (and BUILD/bench/gui with the Qt backend's own in
# BUILD/bench/gui/qt when built; the GUI ones offscreen), then the end-to-end timings of
# quelt-extract against cat and mawk, of its result formats against its CSV,
# of quelt-report against pandas, then the delay and idle cost of
# quelt-extract --watch, and the Windows build of quelt-extract under Wine
# when build-windows (or WINDOWS_TOOLS) holds it.
#
#   scripts/run-bench.sh [BUILD=build]
set -euo pipefail
build=${1:-build}
cd "$(dirname "$0")/.."

if [ ! -d "$build/bench" ]; then
  echo "run-bench: no benchmarks in $build (configure with QUELT_WITH_BENCH=ON, no sanitizers)" >&2
  exit 1
fi

shopt -s nullglob
for exe in "$build"/bench/*_bench "$build"/bench/gui/*_bench "$build"/bench/gui/qt/*_bench; do
  [ -x "$exe" ] || continue
  echo "== $(basename "$exe")"
  QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$exe" --benchmark_counters_tabular=true
done

echo "== extract_vs_cat"
bench/extract_vs_cat.sh "$build"

echo "== formats_vs_csv"
bench/formats_vs_csv.sh "$build"

echo "== report_vs_pandas"
bench/report_vs_pandas.sh "$build"
echo "== watch"
bench/watch_bench.sh "$build"
echo "== extract_big_file"
bench/extract_big_file.sh "$build"
if [ -x "${WINDOWS_TOOLS:-build-windows/cli}/quelt-extract.exe" ]; then
  echo "== windows_vs_linux"
  bench/windows_vs_linux.sh "$build" "${WINDOWS_TOOLS:-build-windows/cli}"
fi
