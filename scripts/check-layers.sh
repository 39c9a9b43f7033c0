#!/usr/bin/env bash
# Reads every project include ("folder/file.h") of each layer's sources and
# fails on one that reaches a layer it does not build on. The layers and
# what each may include, lowest first:
#   vocabulary              itself only: the value kinds and the result layout, which
#                           every layer may include (headers only, no Qt)
#   io                      the operating system, text streams, safe save, the result
#                           writer interface, the quoting of a CSV cell
#   results                 io
#   results/chart           io results, the canvas (platform/canvas.h); no Qt
#   formats/workbook        io results (the .xlsx writer, libxlsxwriter)
#   formats                 io formats/workbook (every result writer, and the
#                           one place that picks one)
#   extract                 io formats
#   config                  io extract
#   adjust                  io extract config
#   resources               the dialog template types (platform/dialog_template.h)
#   platform                itself only (Qt)
#   config/form             the core up to config, platform, resources
#   adjust/form             the core up to adjust, platform, resources
#   results/window          io, extract (its watch), results, platform, resources
#   app, cli                everything above (cli: the core only)
# Tests, benchmarks and fuzz targets may include anything. The chart code,
# the canvas interface and its recording twin include no Qt header either,
# and io holds no result writer: every writer is in formats.
#
#   scripts/check-layers.sh [SOURCE_DIR]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

core_up_to_config="io extract config"
declare -A allowed=(
  [vocabulary]="vocabulary"
  [io]="io"
  [extract]="io formats extract"
  [config]="$core_up_to_config"
  [adjust]="$core_up_to_config adjust"
  [results]="io results"
  [results/chart]="io results results/chart platform/canvas.h"
  [formats/workbook]="io results formats/workbook"
  [formats]="io formats formats/workbook"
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
  for layer in config/form adjust/form results/window results/chart formats/workbook; do
    [[ $path == "$layer"/* ]] && { echo "$layer"; return; }
  done
  echo "${path%%/*}"
}

may_include() {
  local layer=$1 target=$2 entry
  [[ $(layer_of "$target") == vocabulary ]] && return 0  # every layer builds on it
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
no_qt="vocabulary results/chart platform/canvas.h platform/testing/recording_canvas.h
       platform/testing/recording_canvas.cpp"
while IFS= read -r hit; do
  echo "check-layers: $hit: a Qt header where no Qt may be" >&2
  status=1
done < <(find $no_qt -name '*.h' -o -name '*.cpp' 2>/dev/null | sort |
           xargs grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<Q' /dev/null || true)
while IFS= read -r hit; do
  echo "check-layers: $hit: a result writer in io, whose writers are in formats" >&2
  status=1
done < <(grep -rnE 'public[[:space:]]+TResultWriter' io || true)
# The vocabulary is headers only, so that any target may use it alone.
while IFS= read -r source; do
  echo "check-layers: $source: the vocabulary holds headers only" >&2
  status=1
done < <(find vocabulary -type f ! -name '*.h' ! -name CMakeLists.txt 2>/dev/null | sort)
[ $status -eq 0 ] && echo "check-layers: every include follows the layer order"
exit $status
