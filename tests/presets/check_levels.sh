#!/bin/sh
# Gain staging of the factory presets: every preset of the table, as the VST 3 build ships
# it (its .vstpreset loaded by brakhost), renders the demo clip with its peak at or below
# -1 dBFS and its RMS level within 3 dB of the clip's (brak_presetlevels judges). A preset
# in the table without its .vstpreset fails too.
#
# usage: check_levels.sh BRAKHOST PRESETLEVELS VST3_BUNDLE PRESET_DIR PRESET_TABLE CLIP WORK_DIR
set -eu

brakhost=$1
levels=$2
vst3=$3
presets=$4
table=$5
clip=$6
work=$7
rm -rf "$work"
mkdir -p "$work"

names=$(sed -n 's/^[[:space:]]*\[\(.*\)\][[:space:]]*$/\1/p' "$table")
if [ -z "$names" ]; then
	echo "FAIL: no preset in $table" >&2
	exit 1
fi
set --
while IFS= read -r name; do
	if [ ! -f "$presets/$name.vstpreset" ]; then
		echo "FAIL: no $presets/$name.vstpreset for the table's preset \"$name\"" >&2
		exit 1
	fi
	"$brakhost" render "$vst3" "$clip" "$work/$name.wav" --preset "$presets/$name.vstpreset"
	set -- "$@" "$work/$name.wav"
done <<NAMES
$names
NAMES
"$levels" "$clip" "$@"
