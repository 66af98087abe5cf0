#!/bin/sh
# Every factory preset sounds the same in both formats: the LV2 bundle offers exactly the
# presets of the table (by the names hosts show), and for each, the demo clip through the
# LV2 build with the preset applied through lilv's state API, as lilv hosts apply it
# (brak_lv2render render-preset), equals, sample for sample, the clip through the VST 3
# build after loading the preset's .vstpreset (brakhost render --preset).
#
# usage: check_presets.sh BRAKHOST LV2RENDER WAVCOMPARE VST3_BUNDLE LV2_BUNDLE PRESET_DIR
#                         PRESET_TABLE CLIP WORK_DIR
set -eu

brakhost=$1
lv2render=$2
wavcompare=$3
vst3=$4
lv2=$5
presets=$6
table=$7
clip=$8
work=$9
rm -rf "$work"
mkdir -p "$work"

sed -n 's/^[[:space:]]*\[\(.*\)\][[:space:]]*$/\1/p' "$table" | sort >"$work/table-names"
"$lv2render" presets "$lv2" | cut -f1 | sort >"$work/lv2-names"
if ! cmp -s "$work/table-names" "$work/lv2-names"; then
	echo "FAIL: the LV2 bundle's presets are not the table's (table <, bundle >):" >&2
	diff "$work/table-names" "$work/lv2-names" >&2 || true
	exit 1
fi
if [ ! -s "$work/table-names" ]; then
	echo "FAIL: no preset in $table" >&2
	exit 1
fi

status=0
count=0
while IFS= read -r name; do
	"$brakhost" render "$vst3" "$clip" "$work/$name-vst3.wav" --preset "$presets/$name.vstpreset"
	"$lv2render" render-preset "$lv2" "$name" "$clip" "$work/$name-lv2.wav"
	echo "$name:"
	"$wavcompare" "$work/$name-vst3.wav" "$work/$name-lv2.wav" 0 0 || status=1
	count=$((count + 1))
done <"$work/table-names"
if [ $status -eq 0 ]; then
	echo "all $count presets: LV2 equals VST 3 bit for bit"
else
	echo "FAIL: a preset sounds different in the two formats" >&2
fi
exit $status
