#!/usr/bin/env bash
# Every Windows executable of the tree is a 32-bit PE that needs no DLL beyond Windows' own.
set -euo pipefail
dir=$1
allowed='^(kernel32|user32|gdi32|comctl32|comdlg32|ole32|oleaut32|shell32|shlwapi|advapi32|winhttp|msvcrt|ws2_32|uxtheme|msimg32|version|rpcrt4|crypt32|bcrypt|secur32|imm32|winmm)\.dll$'
count=0
while IFS= read -r exe; do
  count=$((count + 1))
  file -b "$exe" | grep -q '^PE32 executable .*Intel 80386' || { echo "not a 32-bit PE: $exe"; exit 1; }
  while IFS= read -r dll; do
    lower=$(echo "$dll" | tr 'A-Z' 'a-z')
    [[ "$lower" =~ $allowed ]] || { echo "$exe needs $dll"; exit 1; }
  done < <(i686-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p')
done < <(find "$dir" -name '*.exe' -not -path '*/wineprefix/*' -not -path '*/CMakeFiles/*')
[ "$count" -gt 0 ] || { echo "no executables under $dir"; exit 1; }
echo "$count executables: 32-bit PE, Windows DLLs only"
