#!/bin/sh
# Qtractor's plug-in scanner (Debian's qtractor_plugin_scan) reads the CLAP module as
# Qtractor does before it lists a plug-in: one line "CLAP:<path>" in, one line per plug-in
# out, "CLAP|name|audio in:out|midi in:out|controls in:out|flags|path|index|id-hash". Run
# without a display, as a scan in a headless session runs. It must list Brakmoor 2.3 with
# two audio channels each way, no MIDI, 16 settings in and 6 meters out.
#
# usage: check_qtractor_scan.sh QTRACTOR_PLUGIN_SCAN CLAP_MODULE
set -eu

scan=$1
module=$2

out=$(echo "CLAP:$module" | env -u DISPLAY -u WAYLAND_DISPLAY timeout 30 "$scan" 2>&1) || {
	echo "FAIL: qtractor_plugin_scan exited with an error:" >&2
	printf '%s\n' "$out" >&2
	exit 1
}
printf '%s\n' "$out"
expected="CLAP|Brakmoor 2.3|2:2|0:0|16:6|"
case "$out" in
	*"$expected"*"|$module|0|"*) echo "qtractor_plugin_scan lists the plug-in" ;;
	*)
		echo "FAIL: no line starting \"$expected\" for $module" >&2
		exit 1
		;;
esac
