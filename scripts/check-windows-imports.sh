#!/usr/bin/env bash
# Fails when a Windows program imports a DLL that Windows itself does not
# have: every quelt .exe is linked statically and may need only the
# system's DLLs, those that each Windows 10 and later holds in System32 (the
# C runtime, the kernel, the windows and their controls, the graphics, COM
# and the shell), and the API sets the system resolves itself. A DLL of the
# compiler's runtime (libstdc++-6.dll, libwinpthread-1.dll) or of a library
# (zlib1.dll) would be missing on the user's machine.
#
#   scripts/check-windows-imports.sh EXE...
set -euo pipefail

system_dlls=(
  advapi32 bcrypt comctl32 comdlg32 crypt32 d2d1 d3d11 dwmapi dwrite dxgi gdi32 gdiplus
  imm32 kernel32 kernelbase msimg32 msvcrt ntdll ole32 oleacc oleaut32 propsys rpcrt4
  secur32 setupapi shcore shell32 shlwapi ucrtbase user32 userenv uxtheme version
  windowscodecs winmm ws2_32
)

status=0
for exe in "$@"; do
  [ -f "$exe" ] || { echo "check-windows-imports: no $exe" >&2; status=1; continue; }
  dlls=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p')
  for dll in $dlls; do
    name=${dll,,}
    name=${name%.dll}
    case $name in api-ms-win-* | ext-ms-win-*) continue ;; esac
    if [[ " ${system_dlls[*]} " != *" $name "* ]]; then
      echo "check-windows-imports: $exe needs $dll, which Windows does not have" >&2
      status=1
    fi
  done
done
exit $status
