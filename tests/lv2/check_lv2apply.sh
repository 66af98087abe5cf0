#!/bin/sh
# lilv's own command-line host, lv2apply, which offers the plug-in no feature at all,
# renders a clip through the LV2 bundle; brakhost renders it through the VST 3 bundle with
# the same settings. The two WAV files must be equal sample for sample.
#
# usage: check_lv2apply.sh BRAKHOST WAVCOMPARE VST3_BUNDLE LV2_BUNDLE PLUGIN_URI CLIP WORK_DIR
set -eu

brakhost=$1
wavcompare=$2
vst3=$3
lv2=$4
uri=$5
clip=$6
work=$7
mkdir -p "$work"

# 32-bit float in, so that lv2apply, which writes the format it reads, writes floats too
sox "$clip" -e floating-point -b 32 "$work/in.wav" trim 0 3
LV2_PATH=$(dirname "$lv2") lv2apply -i "$work/in.wav" -o "$work/lv2.wav" \
	-c threshold -30 -c ratio 4 -c att_rel 1 -c auto_makeup 1 -c overdrive_on 1 \
	-c oversample 2 "$uri"
"$brakhost" render "$vst3" "$work/in.wav" "$work/vst3.wav" \
	--set Threshold=-30 --set Ratio=4:1 --set Att/Rel=1176 --set "Auto Makeup=1" \
	--set "Overdrive On=1" --set Oversample=8X
"$wavcompare" "$work/vst3.wav" "$work/lv2.wav" 0 0
