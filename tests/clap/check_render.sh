#!/bin/sh
# The render table through the CLAP module (brak_claprender, our CLAP host) against the
# same table through the VST 3 bundle (brak_rendertable): bit-identical audio and equal
# meters at the table's block size, and bit-identical audio with blocks of 1 and of 7
# samples. Then the automation table, every control changed at a block's start:
# bit-identical, meters equal. Last, the automation changes moved inside their blocks:
# each must take effect at its own sample (the same bits as blocks cut there).
#
# usage: check_render.sh RENDERTABLE CLAPRENDER VST3_BUNDLE CLAP_MODULE WORK_DIR
set -eu

rendertable=$1
claprender=$2
vst3=$3
clap=$4
work=$5
mkdir -p "$work"

"$rendertable" render "$vst3" "$work/vst3.f32" "$work/vst3.meters"
"$claprender" render "$clap" "$work/clap.f32" "$work/clap.meters"
"$rendertable" compare "$work/vst3.f32" "$work/clap.f32" 0
"$claprender" compare-meters "$work/vst3.meters" "$work/clap.meters"
for block in 1 7; do
	"$claprender" render "$clap" "$work/clap-block$block.f32" --block $block
	echo "blocks of $block:"
	"$rendertable" compare "$work/vst3.f32" "$work/clap-block$block.f32" 0
done

"$rendertable" render "$vst3" "$work/vst3-automation.f32" "$work/vst3-automation.meters" --automation
"$claprender" render "$clap" "$work/clap-automation.f32" "$work/clap-automation.meters" --automation
"$rendertable" compare "$work/vst3-automation.f32" "$work/clap-automation.f32" 0 --automation
"$claprender" compare-meters "$work/vst3-automation.meters" "$work/clap-automation.meters" --automation

"$claprender" inside "$clap"
