#!/usr/bin/env bash
# Sets up the machine, builds everything and runs the whole test suite.
#   bash scripts/test.sh
# BRAK_BUILD_DIR chooses another build folder (default: build/ in the repository).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(dirname "$here")"
build="${BRAK_BUILD_DIR:-$repo/build}"

bash "$repo/scripts/setup.sh"
cmake -S "$repo" -B "$build" -G Ninja
cmake --build "$build" -j "$(nproc)"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"

# The checking builds: the suite under AddressSanitizer and UndefinedBehaviorSanitizer,
# the state race under ThreadSanitizer, and the fuzz targets (each in its own folder).
bash "$repo/scripts/sanitizers.sh"
bash "$repo/scripts/fuzz.sh"
