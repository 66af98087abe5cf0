#!/usr/bin/env bash
# Builds every download and gathers them in dist/, with their SHA256SUMS:
#   brakmoor2.3-vst3_VERSION_amd64.deb             Debian package, into /usr/lib/vst3
#   Brakmoor2_3-VERSION-linux-x86_64.tar.gz        Linux bundle with an install note
#   Brakmoor2_3-VERSION-windows-x64-installer.exe  Windows installer
#   Brakmoor2_3-VERSION-windows-x64.zip            Windows bundle, to copy by hand
# VERSION is the project version (CMakeLists.txt). Sets up the machine first
# (scripts/setup.sh windows), then builds the Linux and the Windows build, reusing what
# their folders already hold.
#   bash scripts/package.sh
# BRAK_BUILD_DIR, BRAK_WINDOWS_BUILD_DIR and BRAK_DIST_DIR choose other folders (defaults
# build/, build-windows/ and dist/ in the repository); BRAK_VST3SDK_SOURCES another SDK
# source folder (default ../shared/sdk).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(dirname "$here")"
build="${BRAK_BUILD_DIR:-$repo/build}"
windows="${BRAK_WINDOWS_BUILD_DIR:-$repo/build-windows}"
dist="${BRAK_DIST_DIR:-$repo/dist}"

bash "$repo/scripts/setup.sh" windows

args=()
[ -n "${BRAK_VST3SDK_SOURCES:-}" ] && args+=(-DBRAK_VST3SDK_SOURCES="$BRAK_VST3SDK_SOURCES")
cmake -S "$repo" -B "$build" -G Ninja "${args[@]}"
cmake --build "$build" -j "$(nproc)" --target brak_linux_packages
BRAK_WINDOWS_BUILD_DIR="$windows" BRAK_LINUX_BUILD_DIR="$build" \
  bash "$repo/scripts/build-windows.sh"

rm -rf "$dist"
mkdir -p "$dist"
cp "$build"/packages/* "$windows"/packages/* "$dist/"
(cd "$dist" && sha256sum -- * >SHA256SUMS && sha256sum --check --quiet SHA256SUMS)
echo "package: $dist"
(cd "$dist" && for file in *; do printf '  %-48s %10s bytes\n' "$file" "$(stat -c %s "$file")"; done)
