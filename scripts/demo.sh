#!/usr/bin/env bash
# Sets up the machine, builds the plug-in, installs it to ~/.vst3 (and ~/.clap) and runs the demo clip
# through the installed bundle with our command-line host.
#   bash scripts/demo.sh
# BRAK_BUILD_DIR chooses another build folder (default: build/ in the repository).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(dirname "$here")"
build="${BRAK_BUILD_DIR:-$repo/build}"
input="$repo/resource/demo/demo-drums-bass.wav"
output="$repo/out/demo-processed.wav"

bash "$repo/scripts/setup.sh"
cmake -S "$repo" -B "$build" -G Ninja
# everything the install copies: the bundle and the factory presets (written by brakhost),
# and the CLAP module for ~/.clap
cmake --build "$build" -j "$(nproc)" --target Brakmoor2_3 brakhost brak_presets Brakmoor2_3_clap
cmake --install "$build"
bundle="$HOME/.vst3/Brakmoor2_3.vst3"
echo "demo: installed $bundle"
echo "demo: installed $HOME/.clap/Brakmoor2_3.clap"

# A clearly audible setting: firm compression with make-up, some saturation and a touch
# of overdrive above the drive filter.
mkdir -p "$(dirname "$output")"
"$build/tools/brakhost" render "$bundle" "$input" "$output" \
  --set "Threshold=-30" \
  --set "Ratio=4:1" \
  --set "Att/Rel=1176" \
  --set "Auto Makeup=1" \
  --set "Saturation=40" \
  --set "Overdrive On=1" \
  --set "Overdrive=35"
echo "demo: input  $input"
echo "demo: result $output"
