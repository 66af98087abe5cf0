#!/bin/sh
# What a host sees of the LV2 bundle, through lilv's lv2info: the name, every port with its
# index and symbol, the bypass as the lv2:enabled control, and no latency. Hosts keep port
# symbols in their sessions, so this list may only grow at its end. With the preset table,
# the presets lv2info lists must be exactly the table's, by name.
#
# usage: check_lv2info.sh BUNDLE_DIR PLUGIN_URI [PRESET_TABLE]
set -eu

bundle=$1
uri=$2
table=${3:-}
info=$(LV2_PATH=$(dirname "$bundle") lv2info "$uri")

status=0
expect() {
	if ! printf '%s\n' "$info" | grep -q -- "$1"; then
		echo "FAIL: lv2info does not show: $1" >&2
		status=1
	fi
}
expect "Name:[[:space:]]*Brakmoor 2.3$"
expect "Author:[[:space:]]*Orvane Audio$"
expect "Has latency:[[:space:]]*no$"

index=0
for symbol in in_l in_r out_l out_r \
	input_gain threshold ratio att_rel auto_makeup output_gain saturation enabled \
	overdrive_on overdrive distortion_on distortion fuzz_on fuzz drive_filter oversample \
	gain_reduction drive_meter input_level_meter_l input_level_meter_r \
	output_level_meter_l output_level_meter_r; do
	# the port's block: from "Port N:" to the next blank line
	block=$(printf '%s\n' "$info" | awk -v want="Port $index:" '
		$0 ~ "^[[:space:]]*" want "$" { on = 1; next }
		on && /^[[:space:]]*Port [0-9]+:$/ { exit }
		on { print }')
	if ! printf '%s\n' "$block" | grep -q "Symbol:[[:space:]]*$symbol$"; then
		echo "FAIL: port $index is not \"$symbol\"" >&2
		status=1
	fi
	index=$((index + 1))
done
if printf '%s\n' "$info" | grep -q "^[[:space:]]*Port $index:"; then
	echo "FAIL: more than $index ports" >&2
	status=1
fi
if [ -n "$table" ]; then
	expected=$(sed -n 's/^[[:space:]]*\[\(.*\)\][[:space:]]*$/\1/p' "$table" | sort)
	# the names from the "Presets:" line to the next blank line, one a line
	listed=$(printf '%s\n' "$info" | awk '
		/^[[:space:]]*Presets:/ { on = 1; sub(/^[[:space:]]*Presets:[[:space:]]*/, ""); if ($0 != "") print; next }
		on && /^[[:space:]]*$/ { exit }
		on { sub(/^[[:space:]]+/, ""); print }' | sort)
	if [ -z "$expected" ] || [ "$listed" != "$expected" ]; then
		echo "FAIL: lv2info lists the presets" >&2
		printf '%s\n' "$listed" >&2
		echo "and not the table's" >&2
		printf '%s\n' "$expected" >&2
		status=1
	else
		echo "lv2info: the $(printf '%s\n' "$listed" | wc -l) presets of the table"
	fi
fi
[ $status -eq 0 ] && echo "lv2info: $index ports as expected"
exit $status
