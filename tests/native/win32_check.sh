#!/usr/bin/env bash
# The Win32 forms as a Windows build compiles them: the platform layer's
# Win32 units and the units of src/core that hold a _WIN32 branch, compiled
# with the MinGW-w64 cross compiler for the native program and again for the
# shared library (VRK_DYNAMIC_LIB), and an import library made from
# VRKDynamicLib.def. Nothing is linked or run. Exits 77 (skipped) when the
# cross compiler is not installed.
#   win32_check.sh <source dir> <work dir>
set -euo pipefail
source_dir=$1
work=$2
cxx=$(command -v x86_64-w64-mingw32-g++ || true)
dlltool=$(command -v x86_64-w64-mingw32-dlltool || true)
nm=$(command -v x86_64-w64-mingw32-nm || true)
if [ -z "$cxx" ] || [ -z "$dlltool" ] || [ -z "$nm" ]; then
  echo "skipped: no x86_64-w64-mingw32-g++ (package g++-mingw-w64-x86-64-win32, which scripts/setup installs)"
  exit 77
fi
cd "$source_dir"
units=(src/platform/ZPlatformWin32.cpp src/platform/ZConsoleAttribute.cpp src/platform/ZWildcard.cpp
       src/platform/ZOpenGLProbe.cpp)
while IFS= read -r unit; do units+=("$unit"); done < <(grep -l '_WIN32' src/core/*.cpp || true)
rm -rf "$work"
mkdir -p "$work/program" "$work/library"
for unit in "${units[@]}"; do
  object=$(basename "$unit" .cpp).o
  "$cxx" -std=c++17 -Wall -Wextra -Werror -Isrc -c "$unit" -o "$work/program/$object"
  "$cxx" -std=c++17 -Wall -Wextra -Werror -Isrc -DVRK_DYNAMIC_LIB -c "$unit" -o "$work/library/$object"
done
# The Win32 forms are there, and the library's form alone raises the timer
# resolution.
program_symbols=$("$nm" "$work/program/ZPlatformWin32.o")
library_symbols=$("$nm" "$work/library/ZPlatformWin32.o")
grep -q 'FindFirstFileA' <<<"$program_symbols" || { echo "no directory search in the Win32 form" >&2; exit 1; }
grep -q 'timeBeginPeriod' <<<"$library_symbols" || { echo "the library's form keeps the timer" >&2; exit 1; }
if grep -q 'timeBeginPeriod' <<<"$program_symbols"; then
  echo "the program's Win32 form raises the timer resolution" >&2
  exit 1
fi
"$dlltool" -d src/dynamiclib/VRKDynamicLib.def -D VRKDynamicLib.dll -l "$work/libVRKDynamicLib.dll.a"
imports=$("$nm" "$work/libVRKDynamicLib.dll.a")
for name in _Z18VRKApp_GetCoreInfoP9tCoreInfo VRKApp_Entry VRKPlugin_Entry; do
  grep -q " __imp_$name\$" <<<"$imports" || { echo "no import of $name" >&2; exit 1; }
done
echo "compiled ${#units[@]} units for the program and for the library: ${units[*]}"
echo "import library: $work/libVRKDynamicLib.dll.a"
