#!/usr/bin/env bash
# Builds every download and gathers them in dist/, with their SHA256SUMS:
#   brakmoor2.3_VERSION_amd64.deb                  Debian package: /usr/lib/vst3, /usr/lib/lv2, presets
#   Brakmoor2_3-VERSION-linux-x86_64.tar.gz        Linux bundle with an install note
#   Brakmoor2_3-VERSION-linux-aarch64.tar.gz       the same for Linux on 64-bit ARM
#   Brakmoor2_3-VERSION-windows-x64-installer.exe  Windows installer
#   Brakmoor2_3-VERSION-windows-x64.zip            Windows bundle, to copy by hand
# VERSION is the project version (CMakeLists.txt). Sets up the machine first
# (scripts/setup.sh windows arm64), then builds the Linux, the Windows and the arm64
# build, reusing what their folders already hold.
#   bash scripts/package.sh
# BRAK_BUILD_DIR, BRAK_WINDOWS_BUILD_DIR, BRAK_ARM64_BUILD_DIR and BRAK_DIST_DIR choose
# other folders (defaults build/, build-windows/, build-arm64/ and dist/ in the
# repository); BRAK_VST3SDK_SOURCES another SDK source folder (default ../shared/sdk).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(dirname "$here")"
build="${BRAK_BUILD_DIR:-$repo/build}"
windows="${BRAK_WINDOWS_BUILD_DIR:-$repo/build-windows}"
arm64="${BRAK_ARM64_BUILD_DIR:-$repo/build-arm64}"
dist="${BRAK_DIST_DIR:-$repo/dist}"

bash "$repo/scripts/setup.sh" windows arm64

args=()
[ -n "${BRAK_VST3SDK_SOURCES:-}" ] && args+=(-DBRAK_VST3SDK_SOURCES="$BRAK_VST3SDK_SOURCES")
cmake -S "$repo" -B "$build" -G Ninja "${args[@]}"
cmake --build "$build" -j "$(nproc)" --target brak_linux_packages
BRAK_WINDOWS_BUILD_DIR="$windows" BRAK_LINUX_BUILD_DIR="$build" \
  bash "$repo/scripts/build-windows.sh"
BRAK_ARM64_BUILD_DIR="$arm64" BRAK_LINUX_BUILD_DIR="$build" bash "$repo/scripts/build-arm64.sh"

rm -rf "$dist"
mkdir -p "$dist"
cp "$build"/packages/* "$windows"/packages/* "$arm64"/packages/* "$dist/"
(cd "$dist" && sha256sum -- * >SHA256SUMS && sha256sum --check --quiet SHA256SUMS)
echo "package: $dist"
(cd "$dist" && for file in *; do printf '  %-48s %10s bytes\n' "$file" "$(stat -c %s "$file")"; done)
