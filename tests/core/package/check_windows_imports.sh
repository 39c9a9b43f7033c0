#!/usr/bin/env bash
# scripts/check-windows-imports.sh on programs made for the purpose: one
# that imports the system DLLs the desktop program builds on passes; one
# that needs a DLL of the compiler's runtime, which a user's Windows does
# not have, fails and names it.
# Usage: check_windows_imports.sh SOURCE_DIR
set -euo pipefail
. "$(dirname "$0")/settings_lib.sh"
src=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/quelt-windows-imports.XXXXXX")
trap 'rm -rf "$work"' EXIT
cxx=x86_64-w64-mingw32-g++-posix

cat >"$work/system.cpp" <<'CPP'
#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>
#include <gdiplus.h>
#include <objbase.h>
#include <shlwapi.h>
#include <uxtheme.h>
int main() {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    OPENFILENAMEW open{};
    GetOpenFileNameW(&open);
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
    CoInitialize(nullptr);
    PathFileExistsW(L"x");
    SetWindowTheme(GetDesktopWindow(), L"Explorer", nullptr);
    DeleteObject(GetStockObject(WHITE_BRUSH));
    return MessageBoxW(nullptr, L"", L"", MB_OK);
}
CPP
cat >"$work/runtime.cpp" <<'CPP'
#include <iostream>
#include <string>
int main(int argc, char**) { std::cout << std::string(argc, 'x') << '\n'; }
CPP

"$cxx" -static -o "$work/system.exe" "$work/system.cpp" -lcomctl32 -lcomdlg32 -lgdiplus -lole32 \
  -lshlwapi -luxtheme -lgdi32
"$src/scripts/check-windows-imports.sh" "$work/system.exe" 2>"$work/err" || {
  cat "$work/err" >&2
  fail "a program of system DLLs alone was refused"
}

# Without -static the C++ runtime comes as DLLs.
"$cxx" -o "$work/runtime.exe" "$work/runtime.cpp"
! "$src/scripts/check-windows-imports.sh" "$work/system.exe" "$work/runtime.exe" 2>"$work/err" ||
  fail "a program that needs the compiler's runtime DLLs passed"
grep -q "runtime.exe needs libstdc++-6.dll, which Windows does not have" "$work/err" ||
  fail "the refusal does not name the DLL: $(cat "$work/err")"
! grep -q "system.exe" "$work/err" || fail "the refusal names the program of system DLLs too"
echo "windows imports ok"
