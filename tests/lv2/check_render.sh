#!/bin/sh
# The render table through the LV2 bundle (brak_lv2render, lilv) against the same table
# through the VST 3 bundle (brak_rendertable): bit-identical audio and equal meters at the
# table's block size, and bit-identical audio with blocks of 1 and of 7 samples (settings
# do not change within a case, so the block length must not change a sample). Then the
# automation table, every control changed between blocks: bit-identical, meters equal.
#
# usage: check_render.sh RENDERTABLE LV2RENDER VST3_BUNDLE LV2_BUNDLE WORK_DIR
set -eu

rendertable=$1
lv2render=$2
vst3=$3
lv2=$4
work=$5
mkdir -p "$work"

"$rendertable" render "$vst3" "$work/vst3.f32" "$work/vst3.meters"
"$lv2render" render "$lv2" "$work/lv2.f32" "$work/lv2.meters"
"$rendertable" compare "$work/vst3.f32" "$work/lv2.f32" 0
"$lv2render" compare-meters "$work/vst3.meters" "$work/lv2.meters"
for block in 1 7; do
	"$lv2render" render "$lv2" "$work/lv2-block$block.f32" --block $block
	echo "blocks of $block:"
	"$rendertable" compare "$work/vst3.f32" "$work/lv2-block$block.f32" 0
done

"$rendertable" render "$vst3" "$work/vst3-automation.f32" "$work/vst3-automation.meters" --automation
"$lv2render" render "$lv2" "$work/lv2-automation.f32" "$work/lv2-automation.meters" --automation
"$rendertable" compare "$work/vst3-automation.f32" "$work/lv2-automation.f32" 0 --automation
"$lv2render" compare-meters "$work/vst3-automation.meters" "$work/lv2-automation.meters" --automation
