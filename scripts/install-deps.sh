#!/usr/bin/env bash
# Installs the Debian packages of one group, asking apt-get only for those
# that are missing. Safe to run again and again.
#
# Usage: install-deps.sh [GROUP]
#   run      what building and running the programs needs (make run, make install)
#   package  run, and what building the Debian package needs (make package)
#   test     package, and what the tests, the sanitizer and fuzz builds, the
#            benchmarks and the screenshots need (make test; LibreOffice and
#            openpyxl read the result files back); the default. It also holds
#            the Windows build: mingw-w64 and its zlib cross-build the command-line tools
#            (make windows-tools, make package-windows), Wine runs them and
#            the unpacked zip in the tests, groff-base renders the zip's man
#            pages as text, unzip unpacks it, icoutils and librsvg2-bin make
#            the programs' icon (and read it back in the tests), nsis makes
#            the installer; googletest's sources build the Win32 GUI tests,
#            which run under Wine on Xvfb
set -euo pipefail

group=${1:-test}

run_packages=(
  g++ make cmake pkg-config gzip
  qt6-base-dev
  libcli11-dev
  zlib1g-dev libzip-dev libexpat1-dev
  fonts-dejavu-core
)
package_packages=(
  dpkg-dev
)
# The clang runtime for sanitizers and libFuzzer is added to these below, in
# the version of the clang this Debian release offers.
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  clang
  xvfb xauth
  mawk python3-pandas time
  fakeroot desktop-file-utils groff-base lintian
  libreoffice-calc-nogui python3-openpyxl unzip poppler-utils
  g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine64 nsis icoutils librsvg2-bin googletest
)

case $group in
  run) packages=("${run_packages[@]}") ;;
  package) packages=("${run_packages[@]}" "${package_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${package_packages[@]}" "${test_packages[@]}") ;;
  *)
    echo "install-deps: unknown group '$group' (run, package or test)" >&2
    exit 64
    ;;
esac

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive

installed() {
  dpkg-query -W -f '${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

updated=
update_once() {
  if [ -z "$updated" ]; then
    "${sudo_cmd[@]}" apt-get update -qq
    updated=1
  fi
}

# The major version of Debian's clang: the clang-N that the package clang
# depends on, installed or not.
clang_major() {
  local depends
  if installed clang; then
    depends=$(dpkg-query -W -f '${Depends}' clang)
  else
    update_once
    depends=$(apt-cache depends clang 2>/dev/null | sed -n 's/^ *Depends: *//p')
  fi
  echo "$depends" | grep -o 'clang-[0-9][0-9]*' | head -n 1 | sed 's/^clang-//'
}

# Some releases keep the runtime in a package of its own, libclang-rt-N-dev;
# older ones ship it inside libclang-common-N-dev, which clang-N brings.
if [ "$group" = test ]; then
  major=$(clang_major)
  if [ -z "$major" ]; then
    echo "install-deps: cannot tell which clang this Debian offers" >&2
    exit 1
  fi
  runtime=libclang-rt-$major-dev
  if installed "$runtime"; then
    packages+=("$runtime")
  else
    update_once
    if apt-cache policy "$runtime" 2>/dev/null | grep -q 'Candidate: [0-9]'; then
      packages+=("$runtime")
    fi
  fi
fi

missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
update_once
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
