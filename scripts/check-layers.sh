#!/usr/bin/env bash
# Reads every project include ("folder/file.h") of each layer's sources and
# fails on one that reaches a layer it does not build on. The layers and
# what each may include, lowest first:
#   io                      the operating system, the folder search, text streams, safe
#                           save, the CSV writers
#   results                 io
#   results/chart           io results, the canvas (platform/canvas.h); no Qt
#   workbook                io results (the .xlsx writer, libxlsxwriter)
#   formats                 io workbook (the one place that picks a result writer)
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
# the canvas interface and its recording twin include no Qt header either.
#
# What differs between operating systems stays in one place per layer: in
# io, the per-system files io/os_<system>.cpp that CMake picks (and the
# constants of io/os.h); in cli, the stop signals' texts of
# cli/extract_watch.h. No other source tests the system with #if, and no
# source changes the process's current folder (chdir, current_path(p)):
# paths are resolved, never made current.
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
no_qt="results/chart platform/canvas.h platform/testing/recording_canvas.h
       platform/testing/recording_canvas.cpp"
while IFS= read -r hit; do
  echo "check-layers: $hit: a Qt header where no Qt may be" >&2
  status=1
done < <(find $no_qt -name '*.h' -o -name '*.cpp' 2>/dev/null | sort |
           xargs grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<Q' /dev/null || true)

system_test='^[[:space:]]*#[[:space:]]*(if|ifdef|ifndef|elif)\b.*(^|[^[:alnum:]_])(_WIN32|_WIN64|__linux__|__unix__|__APPLE__|_MSC_VER|__MINGW32__|__MINGW64__|__CYGWIN__|__FreeBSD__)([^[:alnum:]_]|$)'
system_places="io/os.h cli/extract_watch.h"
sources=$(for layer in "${!allowed[@]}"; do [ -d "$layer" ] && find "$layer" -name '*.h' -o -name '*.cpp'; done | sort -u)
while IFS= read -r hit; do
  file=${hit%%:*}
  case " $system_places " in *" $file "*) continue ;; esac
  echo "check-layers: $hit: a test of the system outside its one place (io/os_<system>.cpp)" >&2
  status=1
done < <(printf '%s\n' $sources | xargs grep -nE "$system_test" /dev/null || true)
while IFS= read -r hit; do
  echo "check-layers: $hit: changes the process's current folder" >&2
  status=1
done < <(printf '%s\n' $sources |
           xargs grep -nP '(^|[^[:alnum:]_])(_w?chdir|chdir|_chdrive|SetCurrentDirectory[AW]?)\s*\(|current_path\((?!\s*(ec)?\s*\))' /dev/null || true)
[ $status -eq 0 ] && echo "check-layers: every include follows the layer order; system tests and folders in their place"
exit $status
