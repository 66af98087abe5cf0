#!/bin/bash
# The standalone application's window on a private Xvfb, with the audio on a private dummy
# JACK server:
#   1. a top-level window titled "Brakmoor 2.3" of 880 x 760, drawn as the VST 3 editor's
#      offscreen snapshot within the window tests' limits (mean < 1 step, < 0.5 % of the
#      pixels far off);
#   2. the meters follow the audio: with the clip playing they are drawn apart from rest;
#   3. a drag on INPUT GAIN changes the audio that follows: a recording after the drag
#      is not brakhost's render at the defaults, and equals a later run's restored from
#      the settings saved (with Input Gain near +14.4 dB; brakhost's render at that gain
#      within 1e-4);
#   4. its size hints (440 x 380 to 1760 x 1520, the aspect 880:760), and resized, the
#      editor zoomed to the width within them;
#   5. the window manager's close button (WM_DELETE_WINDOW, sent by brak_wmclose as a
#      window manager sends it) ends the application with status 0 and its settings
#      saved;
#   6. so does the window's X connection killed (as a crashed window manager or `xkill`
#      would).
#
# usage: check_window.sh APP PLAYRECORD WAVCOMPARE PNGCOMPARE WMCLOSE BRAKHOST VST3_BUNDLE
#                        CLIP WORKDIR
set -euo pipefail

app=$1 playrecord=$2 wavcompare=$3 pngcompare=$4 wmclose=$5 brakhost=$6 vst3=$7 source_clip=$8
work=$9
for tool in Xvfb jackd jack_lsp sox xdotool xwininfo xprop import identify; do
	command -v "$tool" >/dev/null || { echo "SKIP: $tool not installed"; exit 77; }
done
rm -rf "$work"
mkdir -p "$work"
. "$(dirname "$0")/jackserver.sh"

Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp >"$work/display" 2>"$work/xvfb.log" &
pids="$pids $!"
wait_for 10 grep -q . "$work/display" || fail "Xvfb did not start"
DISPLAY=":$(head -n 1 "$work/display")"
export DISPLAY
wait_for 10 xdotool getmouselocation || fail "no client gets into Xvfb"
start_jack 512

# Four seconds of the clip after a lead of silence (see check_audio.sh): long enough to
# catch the meters moving in a screenshot, which here takes a second or two.
sox "$source_clip" -r 48000 -e floating-point -b 32 "$work/clip.wav" trim 0 4
sox -n -r 48000 -c 2 -e floating-point -b 32 "$work/lead.wav" trim 0 192000s
sox "$work/lead.wav" "$work/clip.wav" "$work/lead-clip.wav" 2>/dev/null
clip=$work/lead-clip.wav
# After the clip has played loud, the compressor's release and the level tracker take
# longer to settle exactly than from a fresh start (brakhost: 4 s of silence after the clip
# leave 1e-3 of difference, 8 s 7e-7, 10 s none): the recordings after the drag, compared
# bit for bit, have a lead of 12 s.
sox -n -r 48000 -c 2 -e floating-point -b 32 "$work/long-lead.wav" trim 0 576000s
sox "$work/long-lead.wav" "$work/clip.wav" "$work/long-lead-clip.wav" 2>/dev/null
after_clip=$work/long-lead-clip.wav

export XDG_CONFIG_HOME="$work/config"
"$app" >"$work/app.out" 2>"$work/app.err" &
app_pid=$!
wait_for 10 app_ready || fail "the application's ports did not appear"
find_window() { xdotool search --name '^Brakmoor 2\.3$' >"$work/window"; }
wait_for 10 find_window || fail "no window titled Brakmoor 2.3"
window=$(head -n 1 "$work/window")
sleep 1 # first paint

# 1. the window against the VST 3 editor's snapshot
import -window "$window" "$work/window.png" || fail "no screenshot"
[ "$(identify -format '%w %h' "$work/window.png")" = "880 760" ] ||
	fail "the window is $(identify -format '%w x %h' "$work/window.png"), not 880 x 760"
"$brakhost" snapshot "$vst3" "$work/vst3-snapshot.png" >"$work/snapshot.log" 2>&1 ||
	fail "brakhost snapshot"
read -r _ mean _ far <<<"$("$pngcompare" "$work/window.png" "$work/vst3-snapshot.png")" ||
	fail "cannot compare the pictures"
echo "window against snapshot: mean $mean, far off $far"
awk -v m="$mean" -v f="$far" 'BEGIN { exit !(m < 1.0 && f < 0.005) }' ||
	fail "window and snapshot differ: mean $mean, far off $far"

# 2. the clip recorded while the window is watched
"$playrecord" "$clip" "$work/before.wav" "Brakmoor 2.3" >"$work/playrecord.log" 2>&1 &
player=$!
pids="$pids $player"
# Pictures while it plays (the lead of silence first, then the clip), until one shows the
# meters away from rest.
moved=""
while kill -0 "$player" 2>/dev/null; do
	import -window "$window" "$work/playing.png" 2>/dev/null || continue
	read -r _ mean _ far <<<"$("$pngcompare" "$work/playing.png" "$work/window.png")"
	if awk -v f="$far" 'BEGIN { exit !(f > 0.001) }'; then
		moved="mean $mean, far off $far"
		break
	fi
	sleep 0.1
