#!/usr/bin/env bash
# Same sound on another platform: the render table (tools/rendertable) through a cross
# build's bundle, run under that build's emulator (Wine for Windows, qemu for arm64), and
# through the Linux x86_64 bundle natively, compared case by case. Reports whether the two
# are bit-identical and fails if any sample differs by more than LIMIT.
#
# usage: compare_renders.sh RUNNER RENDERTABLE BUNDLE LINUX_BUILD WORK_DIR LIMIT NAME
# RUNNER, RENDERTABLE and BUNDLE are the cross build's; NAME names its render file.
set -euo pipefail

runner=$1
cross_tool=$2
cross_bundle=$3
linux_build=$4
work=$5
limit=$6
name=$7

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
"$runner" "$cross_tool" render "$cross_bundle" "$work/render-$name.f32"
"$linux_tool" compare "$work/render-linux.f32" "$work/render-$name.f32" "$limit" |
	tee "$work/render-comparison.txt"
exit "${PIPESTATUS[0]}"
