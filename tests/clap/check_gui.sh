#!/bin/sh
# The editor as the CLAP GUI, shown by our CLAP host (brak_clapgui) on a private Xvfb:
#  1. the window against the VST 3 editor's snapshot (brakhost snapshot), within the limits
#     of the editor tests;
#  2. a drag on INPUT GAIN reaches the host as a gesture: begin, values, end;
#  3. a value the host sets (THRESHOLD to -60 dB, as automation does) moves its knob.
#
# usage: check_gui.sh CLAPGUI BRAKHOST PNGCOMPARE VST3_BUNDLE CLAP_MODULE WORK_DIR
set -eu

clapgui=$1
brakhost=$2
pngcompare=$3
vst3=$4
clap=$5
work=$6
mkdir -p "$work"
rm -f "$work"/*.png "$work"/*.log

for tool in Xvfb xdotool import; do
	command -v "$tool" >/dev/null || { echo "$tool not installed: skipped"; exit 77; }
done

pids=""
cleanup() {
	for pid in $pids; do kill "$pid" 2>/dev/null || true; done
	wait 2>/dev/null || true
}
trap cleanup EXIT
fail() {
	echo "FAIL: $*" >&2
	[ ! -f "$work/host.log" ] || sed 's/^/host: /' "$work/host.log" >&2
	exit 1
}
wait_for() {
	tries=$(($1 * 10))
	shift
	while [ $tries -gt 0 ]; do
		"$@" >/dev/null 2>&1 && return 0
		sleep 0.1
		tries=$((tries - 1))
	done
	return 1
}

Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp >"$work/display" 2>"$work/xvfb.log" &
pids="$pids $!"
wait_for 10 grep -q . "$work/display" || fail "Xvfb did not start"
DISPLAY=":$(cat "$work/display")"
export DISPLAY
# the server takes clients only a moment after it names its display
wait_for 10 xdotool getmouselocation || fail "no client gets into Xvfb ($(tail -n 3 "$work/xvfb.log"))"

rm -f "$work/set-now"
"$clapgui" show "$clap" --seconds 120 --set-when "$work/set-now" "Threshold=-60" >"$work/host.log" 2>&1 &
pids="$pids $!"
wait_for 20 grep -q "editor window 0x" "$work/host.log" || fail "no editor window"
window=$(sed -n 's/^editor window //p' "$work/host.log")
[ "$window" != "0x0" ] || fail "the editor made no window in the host's"
sleep 2 # first paint

# 1. the window against the VST 3 editor's snapshot
import -window "$window" "$work/clap-window.png" || fail "no screenshot"
"$brakhost" snapshot "$vst3" "$work/vst3-snapshot.png" >"$work/snapshot.log" 2>&1 ||
	fail "brakhost snapshot"
read -r _ mean _ far <<EOF2
$("$pngcompare" "$work/clap-window.png" "$work/vst3-snapshot.png")
EOF2
[ -n "$far" ] || fail "no comparison of the pictures (sizes differ?)"
echo "window against snapshot: mean $mean, far off $far"
awk -v m="$mean" -v f="$far" 'BEGIN { exit !(m < 1.0 && f < 0.005) }' ||
	fail "window and snapshot differ: mean $mean, far off $far"

# 2. a drag on INPUT GAIN (knob in 110, 246, 250, 386): 60 pixels up
xdotool mousemove --window "$window" 180 316 sleep 0.2 mousedown 1 sleep 0.1 \
	mousemove --window "$window" 180 296 sleep 0.1 mousemove --window "$window" 180 276 \
	sleep 0.1 mousemove --window "$window" 180 256 sleep 0.2 mouseup 1
wait_for 10 grep -q "^end 100$" "$work/host.log" || fail "no gesture end for INPUT GAIN"
grep -q "^begin 100$" "$work/host.log" || fail "no gesture begin for INPUT GAIN"
grep -q "^value 100 " "$work/host.log" || fail "no values for INPUT GAIN"
begin=$(grep -n "^begin 100$" "$work/host.log" | head -n 1 | cut -d: -f1)
end=$(grep -n "^end 100$" "$work/host.log" | tail -n 1 | cut -d: -f1)
values=$(sed -n "${begin},${end}p" "$work/host.log" | grep -c "^value 100 ")
last=$(grep "^value 100 " "$work/host.log" | tail -n 1 | cut -d' ' -f3)
echo "drag: begin, $values values, end; INPUT GAIN now $last dB"
[ "$values" -ge 2 ] || fail "fewer than two values within the gesture"
awk -v v="$last" 'BEGIN { exit !(v > 5) }' || fail "the drag did not raise INPUT GAIN"

# 3. the host sets THRESHOLD: its knob (240, 246, 380, 386) moves
import -window "$window" "$work/before-set.png" || fail "no screenshot"
touch "$work/set-now"
wait_for 10 grep -q "^set Threshold=-60" "$work/host.log" || fail "the host did not set the value"
sleep 1 # a few of the editor's timer ticks
import -window "$window" "$work/after-set.png" || fail "no screenshot"
read -r _ mean _ far <<EOF2
$("$pngcompare" "$work/before-set.png" "$work/after-set.png" 255 260 110 110)
EOF2
echo "THRESHOLD knob before and after the host's value: mean $mean, far off $far"
awk -v f="$far" 'BEGIN { exit !(f > 0.01) }' || fail "the knob did not follow the host's value"
echo "editor checks passed"
