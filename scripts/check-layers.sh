#!/usr/bin/env bash
# Reads every project include ("folder/file.h") of each layer's sources and
# fails on one that reaches a layer it does not build on. The layers and
# what each may include, lowest first:
#   io                      the operating system, text streams, safe save, the CSV writers
#   results                 io
#   results/chart           io results, the canvas (platform/canvas.h); no Qt
#   workbook                io results (the .xlsx writer, libxlsxwriter)
#   formats                 io workbook (the one place that picks a result writer)
#   extract                 io formats
#   config                  io extract
#   adjust                  io extract config
#   resources               the dialog template types (platform/dialog_template.h)
#   platform                itself only; its backend in platform/qt/ (Qt)
#   config/form             the core up to config, platform, resources
#   adjust/form             the core up to adjust, platform, resources
#   results/window          io, extract (its watch), results, platform, resources
#   app, cli                everything above (cli: the core only)
# Tests, benchmarks and fuzz targets may include anything else.
#
# No file outside platform/qt/ includes a Qt header or a header of
# platform/qt/: the program sees only the platform layer, and the backend is
# the only place that knows Qt. The files not there yet are listed once, in
# qt_not_yet below.
#
#   scripts/check-layers.sh [SOURCE_DIR]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

core_up_to_config="io extract config"
declare -A allowed=(
  [io]="io"
  [extract]="io formats extract"
  [config]="$core_up_to_config"
  [adjust]="$core_up_to_config adjust"
  [results]="io results"
  [results/chart]="io results results/chart platform/canvas.h"
  [workbook]="io results workbook"
  [formats]="io workbook formats"
  [resources]="resources platform/dialog_template.h"
  [platform]="platform"
  [config/form]="$core_up_to_config config/form platform resources"
  [adjust/form]="$core_up_to_config adjust adjust/form platform resources"
  [results/window]="io extract results results/chart results/window platform resources"
  [app]="$core_up_to_config adjust results formats config/form adjust/form results/window platform resources app"
  [cli]="$core_up_to_config adjust results formats cli"
)

# The layer of an include path or a source file: the longest known folder.
layer_of() {
  local path=$1
  for layer in config/form adjust/form results/window results/chart; do
    [[ $path == "$layer"/* ]] && { echo "$layer"; return; }
  done
  echo "${path%%/*}"
}

may_include() {
  local layer=$1 target=$2 entry
  for entry in ${allowed[$layer]}; do
    [[ $target == "$entry" || $(layer_of "$target") == "$entry" ]] && return 0
  done
  return 1
}

status=0
for layer in "${!allowed[@]}"; do
  [ -d "$layer" ] || continue
  while IFS= read -r file; do
    [ "$(layer_of "$file")" = "$layer" ] || continue
    while IFS= read -r target; do
      case $target in */*) ;; *) continue ;; esac  # same-folder and generated headers
      if ! may_include "$layer" "$target"; then
        echo "check-layers: $file includes $target, which $layer does not build on" >&2
        status=1
      fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
  done < <(find "$layer" -name '*.h' -o -name '*.cpp' | sort)
done
# Still written on Qt directly, each to move onto the platform layer (or,
# for test and benchmark helpers, into the Qt backend's own test code):
#   results/window/ (the files named) the Results window's frame, its live
#                               reading, watch runner and chart views, onto the
#                               frame window, the layer's timers and file watch
#   platform/testing/gui_test*  the test driver's Qt side, to platform/qt/
#   tests/gui/, tests/support/form_fixture.h,
#   tests/core/package/help_window_test.cpp, bench/gui/
#                               tests and benchmarks that look into widgets,
#                               to go through the test driver as they change
qt_not_yet="results/window/results_window.h results/window/results_window.cpp
            results/window/live_result.h results/window/live_result.cpp
            results/window/result_charts.h results/window/result_charts.cpp
            results/window/watch_runner.h results/window/watch_runner.cpp
            platform/testing/gui_test.h platform/testing/gui_test.cpp
            platform/testing/gui_test_main.cpp tests/gui tests/support/form_fixture.h
            tests/core/package/help_window_test.cpp bench/gui"

not_yet() {
  local file=${1#./} entry
  for entry in $qt_not_yet; do
    [[ $file == "$entry" || $file == "$entry"/* ]] && return 0
  done
  return 1
}

while IFS= read -r hit; do
  file=${hit%%:*}
  not_yet "$file" && continue
  echo "check-layers: $hit: Qt outside platform/qt/" >&2
  status=1
done < <(find . -path ./build -prune -o -path './build-*' -prune -o -path ./platform/qt -prune \
           -o \( -name '*.h' -o -name '*.cpp' \) -print | sed 's|^\./||' | sort |
           xargs grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*(<Q|"platform/qt/)' \
             /dev/null || true)
[ $status -eq 0 ] && echo "check-layers: every include follows the layer order"
exit $status
