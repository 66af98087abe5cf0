#!/usr/bin/env bash
# Cross-builds the plug-in for Linux on 64-bit ARM (aarch64) with Debian's cross compiler:
# the VST 3 SDK from its sources, then the module, and writes
#   build-arm64/VST3/Brakmoor2_3.vst3/                 the bundle in the Linux layout
#       Contents/aarch64-linux/Brakmoor2_3.so          the module
#       Contents/Resources/background.png, moduleinfo.json
#   build-arm64/packages/Brakmoor2_3-VERSION-linux-aarch64.tar.gz
#                                                      the bundle, stripped, with the
#                                                      install note, for download
# moduleinfo.json is written by our describer's arm64 build run under qemu. Installs what
# it needs first (scripts/setup.sh arm64); running it again rebuilds only what changed.
# `ctest --test-dir build-arm64` then runs the arm64 checks under qemu.
#   bash scripts/build-arm64.sh
# BRAK_ARM64_BUILD_DIR chooses another build folder; BRAK_LINUX_BUILD_DIR the x86_64 build
# that the checks compare with (default build/); BRAK_VST3SDK_SOURCES another SDK source
# folder (default ../shared/sdk); BRAK_VST3SDK_PREBUILT the SDK build of another arm64
# build folder (<folder>/vst3sdk), used as it is.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(dirname "$here")"
build="${BRAK_ARM64_BUILD_DIR:-$repo/build-arm64}"

bash "$repo/scripts/setup.sh" arm64

args=(-DCMAKE_TOOLCHAIN_FILE="$repo/cmake/aarch64-linux-gnu.cmake")
[ -n "${BRAK_VST3SDK_SOURCES:-}" ] && args+=(-DBRAK_VST3SDK_SOURCES="$BRAK_VST3SDK_SOURCES")
[ -n "${BRAK_LINUX_BUILD_DIR:-}" ] && args+=(-DBRAK_LINUX_BUILD_DIR="$BRAK_LINUX_BUILD_DIR")
# Another build folder's SDK build of the same platform, used as it is (saves building it).
[ -n "${BRAK_VST3SDK_PREBUILT:-}" ] && args+=(-DBRAK_VST3SDK_PREBUILT="$BRAK_VST3SDK_PREBUILT")
cmake -S "$repo" -B "$build" -G Ninja "${args[@]}"
cmake --build "$build" -j "$(nproc)"
tarball=$(ls "$build"/packages/Brakmoor2_3-*-linux-aarch64.tar.gz)
echo "build-arm64: bundle  $build/VST3/Brakmoor2_3.vst3"
echo "build-arm64: tarball $tarball ($(stat -c %s "$tarball") bytes)"
