#!/usr/bin/env bash
# Same sound on both platforms: the render table (tools/rendertable) through the Windows
# bundle under Wine and through the Linux bundle natively, compared case by case. Reports
# whether the two are bit-identical and fails if any sample differs by more than LIMIT.
#
# usage: compare_renders.sh WINE_RUN WIN_RENDERTABLE WIN_BUNDLE LINUX_BUILD WORK_DIR LIMIT
set -euo pipefail

wine_run=$1
win_tool=$2
win_bundle=$3
linux_build=$4
work=$5
limit=$6

linux_tool=$linux_build/tools/brak_rendertable
linux_bundle=$linux_build/VST3/Brakmoor2_3.vst3
for f in "$linux_tool" "$linux_bundle"; do
	if [ ! -e "$f" ]; then
		echo "FAIL: $f is missing: build the Linux side first (bash scripts/test.sh does)" >&2
		exit 1
	fi
done

mkdir -p "$work"
"$linux_tool" render "$linux_bundle" "$work/render-linux.f32"
"$wine_run" "$win_tool" render "$win_bundle" "$work/render-windows.f32"
"$linux_tool" compare "$work/render-linux.f32" "$work/render-windows.f32" "$limit" |
	tee "$work/render-comparison.txt"
exit "${PIPESTATUS[0]}"
