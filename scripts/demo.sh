#!/usr/bin/env bash
# Sets up the machine, builds the plug-in in every format, installs it (~/.vst3 with the
# factory presets, ~/.lv2, ~/.clap, the standalone application in ~/.local/bin) and runs the demo clip through the installed VST 3 bundle with
# our command-line host.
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
# everything the install copies: every format's bundle (brak_formats) and the factory
# presets (written by brakhost); our hosts load each from where it was installed
cmake --build "$build" -j "$(nproc)" --target brak_formats brakhost brak_claprender brak_presets
cmake --install "$build"

# Where each went, each loaded from there as a host would find it.
bundle="$HOME/.vst3/Brakmoor2_3.vst3"
"$build/tools/brakhost" info "$bundle" >/dev/null
echo "demo: installed VST 3  $bundle"
presets="$HOME/.vst3/presets/Orvane Audio/Brakmoor 2.3"
echo "demo: installed presets $presets ($(find "$presets" -name '*.vstpreset' | wc -l) factory presets)"
lv2_bundle="$HOME/.lv2/Brakmoor2_3.lv2"
lv2_uri=https://orvane-audio.example/plugins/brakmoor2_3
LV2_PATH="$HOME/.lv2" lv2ls | grep -qxF "$lv2_uri" ||
  { echo "demo: no LV2 host finds $lv2_uri in ~/.lv2" >&2; exit 1; }
# lv2info as an LV2 host sees the installed bundle: its ports and the factory presets.
bash "$repo/tests/lv2/check_lv2info.sh" "$lv2_bundle" "$lv2_uri" "$repo/resource/presets/presets.txt" |
  sed 's/^/demo: /'
echo "demo: installed LV2    $lv2_bundle"
clap="$HOME/.clap/Brakmoor2_3.clap"
"$build/tools/brak_claprender" inside "$clap" >/dev/null
echo "demo: installed CLAP   $clap"
# The standalone JACK application, where the build makes one (JACK's development files
# present): it runs from ~/.local/bin.
app="$HOME/.local/bin/brakmoor2.3"
if [ -x "$app" ]; then
  "$app" --version >/dev/null
  echo "demo: installed app    $app (a JACK client: brakmoor2.3 --help)"
fi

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
