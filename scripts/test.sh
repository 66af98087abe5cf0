#!/usr/bin/env bash
# Sets up the machine, builds everything and runs the whole test suite: Linux, then the
# Windows build under Wine and the Linux arm64 build under qemu, then the checking builds.
#   bash scripts/test.sh
# BRAK_BUILD_DIR chooses another build folder (default: build/ in the repository),
# BRAK_WINDOWS_BUILD_DIR the Windows one (default: build-windows/), BRAK_ARM64_BUILD_DIR
# the arm64 one (default: build-arm64/).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(dirname "$here")"
build="${BRAK_BUILD_DIR:-$repo/build}"
windows="${BRAK_WINDOWS_BUILD_DIR:-$repo/build-windows}"
arm64="${BRAK_ARM64_BUILD_DIR:-$repo/build-arm64}"

# How long each part took, said in the log as it ends.
part_start=$SECONDS
part_done () { echo "test: $1 passed in $((SECONDS - part_start)) s"; part_start=$SECONDS; }

bash "$repo/scripts/setup.sh" windows arm64
part_done "set-up"

cmake -S "$repo" -B "$build" -G Ninja -DBRAK_REQUIRE_ALL_TESTS=ON
cmake --build "$build" -j "$(nproc)"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
part_done "Linux x86_64 build and checks"

# Windows: the cross build and its checks under Wine. The render comparison reads the Linux
# build above; the editor check opens a window on a virtual screen of its own.
BRAK_WINDOWS_BUILD_DIR="$windows" BRAK_LINUX_BUILD_DIR="$build" \
  bash "$repo/scripts/build-windows.sh"
ctest --test-dir "$windows" --output-on-failure -j "$(nproc)"
part_done "Windows build and checks"

# Linux arm64: the cross build and its checks under qemu; the render comparison reads the
# x86_64 build above.
BRAK_ARM64_BUILD_DIR="$arm64" BRAK_LINUX_BUILD_DIR="$build" bash "$repo/scripts/build-arm64.sh"
ctest --test-dir "$arm64" --output-on-failure -j "$(nproc)"
part_done "Linux arm64 build and checks"

# The downloads, made and checked by the three builds above, gathered into dist/.
BRAK_BUILD_DIR="$build" BRAK_WINDOWS_BUILD_DIR="$windows" BRAK_ARM64_BUILD_DIR="$arm64" \
  bash "$repo/scripts/package.sh"
part_done "downloads"

# The checking builds: the suite under AddressSanitizer and UndefinedBehaviorSanitizer,
# the state race under ThreadSanitizer, and the fuzz targets (each in its own folder). They
# use the SDK that the build above compiled.
BRAK_VST3SDK_BUILD="$build/vst3sdk" bash "$repo/scripts/sanitizers.sh"
part_done "sanitizer builds"
BRAK_VST3SDK_BUILD="$build/vst3sdk" bash "$repo/scripts/fuzz.sh"
part_done "fuzzing"
echo "test: all passed in $SECONDS s"
