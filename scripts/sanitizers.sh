#!/usr/bin/env bash
# Checking builds, each in a folder of its own next to the normal build:
#   build-asan  the plug-in, brakhost and the whole test suite under AddressSanitizer and
#               UndefinedBehaviorSanitizer, run by ctest
#   build-tsan  the setState/process race test, a 60 s soak (brak_soak: instances on
#               two audio threads, state restores, an editor on Xvfb) and the standalone
#               application's thread checks (a minute of edits into JACK's process thread,
#               the window's drags, signals and the server going away) under
#               ThreadSanitizer
# Any report ends the program that made it with an error, so the run fails.
#   bash scripts/sanitizers.sh
# BRAK_ASAN_DIR and BRAK_TSAN_DIR choose other build folders. BRAK_VST3SDK_BUILD names an
# SDK build to use (<build>/vst3sdk of a normal build), so that it is not compiled again;
# without it, each folder builds its own.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(dirname "$here")"
asan="${BRAK_ASAN_DIR:-$repo/build-asan}"
tsan="${BRAK_TSAN_DIR:-$repo/build-tsan}"
sdk=()
[ -n "${BRAK_VST3SDK_BUILD:-}" ] && sdk=(-DBRAK_VST3SDK_PREBUILT="$BRAK_VST3SDK_BUILD")

# Set for the builds too: the module's post-build step runs an instrumented program.
# No strict_string_checks: libxkbcommon-x11 (opening an editor window) strndup()s atom
# names that are not NUL-terminated, which is correct use but fails the strict check.
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
# Leaks that third-party libraries keep on purpose (see the file).
export LSAN_OPTIONS="suppressions=$repo/tests/sanitizers/lsan.supp:print_suppressions=0"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$repo/tests/sanitizers/tsan.supp"

echo "sanitizers: address and undefined behaviour ($asan)"
cmake -S "$repo" -B "$asan" -G Ninja -DBRAK_SANITIZE=address,undefined "${sdk[@]}" >/dev/null
cmake --build "$asan" -j "$(nproc)"
ctest --test-dir "$asan" --output-on-failure -j "$(nproc)"

echo "sanitizers: threads, the state restore racing the audio thread ($tsan)"
cmake -S "$repo" -B "$tsan" -G Ninja -DBRAK_SANITIZE=thread "${sdk[@]}" >/dev/null
cmake --build "$tsan" -j "$(nproc)" --target brak_staterace_test
"$tsan/tests/brak_staterace_test"
cmake --build "$tsan" -j "$(nproc)" --target Brakmoor2_3 brak_soak
"$tsan/tools/brak_soak" "$tsan/VST3/Brakmoor2_3.vst3" --seconds 60 --editor
cmake --build "$tsan" -j "$(nproc)" --target brak_standalone_app brak_standalone_tests \
  brak_jackplayrecord brak_standalone_wavcompare brak_wmclose brakhost brak_pngcompare brak_presets
ctest --test-dir "$tsan" --output-on-failure -R '^(RealTime\.|standalone_(lifecycle|window)$)'
