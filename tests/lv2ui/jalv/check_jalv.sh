#!/bin/sh
# The LV2 UI in a real host: jalv.gtk3 on a private Xvfb and a private dummy JACK server.
#   1. the embedded window, screenshotted, matches the VST 3 editor's offscreen snapshot at
#      100 % within the window test's tolerance (mean < 1 step, < 0.5 % of pixels far off);
#   2. a drag on INPUT GAIN changes the plug-in's input_gain port, as jalv reports it;
#   3. with a tone on the inputs the meters rise, in the ports and on screen, and fall
#      back to rest when the tone stops.
#
# usage: check_jalv.sh BRAKHOST PNGCOMPARE VST3_BUNDLE LV2_BUNDLE URI WORKDIR
set -eu

brakhost=$1
pngcompare=$2
vst3=$3
lv2=$4
uri=$5
work=$6
for tool in Xvfb jackd jalv.gtk3 xdotool xwininfo import jack_connect jack_simple_client; do
	command -v "$tool" >/dev/null || { echo "SKIP: $tool not installed"; exit 77; }
done
rm -rf "$work"
mkdir -p "$work"
pids=""
cleanup() {
	for pid in $pids; do kill "$pid" 2>/dev/null || true; done
	for pid in $pids; do wait "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT INT TERM
fail() {
	echo "FAIL: $*" >&2
	[ -z "${DISPLAY:-}" ] || import -window root "$work/failure.png" 2>/dev/null || true
	for log in "$work"/*.log; do echo "--- $log" >&2; tail -n 30 "$log" >&2; done
	exit 1
}
# wait_for SECONDS COMMAND...: retries COMMAND every 0.2 s
wait_for() {
	tries=$(($1 * 5))
	shift
	while ! "$@" >/dev/null 2>&1; do
		tries=$((tries - 1))
		[ "$tries" -gt 0 ] || return 1
		sleep 0.2
	done
}

# A private X server; it writes its display number when it listens.
Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp >"$work/display" 2>"$work/xvfb.log" &
pids="$pids $!"
wait_for 10 grep -q . "$work/display" || fail "Xvfb did not start"
DISPLAY=":$(head -n 1 "$work/display")"
export DISPLAY
wait_for 10 xdotool getmouselocation || fail "no client gets into Xvfb"

# A private JACK server with the dummy driver, known to our clients by its name alone.
JACK_DEFAULT_SERVER="brak-jalv-$$"
JACK_NO_AUDIO_RESERVATION=1
export JACK_DEFAULT_SERVER JACK_NO_AUDIO_RESERVATION
jackd --no-realtime -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 256 >"$work/jackd.log" 2>&1 &
pids="$pids $!"
wait_for 10 jack_lsp || fail "jackd did not start"

# jalv with the plug-in's own UI; --print-controls reports every port change it sees.
LV2_PATH=$(dirname "$lv2") jalv.gtk3 --print-controls -x --jack-name brak "$uri" \
	>"$work/jalv.log" 2>&1 &
pids="$pids $!"

# The embedded window: the innermost 880 x 760 window in the tree (jalv wraps it in two
# more of the same size).
find_ui() {
	xwininfo -root -tree 2>/dev/null | awk '/ 880x760\+/ { w = $1 } END { print w }' >"$work/window"
	grep -q 0x "$work/window"
}
wait_for 30 find_ui || fail "no 880 x 760 window appeared"
window=$(cat "$work/window")
echo "UI window $window"
sleep 2 # first paint and the host's first port events

# 1. the window against the VST 3 editor's snapshot
import -window "$window" "$work/jalv-window.png" || fail "no screenshot"
"$brakhost" snapshot "$vst3" "$work/vst3-snapshot.png" >"$work/snapshot.log" 2>&1 ||
	fail "brakhost snapshot"
# jalv's toolkit may give the window a pixel less than the UI asked for (seen under load:
# 879 x 760). The UI then stays at 100 %, since a pixel apart is the same size to a zoomed
# window, and the window clips the UI's last column or row, or, as often, its first: each
# way of lying over the snapshot is compared over the area both show, and the closest one
# counts. A window further off than a pixel is at another size, and fails.
shown=$(identify -format '%w %h' "$work/jalv-window.png") || fail "no screenshot size"
set -- $shown
[ "$1" -ge 879 ] && [ "$1" -le 881 ] && [ "$2" -ge 759 ] && [ "$2" -le 761 ] ||
	fail "the window is $1 x $2, not 880 x 760"
: >"$work/compare"
span() { if [ "$1" -lt 0 ]; then seq "$1" 0; else seq 0 "$1"; fi; }
for dx in $(span $((880 - $1))); do
	for dy in $(span $((760 - $2))); do
		"$pngcompare" "$work/jalv-window.png" "$work/vst3-snapshot.png" 0 0 880 760 "$dx" "$dy" \
			>>"$work/compare" || fail "cannot compare the pictures: $(cat "$work/compare")"
	done
done
read -r _ mean _ far <<EOF
$(sort -g -k 2 "$work/compare" | head -n 1)
EOF
[ -n "$far" ] || fail "no comparison of the pictures"
echo "window against snapshot: mean $mean, far off $far"
awk -v m="$mean" -v f="$far" 'BEGIN { exit !(m < 1.0 && f < 0.005) }' ||
	fail "window and snapshot differ: mean $mean, far off $far"

# 2. a drag on INPUT GAIN (knob in 110, 246, 250, 386): 60 pixels up is +14.4 dB
drag_input_gain() {
	xdotool mousemove --window "$window" 180 316 sleep 0.2 mousedown 1 sleep 0.1 \
		mousemove --window "$window" 180 296 sleep 0.1 mousemove --window "$window" 180 276 \
		sleep 0.1 mousemove --window "$window" 180 256 sleep 0.2 mouseup 1
	sleep 1
}
drag_input_gain
# The port's value as jalv holds it, from its own state file: File, Save, a name, Return
# (no window manager: the dialog is given the keyboard focus by hand). The chooser reads
# its folder first and then takes the focus for its list; under load that takes longer,
# so a try that saved nothing closes the dialog and tries again.
save_state() {
	xdotool mousemove 15 12 click 1 sleep 0.5 mousemove 45 38 click 1
	wait_for 10 xdotool search --name "Save State" || return 1
	sleep "$1"
	dialog=$(xdotool search --name "Save State" | head -n 1)
	xdotool windowfocus "$dialog" sleep 0.3 mousemove 500 26 click 1 sleep 0.5 \
		type --delay 30 "$work/state"
	sleep 0.5
	xdotool key Return
	wait_for 10 test -s "$work/state/state.ttl" && return 0
	xdotool key Escape
	return 1
}
save_state 3 || save_state 6 || save_state 10 || fail "jalv saved no state"
sleep 0.5
gain=$(awk '/lv2:symbol "input_gain"/ { getline; print $2; exit }' "$work/state/state.ttl")
# A drag that never reached the UI (seen once under a full parallel test run: the value still
# the opening 0 dB) is made once more; a drag that arrived but moved the knob by another
# amount still fails below.
if [ "$gain" = "0.0" ]; then
	echo "the drag did not arrive (input_gain 0.0 dB): dragging again"
	rm -rf "$work/state"
	drag_input_gain
	save_state 3 || save_state 6 || save_state 10 || fail "jalv saved no state"
	sleep 0.5
	gain=$(awk '/lv2:symbol "input_gain"/ { getline; print $2; exit }' "$work/state/state.ttl")
fi
echo "input_gain saved by jalv after the drag: $gain dB"
awk -v g="$gain" 'BEGIN { exit !(g != "" && g > 14.0 && g < 14.8) }' ||
	fail "input_gain did not follow the drag (saved: $gain)"

# 3. the meters: a tone on both inputs, then silence
import -window "$window" "$work/rest.png"
jack_simple_client >"$work/tone.log" 2>&1 &
tone=$!
pids="$pids $tone"
wait_for 10 jack_connect jack_simple_client:output1 brak:in_l || fail "cannot connect the tone"
jack_connect jack_simple_client:output2 brak:in_r || fail "cannot connect the tone"
last_meter() { grep -E "^$1 = [-0-9.]+$" "$work/jalv.log" | tail -n 1 | sed "s/.*= //"; }
meter_up() { awk -v v="$(last_meter input_level_meter_l)" 'BEGIN { exit !(v != "" && v + 0 > 0.3) }'; }
wait_for 10 meter_up || fail "the input meter port did not rise (last: $(last_meter input_level_meter_l))"
sleep 1
import -window "$window" "$work/signal.png"
echo "with the tone: input L $(last_meter input_level_meter_l), output L $(last_meter output_level_meter_l)"
# the input level meter's bars (16, 84, 104, 748) on screen
"$pngcompare" "$work/rest.png" "$work/signal.png" 16 84 88 664 >"$work/meters"
read -r _ moved _ _ <"$work/meters"
echo "input meter area, tone against rest: mean difference $moved"
awk -v m="$moved" 'BEGIN { exit !(m > 1.0) }' || fail "the input meter did not move on screen"

kill "$tone"
meter_down() { awk -v v="$(last_meter input_level_meter_l)" 'BEGIN { exit !(v + 0 < 0.01) }'; }
wait_for 10 meter_down || fail "the input meter port did not fall (last: $(last_meter input_level_meter_l))"
sleep 2
import -window "$window" "$work/after.png"
"$pngcompare" "$work/rest.png" "$work/after.png" 16 84 88 664 >"$work/meters"
read -r _ back _ _ <"$work/meters"
echo "input meter area, silence again against rest: mean difference $back"
awk -v m="$back" 'BEGIN { exit !(m < 0.5) }' || fail "the input meter did not fall back on screen"
echo "PASS"
