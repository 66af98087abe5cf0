#!/usr/bin/env bash
# Cross-builds the plug-in for Windows x64 with MinGW-w64: the VST 3 SDK from its sources,
# then the module, and writes
#   build-windows/VST3/Brakmoor2_3.vst3/               the bundle in the Windows layout
#       Contents/x86_64-win/Brakmoor2_3.vst3           the module (a DLL)
#       Contents/Resources/background.png, moduleinfo.json
#   build-windows/Brakmoor2_3-windows-x64.zip          the bundle, zipped for download
# moduleinfo.json is written by our describer's Windows build run under Wine. Installs
# what it needs first (scripts/setup.sh windows); running it again rebuilds only what
# changed.
#   bash scripts/build-windows.sh
# BRAK_WINDOWS_BUILD_DIR chooses another build folder; BRAK_VST3SDK_SOURCES another SDK
# source folder (default ../shared/sdk); BRAK_VST3SDK_PREBUILT the SDK build of another
# Windows build folder (<folder>/vst3sdk), used as it is.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(dirname "$here")"
build="${BRAK_WINDOWS_BUILD_DIR:-$repo/build-windows}"

bash "$repo/scripts/setup.sh" windows

args=(-DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-w64-x86_64.cmake")
[ -n "${BRAK_VST3SDK_SOURCES:-}" ] && args+=(-DBRAK_VST3SDK_SOURCES="$BRAK_VST3SDK_SOURCES")
[ -n "${BRAK_LINUX_BUILD_DIR:-}" ] && args+=(-DBRAK_LINUX_BUILD_DIR="$BRAK_LINUX_BUILD_DIR")
# Another build folder's SDK build of the same platform, used as it is (saves building it).
[ -n "${BRAK_VST3SDK_PREBUILT:-}" ] && args+=(-DBRAK_VST3SDK_PREBUILT="$BRAK_VST3SDK_PREBUILT")
cmake -S "$repo" -B "$build" -G Ninja "${args[@]}"
cmake --build "$build" -j "$(nproc)"
echo "build-windows: bundle $build/VST3/Brakmoor2_3.vst3"
echo "build-windows: zip    $build/Brakmoor2_3-windows-x64.zip ($(stat -c %s "$build/Brakmoor2_3-windows-x64.zip") bytes)"