done
wait "$player" || fail "recording before the drag failed"
[ -n "$moved" ] || fail "the meters did not move with the audio"
echo "window playing against at rest: $moved"

# 3. INPUT GAIN's knob lies in 110, 246, 250, 386: 60 pixels up is about +14.4 dB
xdotool mousemove --window "$window" 180 316 sleep 0.2 mousedown 1 sleep 0.1 \
	mousemove --window "$window" 180 296 sleep 0.1 mousemove --window "$window" 180 276 \
	sleep 0.1 mousemove --window "$window" 180 256 sleep 0.2 mouseup 1
sleep 0.5
"$playrecord" "$after_clip" "$work/after.wav" "Brakmoor 2.3" >"$work/playrecord.log" 2>&1 ||
	fail "recording after the drag failed"

# 4. resized (xdotool stands in for a window manager, which would also keep the aspect
#    from the window's size hints): the editor zooms to the width, within half and twice
#    its size
xprop -id "$window" WM_NORMAL_HINTS | grep -q "minimum size: 440 by 380" &&
	xprop -id "$window" WM_NORMAL_HINTS | grep -q "maximum size: 1760 by 1520" &&
	xprop -id "$window" WM_NORMAL_HINTS | grep -q "minimum aspect ratio: 880/760" ||
	fail "the window's size hints: $(xprop -id "$window" WM_NORMAL_HINTS)"
for row in "1320 1140:1320 1140" "440 380:440 380" "2000 1727:1760 1520" "300 259:440 380"; do
	asked=${row%%:*}
	xdotool windowsize "$window" $asked
	editor=""
	for _ in $(seq 20); do
		sleep 0.1
		child=$(xwininfo -children -id "$window" | awk '/^ +0x/ { print $1; exit }')
		editor=$(xwininfo -id "$child" | awk '/Width:|Height:/ { printf "%s%s", sep, $2; sep = " " }')
		[ "$editor" != "${row#*:}" ] || break
	done
	[ "$editor" = "${row#*:}" ] || fail "window resized to $asked: the editor is $editor, not ${row#*:}"
	echo "window resized to $asked: editor $editor"
done

# ended_by_closing HOW: the application ends within 10 s of its window closed HOW, with
# status 0 and its settings saved
settings=$work/config/brakmoor2.3/settings
ended_by_closing() {
	for _ in $(seq 100); do
		kill -0 "$app_pid" 2>/dev/null || break
		sleep 0.1
	done
	kill -0 "$app_pid" 2>/dev/null && fail "the application still runs 10 s after $1"
	status=0
	wait "$app_pid" || status=$?
	[ "$status" -eq 0 ] || fail "the application ended with status $status after $1"
	[ -s "$settings" ] || fail "no settings saved after $1"
	echo "$1: status 0, settings saved"
}

# 5. the window manager's close button
rm -f "$settings"
"$wmclose" "$window" || fail "the window does not take WM_DELETE_WINDOW"
ended_by_closing "the close button"
gain=$(od -A n -t f4 -N 4 "$settings" | tr -d ' ')
echo "Input Gain saved after the drag: $gain dB"
awk -v g="$gain" 'BEGIN { exit !(g > 14.0 && g < 14.8) }' || fail "Input Gain did not follow the drag"

"$brakhost" render --block 512 "$vst3" "$after_clip" "$work/host-before.wav" >/dev/null 2>&1 ||
	fail "brakhost render"
! "$wavcompare" "$work/host-before.wav" "$work/after.wav" 0 1e-3 >/dev/null ||
	fail "the drag did not change the audio"
# The audio after the drag is that of the settings saved: a run without the window
# restored from them plays it again, bit for bit.
"$app" --no-gui >"$work/restored.out" 2>"$work/restored.err" &
app_pid=$!
wait_for 10 app_ready || fail "the restored application's ports did not appear"
"$playrecord" "$after_clip" "$work/restored.wav" "Brakmoor 2.3" >"$work/playrecord.log" 2>&1 ||
	fail "recording the restored settings failed"
kill -TERM "$app_pid"
wait "$app_pid" || fail "the restored application did not end cleanly"
result=$("$wavcompare" "$work/after.wav" "$work/restored.wav" 0 0) ||
	fail "after the drag the audio is not that of the saved settings: $result"
echo "after the drag against a run restored from the saved settings: $result"
# And it is the gain's doing: brakhost's render at that gain is within what its
# normalised parameter can carry of the value (a double over the 48 dB range, then the
# text's 9 digits), far below the 14 dB step.
"$brakhost" render --set "Input Gain=$gain" --block 512 "$vst3" "$after_clip" "$work/host.wav" \
	>/dev/null 2>&1 || fail "brakhost render"
result=$("$wavcompare" "$work/after.wav" "$work/host.wav" 0 1e-4) ||
	fail "after the drag the audio is not brakhost's at Input Gain $gain: $result"
echo "after the drag against brakhost at Input Gain $gain: $result"

# 6. the window's X connection killed
rm -f "$settings"
"$app" >"$work/app.out" 2>"$work/app.err" &
app_pid=$!
wait_for 10 app_ready || fail "the application's ports did not appear"
: >"$work/window"
wait_for 10 find_window || fail "no window titled Brakmoor 2.3"
xdotool windowkill "$(head -n 1 "$work/window")"
ended_by_closing "its X connection killed"
echo "PASS"
