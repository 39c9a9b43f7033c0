#!/usr/bin/env bash
# Reads every project include ("folder/file.h") of each layer's sources and
# fails on one that reaches a layer it does not build on. The layers and
# what each builds on are the map in scripts/layers.txt.
# The vocabulary, the chart code, the canvas interface and its recording twin
# include no Qt header either, and io holds no result writer: every writer is
# in formats.
#
# What differs between operating systems stays in one place per layer: in
# io, the per-system files io/os_<system>.cpp that CMake picks (and the
# constants of io/os.h); in cli, the stop signals' texts of
# cli/extract_watch.h. No other source tests the system with #if, and no
# source changes the process's current folder (chdir, current_path(p)):
# paths are resolved, never made current.
#
# No file outside platform/qt/ includes a Qt header or a header of
# platform/qt/: the program sees only the platform layer, and the backend is
# the only place that knows Qt; platform/win32/ alone among the GUI layers
# includes a header of Windows. The same holds for the tests: a GUI test goes
# through the test driver (platform/testing/, whose Qt side is
# platform/qt/testing/), so that it runs on every backend; only the Qt
# backend's own tests (tests/gui/qt/) and benchmarks (bench/gui/qt/) look
# into Qt.
#
#   scripts/check-layers.sh [SOURCE_DIR]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

map=scripts/layers.txt  # the checked tree's own map
declare -A allowed=()
nested=()  # layers inside another layer's folder, checked first
everyone=""  # what the line of layer "*" names: every layer builds on it
while IFS='|' read -r layer builds _; do
  layer=${layer//[[:space:]]/}
  read -ra builds <<<"$builds"
  [ -z "$layer" ] && continue
  if [ "$layer" = "*" ]; then
    everyone+=" ${builds[*]}"
  else
    allowed[$layer]="$layer ${builds[*]}"
    [[ $layer == */* ]] && nested+=("$layer")
  fi
done < <(sed -e 's/#.*//' "$map")
for layer in "${!allowed[@]}"; do allowed[$layer]+="$everyone"; done

# The layer of an include path or a source file: the longest known folder.
layer_of() {
  local path=$1
  for layer in "${nested[@]}"; do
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
# The Qt backend's own tests: what only Qt shows (widget classes and looks,
# accessibility events, Qt's real dialogs, the help viewer) and the tools
# that take the documentation's pictures; and its own benchmarks, which time
# Qt's painting of the Results window (paint events, scroll bars, grabbed
# pictures), something only the backend sees.
qt_backend_own="tests/gui/qt bench/gui/qt"

backend_own() {
  local file=${1#./} entry
  for entry in $qt_backend_own; do
    [[ $file == "$entry" || $file == "$entry"/* ]] && return 0
  done
  return 1
}

while IFS= read -r hit; do
  file=${hit%%:*}
  backend_own "$file" && continue
  echo "check-layers: $hit: Qt outside platform/qt/" >&2
  status=1
done < <(find . -path ./build -prune -o -path './build-*' -prune -o -path ./platform/qt -prune \
           -o \( -name '*.h' -o -name '*.cpp' \) -print | sed 's|^\./||' | sort |
           xargs grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*(<Q|"platform/qt/)' \
             /dev/null || true)
# Likewise the Win32 API: among the GUI layers only platform/win32/ includes
# the headers of Windows (the core's own place is io/os_windows.cpp).
win32_headers='windows|winuser|wingdi|winbase|windowsx|commctrl|commdlg|shellapi|shlobj|shobjidl|shlwapi|objbase|ole2|oleacc|uxtheme|gdiplus|dwmapi|shellscalingapi'
while IFS= read -r hit; do
  echo "check-layers: $hit: the Win32 API outside platform/win32/" >&2
  status=1
done < <(find platform resources config/form adjust/form results/window app -path platform/win32 -prune \
           -o \( -name '*.h' -o -name '*.cpp' \) -print 2>/dev/null | sort |
           xargs grep -niE "^[[:space:]]*#[[:space:]]*include[[:space:]]*<($win32_headers)\.h>" \
             /dev/null || true)
# The Qt backend's tests are its own: no other test builds on them.
while IFS= read -r hit; do
  file=${hit%%:*}
  backend_own "$file" && continue
  echo "check-layers: $hit: a test outside tests/gui/qt/ uses the Qt backend's tests" >&2
  status=1
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"tests/gui/qt/' \
           --include='*.h' --include='*.cpp' tests bench 2>/dev/null || true)
while IFS= read -r hit; do
  echo "check-layers: $hit: a result writer in io, whose writers are in formats" >&2
  status=1
done < <(grep -rnE 'public[[:space:]]+TResultWriter' io || true)
# The vocabulary is headers only, so that any target may use it alone.
while IFS= read -r source; do
  echo "check-layers: $source: the vocabulary holds headers only" >&2
  status=1
done < <(find vocabulary -type f ! -name '*.h' ! -name CMakeLists.txt 2>/dev/null | sort)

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
