#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UndefinedBehaviorSanitizer
# on) and runs each for a fixed number of inputs, starting from the checked-in seeds in
# tests/fuzz/corpus. A crash, a sanitizer report or a failed check stops the run with an
# error; the input that did it is written to the build folder's artifacts/.
#   bash scripts/fuzz.sh
# BRAK_FUZZ_DIR chooses another build folder; BRAK_FUZZ_STATE_RUNS and
# BRAK_FUZZ_PROCESS_RUNS and BRAK_FUZZ_CLAP_RUNS the number of inputs; BRAK_VST3SDK_BUILD an SDK build to use
# (<build>/vst3sdk of a normal build) instead of compiling the SDK here.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(dirname "$here")"
build="${BRAK_FUZZ_DIR:-$repo/build-fuzz}"
state_runs="${BRAK_FUZZ_STATE_RUNS:-1000000}"
process_runs="${BRAK_FUZZ_PROCESS_RUNS:-100000}"
clap_runs="${BRAK_FUZZ_CLAP_RUNS:-100000}"
sdk=()
[ -n "${BRAK_VST3SDK_BUILD:-}" ] && sdk=(-DBRAK_VST3SDK_PREBUILT="$BRAK_VST3SDK_BUILD")

export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

CC=clang CXX=clang++ cmake -S "$repo" -B "$build" -G Ninja \
  -DBRAK_FUZZ=ON -DBRAK_SANITIZE=address,undefined -DBRAK_BUILD_TESTS=OFF "${sdk[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)" --target brak_fuzz_state brak_fuzz_process brak_fuzz_clap

# New inputs go to a scratch folder, so the checked-in seeds stay as they are.
run() {
  local name="$1" runs="$2"
  shift 2
  local scratch="$build/corpus/$name"
  mkdir -p "$scratch" "$build/artifacts"
  echo "fuzz: $name, $runs inputs"
  "$build/tests/fuzz/brak_fuzz_$name" -runs="$runs" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/$name-" "$@" "$scratch" "$repo/tests/fuzz/corpus/$name"
}

run state "$state_runs" -max_len=128
run process "$process_runs" -max_len=2048
run clap "$clap_runs" -max_len=4096
