#!/usr/bin/env bash
# Cross-builds the core, the command-line tools, the Win32 backend of the
# platform layer with the forms, and that backend's tests for 64-bit Windows with
# mingw-w64, warnings as errors, statically linked: each .exe needs no DLL
# but the system's, which scripts/check-windows-imports.sh checks. `make test`
# runs the CLI tests against the result under Wine, and the Win32 GUI tests
# under Wine on a virtual screen; needs Debian's g++-mingw-w64-x86-64-posix.
# The workbook is written over zlib (Debian's libz-mingw-w64-dev, linked
# statically); Debian has no libzip or expat for mingw, so quelt-report of
# this build reads the CSV formats only.
#
#   scripts/check-windows.sh [BUILD=build-windows]
set -euo pipefail
build=${1:-build-windows}
cd "$(dirname "$0")/.."
mkdir -p "$build/shim/include" "$build/shim/cmake"
build=$(cd "$build" && pwd)

cat > "$build/toolchain.cmake" <<'TOOLCHAIN'
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
TOOLCHAIN

# CLI11 is header-only, but its package puts all of /usr/include on the
# include path, where the host's C headers would shadow mingw's.
ln -sfn /usr/include/CLI "$build/shim/include/CLI"
cat > "$build/shim/cmake/CLI11Config.cmake" <<SHIM
add_library(CLI11::CLI11 INTERFACE IMPORTED)
set_target_properties(CLI11::CLI11 PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "$build/shim/include")
SHIM

cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$build/toolchain.cmake" \
  -DCLI11_DIR="$build/shim/cmake" -DCMAKE_BUILD_TYPE=Release \
  -DQUELT_WITH_GUI=ON -DQUELT_GUI_BACKEND=win32 -DQUELT_WITH_TESTS=ON -DQUELT_WITH_BENCH=OFF \
  -DQUELT_WITH_WORKBOOK_READER=OFF -DZLIB_USE_STATIC_LIBS=ON >/dev/null
cmake --build "$build" -j"${JOBS:-4}"
# Only DLLs that every Windows has may be imported, by every program of the
# build (the compiler's own checks and the Wine prefixes of the screenshots
# left out).
mapfile -t exes < <(find "$build" -name '*.exe' ! -path '*/CMakeFiles/*' ! -path '*/_CPack_Packages/*' \
  ! -path '*/drive_c/*' \
  ! -path "$build/installer/*" ! -name '*-setup.exe' | sort)
scripts/check-windows-imports.sh "${exes[@]}"
echo "check-windows: built $build/cli/quelt-extract.exe, quelt-adjust.exe, quelt-config.exe and quelt-report.exe"
